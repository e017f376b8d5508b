#pragma once
// A small UI world for the lives displays: a save store, the lives service on a movable clock, a
// page controller with the add-lives panel, an advert SDK whose close report the test sends, and a
// menu canvas to put displays on.
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "publisher/AdSDK.h"
#include "support/ShippedTexts.h"

namespace pinfall::lives_test {

// The Android side of rewarded videos as the tests drive it: every request waits for its close
// report, and a failed load is followed by a close report, as the real bridge sends.
class FakeAdSDK : public AdSDK {
public:
    void Close(bool isEnded) { ReportClose(RewardAdCloseData{isEnded, "", {}}); }
    // A started SDK that has videos to offer.
    bool CanShowVideos() const override { return true; }
    void FailToLoad() {
        ReportLoadFailure("no fill");
        ReportClose(RewardAdCloseData{false, "", {}});
    }
    int requests = 0;

protected:
    bool RequestRewardAd(long long) override {
        ++requests;
        return true;
    }
};

class LivesUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* initializer = GameObject::Create("Initializer");
        initializer->AddComponent<SaveStore>(SaveStoreSettings{});
        initializer->AddComponent<AudioService>();
        InstallShippedTexts(initializer, Language::ZhHans);
        ads = GameObject::Create("AdSDK")->AddComponent<FakeAdSDK>();
        LivesSystem::SetClock([this] { return now; });
        LivesSystem::Init(LivesData{});
        menu = ui_style::MakeCanvas(nullptr, "Menu")->gameObject();
    }
    void TearDown() override { LivesSystem::UnloadStatic(); }

    // The page controller with the add-lives panel, drawn above the menu.
    void AddPanel() {
        GameObject* pages = GameObject::Create("Pages");
        pages->AddComponent<UIController>()->GetComponent<Canvas>()->sortOrder = 10;
        panel = BuildAddLivesPanel(pages);
        UIController::Instance()->Init();
        UIController::Instance()->InitPages();
    }
    void Frames(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Frame(0.02f);
    }
    // Moves the wall clock and lets the lives routines tick.
    void Wait(TimeSpan wall) {
        now = now + wall;
        Frames(0.3f);
    }
    // A tap on the centre of a UI element, through the engine's input as a player would.
    void Tap(Component* target) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        Canvas* canvas = rt->canvas()->drawingCanvas();
        engine.input.FeedTap(canvas->WorldToScreen(rt->WorldCenter()));
        engine.Frame(0.02f);
    }

    Engine engine;
    LocalDateTime now = LocalDateTime::FromDate(2024, 3, 10, 12);
    FakeAdSDK* ads = nullptr;
    GameObject* menu = nullptr;
    UIAddLivesPanel* panel = nullptr;
};

}  // namespace pinfall::lives_test
