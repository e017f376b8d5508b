// The in-game clock: the level it first runs on, and its last seconds.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

TEST(InGameClockTest, UnderTenSecondsTheClockTurnsRedAndTicksEachSecondUntilPaused) {
    ResultPagesHarnessOptions o;
    o.countdown = 12;
    ResultPagesHarness h(o);  // half a second into the level
    TimerVisualiser* clock = h.inGame->GameplayTimer();
    auto ticks = [&] { return h.engine.nullAudio().CountOf(AudioService::Clips().tick.name); };
    const Color calm = clock->background->color();

    h.Step(1.0f);  // 10.5 s left
    EXPECT_FALSE(clock->ShowsLowTime());
    EXPECT_EQ(ticks(), 0);
    h.Step(1.0f);  // 9.5 s left
    EXPECT_TRUE(clock->ShowsLowTime());
    EXPECT_NE(clock->background->color(), calm);
    EXPECT_EQ(ticks(), 1);
    h.Step(0.6f);  // 8.9 s left, a tenth of a second after the next tick
    EXPECT_EQ(ticks(), 2);
    EXPECT_GT(clock->transform()->localScale().x, 1.0f) << "the clock beats with the tick";
    h.Step(2.4f);  // 6.5 s left
    EXPECT_EQ(ticks(), 4);

    h.Tap(h.inGame->pauseButton);
    ASSERT_TRUE(UIController::IsDisplayed<UIPause>());
    h.Step(3.0f);
    EXPECT_EQ(ticks(), 4) << "a held clock does not tick";
}

// Levels before the countdown's first one are played without a clock (nor a freeze to use on it);
// that level says what the clock is for, for a few seconds; the ones after it run on it without a word.
TEST(InGameClockTest, TheCountdownRunsFromItsFirstLevelWhichSaysWhatItIsFor) {
    ResultPagesHarnessOptions o;
    o.levels = 4;
    o.countdown = 30;
    o.countdownFirstLevel = 2;
    o.boosters = true;
    o.powerUps = LoadPUDatabase(DefaultContentDir());
    for (PUSettingsData& booster : o.powerUps.powerUps) booster.requiredLevel = 0;  // no new-booster panels
    ResultPagesHarness h(o);                                                        // level 1
    TimerVisualiser* clock = h.inGame->GameplayTimer();
    MessageBox& box = h.inGame->GetMessageBox();
    const std::string word = Tr(UIGame::COUNTDOWN_INTRODUCTION).substr(0, 6);
    auto says = [&] {
        return box.rectTransform->gameObject()->activeSelf() &&
               box.messageText->text().find(word) != std::string::npos;
    };
    struct Case {
        int level;
        bool countdown, introduced;
    };
    bool loaded = true;  // the harness starts on level 1
    for (const Case c :
         {Case{1, false, false}, Case{2, true, true}, Case{3, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(c.level);
        if (!loaded) {
            GameController::LoadLevel(c.level - 1);
            h.Step(0.5f);
        }
        loaded = false;
        GameplayTimer* timer = LevelController::GetGameplayTimer();
        EXPECT_EQ(timer->IsStarted(), c.countdown);
        EXPECT_EQ(clock->gameObject()->activeSelf(), c.countdown);
        EXPECT_EQ(LevelController::CountdownInUse() != nullptr, c.countdown);
        EXPECT_EQ(PUController::GetPowerUpBehavior(PUType::Timer)->IsActive(), c.countdown);
        EXPECT_EQ(says(), c.introduced);
        h.Step(UIGame::COUNTDOWN_INTRODUCTION_SECONDS);
        EXPECT_FALSE(says()) << "the word on the clock goes after its seconds";
        if (c.countdown) {
            EXPECT_LT(timer->CurrentTime(), 30.0f - UIGame::COUNTDOWN_INTRODUCTION_SECONDS + 0.1f);
        } else {
            h.Step(30);
            EXPECT_TRUE(GameController::IsGameActive()) << "a level without a countdown does not run out";
        }
    }
}
