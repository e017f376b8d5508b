// The level-failed page: revive for a watched video, replay at the cost of the life at stake, menu.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/Text.h"
#include "game/board/PlankBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

// Long enough for every button of the page to have popped in.
constexpr float kPoppedIn = 1.6f;

// Sets the count, then has the system bring its status up to date, so a case can start from a
// chosen number of lives. Tests that don't call this see 5.
void SetLives(int lives) {
    LivesSystem::SetLives(lives);
    LivesSystem::UpdateStatus();
}

}  // namespace

TEST(UIGameOverTest, WatchedReviveRestartsTheCountdownAtThirtySecondsOnTheSameBoard) {
    // Only the first row ends in a revive. A skipped video and one that could not be filled must
    // both leave the failed page as it was.
    struct Case {
        SimulatedAds ads;
        bool revived;
        Language language;
        const char* extraTime;  // the table's format with the setting's seconds
    } cases[] = {{SimulatedAds::Watch, true, Language::ZhHans, "+30秒"},
                 {SimulatedAds::Skip, false, Language::En, "+30s"},
                 {SimulatedAds::NoFill, false, Language::En, "+30s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ads));
        ResultPagesHarnessOptions o;
        o.ads = c.ads;
        o.language = c.language;
        ResultPagesHarness h(o);
        // One plank already cleared before the time runs out.
        LevelController::UpdateDestroyedPlanks();
        // A copy of the pointers, taken before the time runs out. Comparing it after the revive
        // shows that the very same plank objects are still on the board, not equal ones built
        // again.
        std::vector<PlankBehavior*> planks = LevelController::GetStageLoader()->Planks();
        // Read before the countdown ends, so that adverts shown while the harness started don't
        // count against the failed page.
        const int interstitials = h.BridgeCalls("showInterstitialAd");
        ASSERT_TRUE(h.RunOutCountdown());
        EXPECT_EQ(h.gameOver->additionalTimeText->text(), c.extraTime);
        h.Step(kPoppedIn);
        EXPECT_EQ(h.BridgeCalls("showInterstitialAd") - interstitials, 0)
            << "adverts wait for a level's start or the way to the menu";

        h.Tap(h.gameOver->reviveButton);
        h.Step(0.1f);
        GameplayTimer* timer = LevelController::GetGameplayTimer();
        EXPECT_EQ(UIController::IsDisplayed<UIGameOver>(), !c.revived);
        EXPECT_EQ(GameController::IsGameActive(), c.revived);
        // Holds for all three advert results: neither a revive nor a refused one settles the life
        // at stake, so it stays locked and the count stays at 5.
        EXPECT_TRUE(ResultPagesHarness::LifeLocked());
        EXPECT_EQ(LivesSystem::Lives(), 5);
        // The checks below are about the revived board, so the two refused rows stop here.
        if (!c.revived) continue;
        EXPECT_TRUE(UIController::IsDisplayed<UIGame>());
        EXPECT_TRUE(LevelController::IsRaycastEnabled());
        EXPECT_FLOAT_EQ(timer->MaxTime(), 30.0f);
        // The tolerance covers the 0.1 s stepped since the tap, which leaves about 29.9 on the
        // clock.
        EXPECT_NEAR(timer->CurrentTime(), 30.0f, 0.2f);
        EXPECT_TRUE(timer->IsActive());
        EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
        EXPECT_EQ(LevelController::GetStageLoader()->Planks(), planks);
        // The one load is the level's own start; a revive by reloading would make it 2.
        EXPECT_EQ(h.loadedLevels.size(), 1u) << "the level is not reloaded";
        h.Step(1.0f);
        EXPECT_NEAR(timer->CurrentTime(), 29.0f, 0.2f);
    }
}

// Charging and starting are decided apart. One life is spent and the level restarts at 0 left;
// with none, nothing starts and the add-lives panel opens instead. Infinite mode starts the level
// at 3 or at 0 lives and leaves the count alone.
TEST(UIGameOverTest, ReplayChargesTheLockedLifeUnlessInfiniteAndNeedsOneToStart) {
    struct Case {
        const char* name;
        int lives;
        bool infinite;
        int livesAfter;
        bool replayed;
    } cases[] = {
        {"one life", 1, false, 0, true},
        {"no life", 0, false, 0, false},
        {"infinite with lives", 3, true, 3, true},
        {"infinite without lives", 0, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultPagesHarness h;
        // The lives are changed before the countdown ends, so the failed page already opens with
        // the count under test.
        SetLives(c.lives);
        if (c.infinite) LivesSystem::EnableInfiniteMode(3600);
        ASSERT_TRUE(h.RunOutCountdown());
        h.Step(kPoppedIn);
        h.Tap(h.gameOver->replayButton);
        h.Step(0.5f);
        EXPECT_EQ(LivesSystem::Lives(), c.livesAfter);
        // The first load is the failed attempt and the second its replay, so 1 means that nothing
        // was started.
        EXPECT_EQ(h.loadedLevels.size(), c.replayed ? 2u : 1u);
        EXPECT_EQ(UIController::IsDisplayed<UIGameOver>(), !c.replayed);
        EXPECT_EQ(UIController::IsDisplayed<UIAddLivesPanel>(), !c.replayed);
        EXPECT_TRUE(ResultPagesHarness::LifeLocked());
    }
}

// Starts at 0 lives and ends at 1: the video adds a life and the replay begins without taking it.
// Charging the failed attempt as well would leave 0, as it does in the one-life row above.
TEST(UIGameOverTest, LifeBoughtForAVideoReplaysWithoutChargingTheFailedAttempt) {
    ResultPagesHarness h;
    SetLives(0);
    ASSERT_TRUE(h.RunOutCountdown());
    h.Step(kPoppedIn);
    h.Tap(h.gameOver->replayButton);
    h.Step(0.5f);
    ASSERT_TRUE(UIController::IsDisplayed<UIAddLivesPanel>());
    h.Tap(h.addLives->button);
    h.Step(0.5f);
    EXPECT_EQ(LivesSystem::Lives(), 1);
    EXPECT_EQ(h.loadedLevels.size(), 2u);
    EXPECT_FALSE(UIController::IsDisplayed<UIGameOver>());
    // The bought life is counted but already at stake in the attempt that has just begun.
    EXPECT_TRUE(ResultPagesHarness::LifeLocked());
}

TEST(UIGameOverTest, ReplayPressedWhileTheRevivedPageFadesOutDoesNothing) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.RunOutCountdown());
    h.Step(kPoppedIn);
    h.Tap(h.gameOver->reviveButton);
    // One frame only: enough for the game to become active again, but short enough for the page to
    // be still closing. A longer step would let the page go, and the tap below would prove
    // nothing.
    h.Frame();
    ASSERT_TRUE(GameController::IsGameActive());
    // The page is closing but still on screen above the board, its buttons under the finger.
    ASSERT_TRUE(h.gameOver->IsClosing());
    h.Tap(h.gameOver->replayButton);
    h.Step(0.5f);
    // Had the tap counted, a life would be gone (4) and the level loaded a second time (2).
    EXPECT_EQ(LivesSystem::Lives(), 5);
    EXPECT_EQ(h.loadedLevels.size(), 1u);
    EXPECT_TRUE(GameController::IsGameActive());
}

