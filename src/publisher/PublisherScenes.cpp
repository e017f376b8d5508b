#include "publisher/PublisherScenes.h"

#include <cmath>

#include "engine/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/AndroidChannelSDK.h"
#include "publisher/InitScene.h"
#include "publisher/Launcher.h"
#include "publisher/LoadingSpinner.h"
#include "publisher/PublisherWidgets.h"

namespace pinfall {

namespace {

const Color kBackgroundTop = Color::FromHex("#3B6FB6");
const Color kTitle = Color::FromHex("#FFFFFF");
const Color kRetryFill = Color::FromHex("#FF9F1C");

GameObject* BuildLoading(GameObject* root) {
    using namespace widgets;
    GameObject* loading = CreateUIObject("Loading", root)->gameObject();
    Place(loading, At({0.5f, 0.5f}, {0, -260}, {400, 300}));
    GameObject* wheel = CreateUIObject("Wheel", loading)->gameObject();
    Place(wheel, At({0.5f, 1.0f}, {0, -20}, {160, 160}));
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / kDots;
        const float alpha = 1.0f - 0.8f * static_cast<float>(i) / kDots;
        Image* dot =
            AddImage(wheel, "Dot", At({0.5f, 0.5f}, {62 * std::cos(angle), 62 * std::sin(angle)}, {30, 30}),
                     Color{1, 1, 1, alpha});
        dot->shape = ImageShape::Circle;
        dot->raycastTarget = false;
    }
    wheel->AddComponent<LoadingSpinner>();
    AddText(loading, "Label", At({0.5f, 0.0f}, {0, 20}, {400, 70}), TextId("boot.loading"), 48);
    return loading;
}

GameObject* BuildRetry(GameObject* root, InitScene* init) {
    using namespace widgets;
    GameObject* retry = CreateUIObject("Retry", root)->gameObject();
    Place(retry, At({0.5f, 0.5f}, {0, -260}, {800, 320}));
    AddText(retry, "Message", At({0.5f, 1.0f}, {0, -40}, {800, 70}), TextId("boot.loginfailed"), 44);
    Button* button = AddButton(retry, "RetryButton", At({0.5f, 0.0f}, {0, 60}, {420, 140}),
                               TextId("boot.retry"), kRetryFill, Color::White(), 60);
    button->AddListener([init] { init->OnRetryButtonClicked(); });
    return retry;
}

void BuildInitScene(const PublisherConfig& config) {
    using namespace widgets;
    EnsurePublisherSDKs(config);

    GameObject* root = GameObject::Create("InitCanvas");
    root->AddComponent<Canvas>();
    AddImage(root, "Background", Stretch(), kBackgroundTop)->raycastTarget = false;
    AddText(root, "Title", At({0.5f, 0.5f}, {0, 240}, {900, 200}), TextId("boot.title"), 150, kTitle);
    AddText(root, "Subtitle", At({0.5f, 0.5f}, {0, 110}, {900, 80}), TextId("boot.subtitle"), 52,
            Color{1, 1, 1, 0.8f});

    auto* init = root->AddComponent<InitScene>();
    init->loading = BuildLoading(root);
    init->retry = BuildRetry(root, init);
}

}  // namespace

void EnsurePublisherSDKs(const PublisherConfig& config) {
    const bool android = Engine::Get().platform.isAndroid();
    if (!ChannelSDK::Instance()) {
        GameObject* obj = GameObject::Create(CHANNEL_SDK_OBJECT_NAME);
        if (android) {
            auto* sdk = obj->AddComponent<AndroidChannelSDK>();
            sdk->oppoParams = config.oppoParams;
            sdk->honorParams = config.honorParams;
        } else {
            obj->AddComponent<ChannelSDK>();
        }
    }
    if (!AdSDK::Instance()) {
        GameObject* obj = GameObject::Create(AD_SDK_OBJECT_NAME);
        if (android) {
            auto* sdk = obj->AddComponent<AndroidAdSDK>();
            sdk->huaweiAdParams = config.huaweiAdParams;
            sdk->xiaoMiAdParams = config.xiaoMiAdParams;
            sdk->oppoAdParams = config.oppoAdParams;
            sdk->vivoAdParams = config.vivoAdParams;
            sdk->honorAdParams = config.honorAdParams;
        } else {
            obj->AddComponent<AdSDK>();
        }
    }
}

void RegisterPublisherScenes(SceneManager& scenes, const PublisherConfig& config,
                             std::function<void()> onBoot) {
    scenes.Register(INIT_SCENE, [config, onBoot](Scene&) {
        if (onBoot) onBoot();
        BuildInitScene(config);
    });
    scenes.Register(LAUNCH_SCENE, [](Scene&) {
        GameObject* obj = GameObject::Create("Launcher");
        obj->AddComponent<Launcher>()->startScene = INIT_SCENE;
    });
}

}  // namespace pinfall
