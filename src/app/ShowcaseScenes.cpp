#include "app/ShowcaseScenes.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/tween/Tween.h"
#include "framework/ui/DemoPage.h"
#include "game/lives/LivesDemo.h"
#include "game/ui/ResultPages.h"
#include "game/ui/UISettings.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"

namespace pinfall {

namespace {
void AddCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
}
}  // namespace

void RegisterShowcaseScenes(SceneManager& scenes, const PublisherConfig& publisher) {
    scenes.Register("FrameworkDemo", [](Scene&) {
        AddCamera();
        BuildFrameworkDemoPage(nullptr);
    });
    const char* lives[] = {"LivesFull", "LivesPending", "LivesInfinite", "LivesAll", "AddLives", "QuitLevel"};
    for (int i = 0; i < 6; ++i)
        scenes.Register(lives[i], [i](Scene&) {
            AddCamera();
            BuildLivesDemo(nullptr, i);
        });
    // The settings page over the main menu, and the account-cancellation page over both.
    for (bool confirmation : {false, true})
        scenes.Register(confirmation ? "CancelAccount" : "Settings", [publisher, confirmation](Scene&) {
            BuildSettingsDemo(nullptr, publisher.webAddresses, confirmation);
        });
    // The result pages, the pause page and the replay offer in their settled states (ResultPagesDemo).
    const char* pages[] = {"LevelComplete", "LevelFailed", "Pause", "ReplayOffer", "PauseQuit"};
    for (int i = 0; i < 5; ++i)
        scenes.Register(pages[i], [i](Scene&) {
            AddCamera();
            BuildResultPagesDemo(nullptr, i);
        });
    // The simulated rewarded video as the phone shows it over the game.
    scenes.Register("RewardVideo", [publisher](Scene&) {
        AddCamera();
        EnsurePublisherSDKs(publisher);
        GameObject* host = GameObject::Create("Showcase");
        Tween::DelayedCall(
            0.2f,
            [] {
                if (AdSDK::Instance()) AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr, nullptr);
            },
            host);
    });
}

}  // namespace pinfall
