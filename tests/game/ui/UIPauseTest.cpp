// The pause page: the countdown held while open, continue, and quitting at the cost of a life.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

void SetLives(int lives) {
    LivesSystem::SetLives(lives);
    LivesSystem::UpdateStatus();
}

void OpenPause(ResultPagesHarness& h) {
    h.Tap(h.inGame->pauseButton);
    // Gives the page time to finish appearing, so the taps that follow meet buttons in their final
    // place.
    h.Step(0.4f);
    ASSERT_TRUE(UIController::IsDisplayed<UIPause>());
}

}  // namespace

TEST(UIPauseTest, CountdownIsHeldWhileOpenAndResumedByContinueOrClose) {
    struct Case {
        const char* name;
        // A countdown of 0 stands for a level without a time limit. Its timer is inactive before
        // the pause and has to stay so after it.
        float countdown;
        bool closeButton;
    } cases[] = {{"continue", 10, false}, {"close button", 10, true}, {"no countdown", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultPagesHarnessOptions o;
        o.countdown = c.countdown;
        ResultPagesHarness h(o);
        GameplayTimer* timer = LevelController::GetGameplayTimer();
        const bool running = c.countdown > 0;
        OpenPause(h);
        EXPECT_TRUE(UIController::IsPopupOpened());
        EXPECT_FALSE(timer->IsActive());
        // Sampled once the page is open, so the time used by the tap and the opening is not taken
        // for a leak in the pause.
        const float held = timer->CurrentTime();
        h.Step(2.0f);
        EXPECT_FLOAT_EQ(timer->CurrentTime(), held);

        h.Tap(c.closeButton ? h.pause->closeButton : h.pause->continueButton);
        EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
        EXPECT_FALSE(UIController::IsPopupOpened());
        // Checked with no stepping after the tap: the countdown goes on as soon as the page starts
        // to close, with no wait for an animation.
        EXPECT_EQ(timer->IsActive(), running);
        h.Step(1.0f);
        if (running) {
            // One second stepped takes one second off the held value. A timer that made up for the
            // 2 s of pause would be about 3 s lower.
            EXPECT_NEAR(timer->CurrentTime(), held - 1.0f, 0.1f);
        }
        EXPECT_TRUE(GameController::IsGameActive());
    }
}

TEST(UIPauseTest, QuitAndConfirmWithThreeLivesLeavesTwo) {
    ResultPagesHarness h;
    SetLives(3);
    OpenPause(h);
    h.Tap(h.pause->quitButton);
    // Quit leads to a question and not out of the level; the pause page stays beneath it until the
    // answer.
    ASSERT_TRUE(h.pause->levelQuitPopUp->IsOpened());
    EXPECT_EQ(LivesSystem::Lives(), 3) << "nothing is charged before the answer";
    // The size before the answer is the index of the next leaving, which is the one caused by the
    // confirmation.
    const size_t left = h.lockedWhenLeft.size();

    h.Tap(h.pause->levelQuitPopUp->confirmButton);
    h.Step(0.5f);
    // The life at stake is now charged, 3 - 1 = 2, and its lock is gone by the time the level is
    // left.
    EXPECT_EQ(LivesSystem::Lives(), 2);
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    EXPECT_FALSE(h.pause->levelQuitPopUp->IsOpened());
    ASSERT_GT(h.lockedWhenLeft.size(), left);
    EXPECT_FALSE(h.lockedWhenLeft[left]) << "settled before the level is left";
    // Both the question and the pause page count as popups. One left in the count would make the
    // game believe something is still open.
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
}

TEST(UIPauseTest, QuitInInfiniteModeAsksNothingAndChargesNothing) {
    ResultPagesHarness h;
    SetLives(3);
    LivesSystem::EnableInfiniteMode(3600);
    OpenPause(h);
    const size_t left = h.lockedWhenLeft.size();
    h.Tap(h.pause->quitButton);
    EXPECT_FALSE(h.pause->levelQuitPopUp->IsOpened());
    h.Step(0.5f);
    EXPECT_EQ(LivesSystem::Lives(), 3);
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    ASSERT_GT(h.lockedWhenLeft.size(), left);
    // The lock is released in infinite mode as well, although no life is taken for it.
    EXPECT_FALSE(h.lockedWhenLeft[left]);
}

TEST(UIPauseTest, CancelledQuitKeepsThePageAndTheCountdownHeld) {
    // Two different buttons cancel the question, and both must lead back to the same pause page.
    for (bool small : {true, false}) {
        SCOPED_TRACE(small ? "small close button" : "stay button");
        ResultPagesHarness h;
        GameplayTimer* timer = LevelController::GetGameplayTimer();
        OpenPause(h);
        const float held = timer->CurrentTime();
        h.Tap(h.pause->quitButton);
        UILevelQuitPopUp* popup = h.pause->levelQuitPopUp;
        // One dialog with one close button at a time.
        EXPECT_TRUE(popup->closeSmallButton->gameObject()->activeInHierarchy());
        // The pause page hides its own buttons while the question is up, so a tap cannot continue
        // the level behind it. They have to return after a cancel.
        EXPECT_FALSE(h.pause->closeButton->gameObject()->activeInHierarchy());
        EXPECT_FALSE(h.pause->continueButton->gameObject()->activeInHierarchy());
        h.Tap(small ? popup->closeSmallButton : popup->closeBigButton);
        h.Step(1.0f);
        EXPECT_FALSE(popup->IsOpened());
        EXPECT_TRUE(UIController::IsDisplayed<UIPause>());
        EXPECT_TRUE(h.pause->closeButton->gameObject()->activeInHierarchy());
        // Cancelling closes the question alone, so a full second later the timer must still be
        // stopped.
        EXPECT_FALSE(timer->IsActive());
        EXPECT_EQ(LivesSystem::Lives(), 5);

        // Resumed where it was held: at most the frame of the tap has run since.
        h.Tap(h.pause->continueButton);
        EXPECT_TRUE(timer->IsActive());
        // The tolerance is one frame at 60 frames a second, about 0.0167 s, plus a little for
        // rounding.
        EXPECT_NEAR(timer->CurrentTime(), held, 1.0f / 60 + 1e-4f);
    }
}