TEST(UIGameOverTest, MenuLeavesTheLifeLockedAndStopsThePulse) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.RunOutCountdown());
    h.Step(kPoppedIn);
    // Checked while the page is up, so that the false after leaving means the pulse was stopped
    // and not that it had never begun.
    EXPECT_TRUE(h.gameOver->IsPulsing());
    // The list's size before the tap is also the index of the first entry added after it. The size
    // check further down must pass before that entry is read.
    const size_t left = h.lockedWhenLeft.size();
    h.Tap(h.gameOver->menuButton);
    h.Step(0.5f);
    EXPECT_FALSE(UIController::IsDisplayed<UIGameOver>());
    EXPECT_FALSE(h.gameOver->IsPulsing());
    ASSERT_GT(h.lockedWhenLeft.size(), left);
    EXPECT_TRUE(h.lockedWhenLeft[left]) << "the menu leaves the lock for the next start to settle";
    EXPECT_EQ(LivesSystem::Lives(), 5);
}

// The countdown runs out while the last planks are falling: they land on a failed level, which wins
// nothing (no progress, no coins) while the failed page is up. A revive gives that board back, and
// with nothing left on it the level is won then.
TEST(UIGameOverTest, PlanksLandingAfterTheCountdownRanOutWinOnlyWithARevive) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.RunOutCountdown());
    h.Step(1.5f);
    const int planks = LevelController::GetStageLoader()->AmountOfPlanks();
    // Counts on from the planks already destroyed, so the total lands exactly on the stage's
    // amount: with 2 of 10 gone, the loop would run 8 times.
    for (int i = LevelController::DestroyedPlanksCounter(); i < planks; ++i)
        LevelController::UpdateDestroyedPlanks();
    // Gives a wrongly won level a full second to bring up its page before the checks that nothing
    // was won.
    h.Step(1.0f);
    EXPECT_TRUE(UIController::IsDisplayed<UIGameOver>());
    EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 0);
    EXPECT_EQ(ResultPagesHarness::Coins(), 0);

    // No plank is reported after this tap, so the win has to come from the revive finding the
    // board already empty.
    h.Tap(h.gameOver->reviveButton);
    h.Step(2.0f);
    EXPECT_TRUE(UIController::IsDisplayed<UIComplete>());
    // The level's progress and its 50 coins arrive together, and only now; both were still 0 on
    // the failed page.
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
    EXPECT_EQ(ResultPagesHarness::Coins(), 50);
}
