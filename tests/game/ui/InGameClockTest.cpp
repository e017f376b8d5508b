// The in-game clock in the countdown's last seconds.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Image.h"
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

    UIController::ShowPage<UIPause>();
    h.Step(3.0f);
    EXPECT_EQ(ticks(), 4) << "a held clock does not tick";
}
