/*
 * Registers builders for the boot and launch scenes and assembles the boot screen in code. Loading
 * "Launch" creates a Launcher that goes on to "Init"; loading "Init" runs onBoot, makes sure both
 * SDK objects exist, and then builds the canvas with its background, logo, titles, loading wheel
 * and retry panel. InitScene is added to the same canvas and is given the last two, which it shows
 * and hides from its first frame on. The SDK objects must come before that frame, because
 * InitScene looks them up through their Instance() methods.
 */
#include "publisher/PublisherScenes.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Mesh.h"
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

// The game's sky, so the boot screen flows into the first page.
const Color kBackgroundTop = Color::FromHex("#3B6FB6");
const Color kBackgroundBottom = Color::FromHex("#6FA8DC");
const Color kTitle = Color::FromHex("#FFFFFF");

// The mesh is moved into a shared constant of its own, so no two images made here share one. The
// angle is relative to the parent, which BuildLogo relies on.
Image* AddMesh(GameObject* parent, std::string name, Vec2 position, Mesh mesh, Color color = Color::White(),
               float angleDegrees = 0) {
    Image* image = ui_style::MakeMeshImage(parent, std::move(name), {10, 10},
                                           std::make_shared<const Mesh>(std::move(mesh)), color);
    image->rectTransform()->SetAnchoredPosition(position);
    image->transform()->SetLocalEulerAngles({0, 0, angleDegrees});
    return image;
}

// The mark over the title: a plank pinned by two screws, turned as one.
void BuildLogo(GameObject* root) {
    using namespace widgets;
    GameObject* logo = CreateUIObject("Logo", root)->gameObject();
    Place(logo, At({0.5f, 0.5f}, {0, 500}, {520, 240}));
    // The plank's axis runs from -170 to 170 with a half width of 62, so with its round ends it is
    // 464 long and 124 across.
    constexpr float kHalf = 170, kWidth = 62, kAngle = -12;
    auto plank = [&](float halfWidth) { return shapes::Capsule({-kHalf, 0}, {kHalf, 0}, halfWidth, 24); };
    // The shadow is a sibling of the rim, not a child, so its offset to the lower right stays in
    // the untilted space of the logo and it needs the tilt itself.
    AddMesh(logo, "Shadow", {10, -16}, plank(kWidth), Color{0, 0, 0, 0.18f}, kAngle);
    GameObject* pinned =
        AddMesh(logo, "Rim", {0, 0}, plank(kWidth), Color::FromHex("#C4541C"), kAngle)->gameObject();
    // Everything under the rim inherits its -12 degrees, so the plank and screws are placed as if
    // level. The plank's half width of 53 leaves 9 units of rim visible around it.
    AddMesh(pinned, "Plank", {0, 0}, plank(kWidth - 9), Color::FromHex("#F3722C"));
    for (float x : {-kHalf, kHalf}) {
        AddMesh(pinned, "Screw", {x, 0}, shapes::Circle(40, 48), Color::FromHex("#D9DEE6"));
        AddMesh(pinned, "Screw Rim", {x, 0}, shapes::Ring(40, 33, 48), Color::FromHex("#8C96A6"));
        // The slot angles add to the tilt: 42 - 12 = 30 degrees on the left screw and -33 - 12 =
        // -45 on the right.
        AddMesh(pinned, "Slot", {x, 0}, shapes::RoundedRect(52, 12, 6), Color::FromHex("#4A5263"),
                x < 0 ? 42.0f : -33.0f);
    }
}

GameObject* BuildLoading(GameObject* root) {
    using namespace widgets;
    GameObject* loading = CreateUIObject("Loading", root)->gameObject();
    Place(loading, At({0.5f, 0.5f}, {0, -260}, {400, 300}));
    GameObject* wheel = CreateUIObject("Wheel", loading)->gameObject();
    Place(wheel, At({0.5f, 1.0f}, {0, -20}, {160, 160}));
    // Eight dots stand 45 degrees apart, which matches the spinner's default step: each step puts
    // every dot on its neighbour's place, and 8 steps of 0.1 s make a turn. A different count
    // needs a different stepDegrees.
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / kDots;
        // Opacity falls from 1.0 at the first dot by 0.1 each to 0.3 at the last, so none
        // disappears and the fading dots trail the brightest one as the wheel turns.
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
    Place(retry, At({0.5f, 0.5f}, {0, -280}, {800, 360}));
    AddText(retry, "Message", At({0.5f, 1.0f}, {0, -40}, {800, 70}), TextId("boot.loginfailed"), 44);
    ui_style::StyledButton button =
        ui_style::MakeButton(retry, TextId("boot.retry"), ButtonStyle::Yellow, {440, 150}, 64);
    button.rect->gameObject()->SetName("RetryButton");
    // Place overwrites the size as well, so it repeats the 440 by 150 given to MakeButton; change
    // both together.
    Place(button.rect->gameObject(), At({0.5f, 0.0f}, {0, 40}, {440, 150}));
    // The raw pointer relies on the button and init living under the same canvas root.
    button.button->AddListener([init] { init->OnRetryButtonClicked(); });
    return retry;
}

void BuildInitScene(const PublisherConfig& config) {
    using namespace widgets;
    EnsurePublisherSDKs(config);

    GameObject* root = GameObject::Create("InitCanvas");
    root->AddComponent<Canvas>();
    // Taller than any phone's canvas, so it fills the screen whatever its shape.
    AddMesh(root, "Background", {0, 0},
            shapes::GradientRect(1600, 4000, 0, kBackgroundTop, kBackgroundBottom));
    BuildLogo(root);
    AddText(root, "Title", At({0.5f, 0.5f}, {0, 240}, {900, 200}), TextId("boot.title"), 170, kTitle);
    AddText(root, "Subtitle", At({0.5f, 0.5f}, {0, 110}, {900, 80}), TextId("boot.subtitle"), 52,
            Color{1, 1, 1, 0.8f});

    // The component is added before the retry panel because the button's listener needs it. Both
    // objects start out active, and InitScene::Start hides them.
    auto* init = root->AddComponent<InitScene>();
    init->loading = BuildLoading(root);
    init->retry = BuildRetry(root, init);
}

}  // namespace

// The two SDKs are checked separately, so one can be created while the other is kept. Parameters
// are copied only on creation: calling this again with another config does not change an existing
// SDK.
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
    // Both values are captured by copy because the builder runs at each load of the scene, when
    // the caller's references may be gone.
    scenes.Register(INIT_SCENE, [config, onBoot](Scene&) {
        if (onBoot) onBoot();
        BuildInitScene(config);
    });
    scenes.Register(LAUNCH_SCENE, [](Scene&) {
        GameObject* obj = GameObject::Create("Launcher");
        // startScene is set right after the component is added, in time for Launcher::Start to
        // read it.
        obj->AddComponent<Launcher>()->startScene = INIT_SCENE;
    });
}

}  // namespace pinfall
