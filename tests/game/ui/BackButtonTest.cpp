// The back button (Escape on the desktop) in the game booted as on a phone: it closes what is on top,
// pauses a level, and asks before leaving the game from the menu.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "framework/pages/UIController.h"
#include "framework/ui/UIInput.h"
#include "game/GameScene.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/BackButton.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "game/ui/UISettings.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/GameBootHarness.h"

using namespace pinfall;

namespace {

// One press: a frame runs with the key fed in, then half a second lets pages and popups open or
// close, so callers can check the result at once.
void Back(GameBootHarness& h) {
    h.engine.input.FeedKey(kKeyBack);
    h.Frame();
    h.Step(0.5f);
}

// The wait before the tap lets a page opened by the previous step come to rest, and the one after
// it lets the answer show. A failed ASSERT returns from this helper only.
void TapAndSettle(GameBootHarness& h, const std::string& name) {
    h.Step(0.6f);
    ASSERT_TRUE(h.Tap(name)) << name;
    h.Step(0.6f);
}

// Other popups may be open at the same time, so each is tested by type; dynamic_cast gives null
// for the rest, and an empty list gives false.
bool LeaveQuestionOpen() {
    for (IPopupWindow* p : UIController::OpenedPopups())
        if (dynamic_cast<UILeaveGamePopUp*>(p)) return true;
    return false;
}

void StartLevel(GameBootHarness& h) {
    TapAndSettle(h, "Play Button");
    // Stops as soon as the game is active. The limit of 300 frames makes a level that never starts
    // fail the assertion instead of hanging the test.
    for (int i = 0; i < 300 && !GameController::IsGameActive(); ++i) h.Frame();
    ASSERT_TRUE(GameController::IsGameActive());
    h.Step(1.0f);
}

}  // namespace

TEST(BackButtonTest, OnTheMenuItAsksBeforeLeavingAndASecondPressStays) {
    GameBootHarness h;
    ASSERT_TRUE(h.Boot());
    h.Step(0.6f);
    Back(h);
    ASSERT_TRUE(LeaveQuestionOpen());
    EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    Back(h);
    EXPECT_FALSE(LeaveQuestionOpen()) << "back again is \"stay\"";
    // Neither showing the question nor closing it may ask the engine to quit; only its button
    // does, below.
    EXPECT_FALSE(h.engine.quitRequested);

    Back(h);
    ASSERT_TRUE(LeaveQuestionOpen());
    ASSERT_TRUE(h.Tap("Leave Game Button"));
    EXPECT_TRUE(h.engine.quitRequested);
    // Leaving has two effects, the engine's flag and a call over the bridge; the exact count also
    // catches a call made twice.
    EXPECT_EQ(h.bridge->CountCalls("com.nuvix.ovrel.SDKBridge", "exitGame"), 1) << "the channel ends the app";
}

TEST(BackButtonTest, ClosesTheSettingsTheAccountQuestionAndTheStoreOneAtATime) {
    GameBootHarness h;
    ASSERT_TRUE(h.Boot());
    TapAndSettle(h, "Settings Button");
    TapAndSettle(h, "Cancel Account Button");
    ASSERT_TRUE(UIController::IsDisplayed<UICancelAccount>());
    Back(h);
    EXPECT_FALSE(UIController::IsDisplayed<UICancelAccount>());
    EXPECT_TRUE(UIController::IsDisplayed<UISettings>()) << "\"not now\": back on the settings page";
    Back(h);
    EXPECT_FALSE(UIController::IsDisplayed<UISettings>());
    // The press that closes the last page must not also reach the menu, where it would open the
    // leave question.
    EXPECT_FALSE(LeaveQuestionOpen()) << "one press, one step back";

    TapAndSettle(h, "Skins Store Button");
    ASSERT_TRUE(UIController::IsDisplayed<UISkinStore>());
    Back(h);
    // With the half second inside Back, the store has 1.5 seconds to give way to the menu.
    h.Step(1.0f);
    EXPECT_FALSE(UIController::IsDisplayed<UISkinStore>());
    EXPECT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    EXPECT_FALSE(LeaveQuestionOpen());
    // Counts popups of every kind, where the check above looks for the leave question alone.
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
}

TEST(BackButtonTest, InALevelItPausesAndBackAgainPlaysOnAndAResultPageKeepsIt) {
    // The shipped game with its countdown from the first level on: the level played runs on one.
    auto content = std::make_shared<GameContent>(LoadGameContent(DefaultContentDir()));
    // The loaded data is copied, changed and put back before the harness is built, because the
    // harness gets its content through the options.
    auto data = std::make_shared<GameData>(*content->gameData);
    data->gameplayTimerFirstLevel = 1;
    content->gameData = data;
    GameBootOptions options;
    options.content = content;
    GameBootHarness h(options);
    ASSERT_TRUE(h.Boot());
    StartLevel(h);
    GameplayTimer* timer = LevelController::GetGameplayTimer();
    ASSERT_TRUE(timer->IsActive());
    Back(h);
    ASSERT_TRUE(UIController::IsDisplayed<UIPause>());
    EXPECT_FALSE(timer->IsActive());

    // The settings page over the pause page goes first, then the pause page itself.
    TapAndSettle(h, "Settings Button");
    ASSERT_TRUE(UIController::IsDisplayed<UISettings>());
    Back(h);
    EXPECT_FALSE(UIController::IsDisplayed<UISettings>());
    EXPECT_TRUE(UIController::IsDisplayed<UIPause>());
    Back(h);
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    EXPECT_TRUE(timer->IsActive()) << "the level plays on";
    EXPECT_TRUE(GameController::IsGameActive());

    // The failed page waits for its own buttons (once the replay offer before it has been declined).
    timer->Update(timer->CurrentTime() + 1);
    // While a popup is open, Back declines it. The loop ends once the failed page is displayed, so
    // the press under test is the one sent after it. Back runs frames of its own, so the limit
    // counts turns and not frames.
    for (int i = 0; i < 10 * 60 && !UIController::IsDisplayed<UIGameOver>(); ++i) {
        if (UIController::IsPopupOpened()) Back(h);
        h.Frame();
    }
    ASSERT_TRUE(UIController::IsDisplayed<UIGameOver>());
    h.Step(1.0f);
    Back(h);
    EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>());
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    EXPECT_FALSE(LeaveQuestionOpen());
}
