// The in-game offer to restart the current stage for coins or a video.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

void SetCoins(int coins) {
    CurrencyStore::Set(CurrencyType::Coins, coins);
}

// Clears one plank, then opens the offer with the in-game page's replay button.
void OpenWithOnePlankCleared(ResultPagesHarness& h) {
    // The cleared plank is the marker for these tests: the counter stands at 1 here, so a later 0
    // means the stage was restarted and a later 1 means it was left alone.
    LevelController::UpdateDestroyedPlanks();
    h.Tap(h.inGame->replayButton);
    h.Step(0.4f);
    // A failed ASSERT returns from this helper alone. The calling test runs on, so its later
    // failures may just echo this one.
    ASSERT_TRUE(h.replayOffer->IsOpened());
}

}  // namespace

TEST(ReplayPopupBehaviorTest, CoinsButtonRestartsTheStageOnlyWhenTheCostIsThere) {
    struct Case {
        int coins;
        bool restarted;
        int coinsAfter;
    } cases[] = {{100, true, 0}, {99, false, 99}, {250, true, 150}};
    // The rows sit around the price of 100: exactly 100 coins pay and leave 0, 99 are refused and
    // kept, and 250 - 100 leaves 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        ResultPagesHarness h;
        SetCoins(c.coins);
        OpenWithOnePlankCleared(h);
        EXPECT_EQ(h.replayOffer->coinsText->text(), "100");
        h.Tap(h.replayOffer->coinsButton);
        h.Step(0.5f);
        EXPECT_EQ(ResultPagesHarness::Coins(), c.coinsAfter);
        EXPECT_EQ(LevelController::DestroyedPlanksCounter(), c.restarted ? 0 : 1);
        EXPECT_EQ(h.replayOffer->IsOpened(), !c.restarted);
        EXPECT_TRUE(GameController::IsGameActive());
    }
}

TEST(ReplayPopupBehaviorTest, AnyVideoCloseRestartsTheStage) {
    // Watch and Skip must end alike: the restart depends on a video having been shown and closed,
    // not on its being seen to the end.
    for (SimulatedAds ads : {SimulatedAds::Watch, SimulatedAds::Skip}) {
        SCOPED_TRACE(ToString(ads));
        ResultPagesHarnessOptions o;
        o.ads = ads;
        ResultPagesHarness h(o);
        OpenWithOnePlankCleared(h);
        h.Tap(h.replayOffer->adButton);
        h.Step(0.5f);
        EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 0);
        EXPECT_FALSE(h.replayOffer->IsOpened());
        EXPECT_EQ(h.loadedLevels.size(), 1u) << "only the stage is rebuilt";
    }
}

// No video to show (the load fails, then the Android side sends its close report) used to restart
// the stage for free.
TEST(ReplayPopupBehaviorTest, NoVideoRestartsNothingAndLeavesTheOfferOpen) {
    ResultPagesHarnessOptions o;
    o.ads = SimulatedAds::NoFill;
    ResultPagesHarness h(o);
    OpenWithOnePlankCleared(h);
    h.Tap(h.replayOffer->adButton);
    h.Step(0.5f);
    EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
    EXPECT_TRUE(h.replayOffer->IsOpened());
    // The single call proves that the tap reached the advert side, so the untouched counter is due
    // to the answer and not to a press that missed.
    EXPECT_EQ(h.BridgeCalls("showRewardAd"), 1);
}

// The level ends (its last plank lands) while the offer is open: the offer goes with the level, and
// neither its coins button nor a video that closes afterwards restarts a stage of a level that is
// over (found by fuzz_bridge_report: the restart rebuilt a stage past the level's last one).
TEST(ReplayPopupBehaviorTest, TheOfferGoesWhenTheLevelEndsAndRestartsNothingAfter) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "a video asked for before, closed after" : "the coins button after");
        ResultPagesHarnessOptions o;
        o.ads = SimulatedAds::Ask;
        ResultPagesHarness h(o);
        SetCoins(300);
        OpenWithOnePlankCleared(h);
        if (video) {
            h.Tap(h.replayOffer->adButton);
            h.Step(0.2f);
            ASSERT_NE(h.bridge->showing(), SimulatedAndroidBridge::Showing::None);
        }
        ASSERT_TRUE(h.CompleteLevel());
        h.Step(0.5f);
        EXPECT_FALSE(h.replayOffer->IsAcceptingChoices());
        if (video) {
            h.bridge->CloseAd();
        } else {
            h.replayOffer->coinsButton->Click();
        }
        h.Step(0.5f);
        EXPECT_EQ(ResultPagesHarness::Coins(), 300 + h.complete->currentReward());
        EXPECT_FALSE(GameController::IsGameActive());
        EXPECT_TRUE(UIController::IsDisplayed(h.complete));
    }
}

TEST(ReplayPopupBehaviorTest, SecondCoinsPressWhileSlidingOutChargesOnce) {
    ResultPagesHarness h;
    SetCoins(300);
    OpenWithOnePlankCleared(h);
    h.Tap(h.replayOffer->coinsButton);
    // The second press follows before any further stepping, while the offer is on its way out. 300
    // - 100 leaves 200; a second charge would leave 100.
    h.Tap(h.replayOffer->coinsButton);
    h.Step(0.5f);
    EXPECT_EQ(ResultPagesHarness::Coins(), 200);
}

TEST(ReplayPopupBehaviorTest, CountdownIsHeldFromOpeningUntilTheSlideOutEnds) {
    // With a countdown of 0 the timer is not running beforehand, so closing the offer must not
    // start it.
    for (float countdown : {10.0f, 0.0f}) {
        SCOPED_TRACE(countdown);
        ResultPagesHarnessOptions o;
        o.countdown = countdown;
        ResultPagesHarness h(o);
        GameplayTimer* timer = LevelController::GetGameplayTimer();
        const bool running = countdown > 0;
        ASSERT_EQ(timer->IsActive(), running);

        h.Tap(h.inGame->replayButton);
        EXPECT_TRUE(UIController::IsPopupOpened());
        // Read after the tap, because time may pass until the press is handled. From here on the
        // value must not move.
        const float held = timer->CurrentTime();
        h.Step(2.0f);
        EXPECT_FALSE(timer->IsActive());
        EXPECT_FLOAT_EQ(timer->CurrentTime(), held);

        h.Tap(h.replayOffer->exitButton);
        EXPECT_FALSE(UIController::IsPopupOpened()) << "reported closed when the slide starts";
        h.Step(0.1f);
        EXPECT_FALSE(timer->IsActive()) << "still sliding out";
        h.Step(0.4f);
        EXPECT_FALSE(h.replayOffer->IsOpened());
        EXPECT_EQ(timer->IsActive(), running);
        if (running) {
            // Less than the held value, so the timer is really counting again and not merely
            // marked active.
            EXPECT_LT(timer->CurrentTime(), held);
        }
    }
}
