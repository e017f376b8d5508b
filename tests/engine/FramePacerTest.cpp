#include <gtest/gtest.h>

#include "engine/FramePacer.h"

using namespace pinfall;

TEST(FramePacerTest, QuickFramesWaitForTheDisplayAndSlowOnesAreNotMadeUpFor) {
    FramePacer pacer(60);
    const double period = 1.0 / 60;
    double now = 10;
    pacer.Start(now);
    // Frames of 4 ms: each waits out the rest of its sixtieth of a second.
    for (int i = 0; i < 5; ++i) {
        now += 0.004;
        const double sleep = pacer.SleepAfterFrame(now);
        EXPECT_NEAR(sleep, period - 0.004, 1e-9) << i;
        now += sleep;
    }
    // One frame of 50 ms: no wait after it, and the next quick frame is not rushed to catch up.
    now += 0.050;
    EXPECT_EQ(pacer.SleepAfterFrame(now), 0.0);
    now += 0.004;
    EXPECT_NEAR(pacer.SleepAfterFrame(now), period - 0.004, 1e-9);

    // A sleep that overslept by a millisecond is taken off the next wait, so the rate holds.
    now += period - 0.004 + 0.001;
    now += 0.004;
    EXPECT_NEAR(pacer.SleepAfterFrame(now), period - 0.005, 1e-9);

    pacer.SetRate(0);
    EXPECT_NEAR(pacer.period(), period, 1e-12) << "an unknown rate is 60 Hz";
    pacer.SetRate(120);
    EXPECT_NEAR(pacer.period(), 1.0 / 120, 1e-12);
}
