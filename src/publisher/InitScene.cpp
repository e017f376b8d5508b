/*
 * Runs the boot sequence as a small loop: Start hides both indicators and calls InitSDK, whose
 * login callbacks lead either to the game scene or to the retry button, and a click there calls
 * InitSDK again. The loading and retry objects are switched so that at most one is shown.
 */
#include "publisher/InitScene.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "publisher/AdSDK.h"
#include "publisher/ChannelSDK.h"

namespace pinfall {

// A null object is skipped, so a scene built without an indicator still boots.
void InitScene::Show(GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void InitScene::Start() {
    Show(loading, false);
    Show(retry, false);
    InitSDK();
}

void InitScene::OnDestroy() {
    // Dropping the only strong reference expires the weak copies in the callbacks at once, even if
    // the component's memory is released later.
    alive_.reset();
}

void InitScene::InitSDK() {
    Show(loading, true);
    std::weak_ptr<int> alive = alive_;
    if (auto* channel = ChannelSDK::Instance()) {
        // The base ChannelSDK answers inside this call, which can load the next scene, so the code
        // after it must not touch members.
        channel->Init(
            [this, alive] {
                if (!alive.expired()) OnInitSuccess();
            },
            [this, alive](const std::string& msg) {
                if (!alive.expired()) OnInitFailure(msg);
            });
    } else {
        Log::Error("InitScene: there is no ChannelSDK");
    }
    if (auto* ads = AdSDK::Instance()) {
        ads->Init();
    } else {
        Log::Error("InitScene: there is no AdSDK");
    }
}

void InitScene::OnInitSuccess() {
    Show(loading, false);
    // Nothing after this call may use this component's members; PreloadAd goes through
    // AdSDK::Instance() instead.
    StartGame();
    PreloadAd();
}

void InitScene::OnInitFailure(const std::string& msg) {
    (void)msg;  // not shown to the player
    Show(loading, false);
    Show(retry, true);
}

void InitScene::OnRetryButtonClicked() {
    Show(retry, false);
    InitSDK();
}

void InitScene::StartGame() {
    Engine::Get().scenes.LoadScene(GAME_SCENE);
}

void InitScene::PreloadAd() {
    if (auto* ads = AdSDK::Instance()) {
        ads->PreloadInterstitialAd();
        ads->PreloadRewardAd();
    }
}

}  // namespace pinfall
