#include <gtest/gtest.h>

#include "engine/FramePacer.h"

using namespace pinfall;

TEST(FramePacerTest, QuickFramesWaitForTheDisplayAndPacedOrSlowOnesDoNot) {
    FramePacer pacer(60);
    const double period = 1.0 / 60;
    double now = 10;
    pacer.Start(now);
    // Frames of 4 ms (a present that returns at once): each waits out the rest of its period.
    for (int i = 0; i < 5; ++i) {
        now += 0.004;
        const double sleep = pacer.SleepAfterFrame(now);
        EXPECT_NEAR(sleep, period - 0.004, 1e-9) << i;
        now += sleep;
    }
    // A present that waited for the display (a working vsync) or a slow frame: no sleep on top.
    for (double frame : {period, period * 0.95, 0.050}) {
        now += frame;
        EXPECT_EQ(pacer.SleepAfterFrame(now), 0.0) << frame;
    }
    // After a slow frame the next quick one is not rushed to catch up.
    now += 0.004;
    EXPECT_NEAR(pacer.SleepAfterFrame(now), period - 0.004, 1e-9);

    pacer.SetRate(0);
    EXPECT_NEAR(pacer.period(), period, 1e-12) << "an unknown rate is 60 Hz";
    pacer.SetRate(120);
    EXPECT_NEAR(pacer.period(), 1.0 / 120, 1e-12);
}
