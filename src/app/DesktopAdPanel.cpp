/*
 * Shows one simulated advert at a time and reports how a rewarded video ended. A message opens the
 * screen, Update counts it down, and either the countdown or the close button leads to Finish,
 * which removes the screen and tells the store. The flag rewarded_ marks a report still owed:
 * whoever sends it clears it first, so one video yields one report, and interstitials yield none.
 */
#include "app/DesktopAdPanel.h"

#include <algorithm>
#include <utility>

#include "app/JvmDevice.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "publisher/SimulatedAdScreen.h"

namespace pinfall {

namespace {

// The store is no bridge class (nothing to create): its static method is called directly.
void TellStore(bool watchedToEnd) {
    JavaBridge* bridge = Engine::Get().bridge;
    if (bridge) {
        bridge->CallStatic(DESKTOP_STORE_CLASS, "panelClosed", watchedToEnd ? "true" : "false");
    } else {
        Log::Warning("DesktopAdPanel: no bridge to tell the store the video closed");
    }
}

}  // namespace

DesktopAdPanel* DesktopAdPanel::Create(float seconds) {
    GameObject* object = GameObject::Create(OBJECT_NAME);
    object->DontDestroyOnLoad();
    return object->AddComponent<DesktopAdPanel>(seconds);
}

bool DesktopAdPanel::OnMessage(std::string_view method, std::string_view text) {
    if (method == "ShowRewardedVideo") {
        Open(true, std::string(text));
    } else if (method == "ShowInterstitial") {
        Open(false, std::string(text));
    } else {
        return false;
    }
    return true;
}

void DesktopAdPanel::Open(bool rewarded, const std::string& posId) {
    if (screen_) {
        // The store opens one advert at a time; a second one is not watched.
        Log::Warning("DesktopAdPanel: an advert is already showing; {} {} not shown",
                     rewarded ? "video" : "interstitial", posId);
        if (rewarded) TellStore(false);
        return;
    }
    rewarded_ = rewarded;
    // The end is kept as a moment, not a running count: opened at 12.0 with 5 seconds it is 17.0,
    // and at 15.5 SecondsLeft gives 1.5.
    endsAt_ = Engine::Get().time.unscaledTime + seconds_;
    screen_ = SimulatedAdScreen::Create(
        rewarded ? SimulatedAdScreen::Kind::RewardedVideo : SimulatedAdScreen::Kind::Interstitial, posId,
        seconds_, [this] { Finish(SecondsLeft() <= 0); });
    screen_->onDestroyed = [this] {
        // Gone without us closing it (the engine shutting down): the video was not finished.
        screen_ = nullptr;
        if (std::exchange(rewarded_, false)) TellStore(false);
    };
}

float DesktopAdPanel::SecondsLeft() const {
    return static_cast<float>(std::max(0.0, endsAt_ - Engine::Get().time.unscaledTime));
}

void DesktopAdPanel::Update() {
    if (!screen_) return;
    const float left = SecondsLeft();
    screen_->SetSecondsLeft(left);
    if (left <= 0) Finish(true);
}

void DesktopAdPanel::Finish(bool watchedToEnd) {
    // Taken before the screen goes, so the result does not depend on what removal does to the
    // flag.
    const bool rewarded = std::exchange(rewarded_, false);
    RemoveScreen();
    if (rewarded) TellStore(watchedToEnd);
}

void DesktopAdPanel::RemoveScreen() {
    if (!screen_) return;
    SimulatedAdScreen* screen = std::exchange(screen_, nullptr);
    // The handler clears screen_ and may report a video. Left in place, it could fire after a new
    // advert had opened and act on that one instead.
    screen->onDestroyed = nullptr;
    GameObject* object = screen->gameObject();
    object->SetActive(false);
    if (Engine::Get().inFrame()) {
        GameObject::Destroy(object);
    } else {
        GameObject::DestroyImmediate(object);
    }
}

void DesktopAdPanel::OnDestroy() {
    // The screen's handler captures this panel, so it is unhooked before the panel is gone.
    rewarded_ = false;
    RemoveScreen();
}

}  // namespace pinfall
