/*
 * Drives a GameplayTimer by hand with Update and checks what its two events report, how holds stop
 * it and how seconds become a TimeSpan. No engine runs here, so time passes only through the
 * Update calls.
 */
#include <gtest/gtest.h>

#include "game/flow/GameplayTimer.h"

using namespace pinfall;

// The change event fires when the whole seconds left drop, not on each update: 10 to 9.5 fires,
// 9.5 to 9.0 does not, 9.0 to 8.5 does. That gives the odd ticks 1 to 19.
TEST(GameplayTimerTest, TenSecondsInHalfSecondTicks) {
    GameplayTimer timer;
    std::vector<int> changedOnTick;
    std::vector<double> remaining;
    int finishedOnTick = -1, finishedCount = 0;
    int tick = 0;
    timer.OnTimeSpanChanged.Add([&](TimeSpan s) {
        changedOnTick.push_back(tick);
        remaining.push_back(s.TotalSeconds());
    });
    timer.OnTimerFinished.Add([&] {
        finishedOnTick = tick;
        ++finishedCount;
    });
    timer.SetMaxTime(10);
    timer.Start();
    // The handlers read this same tick variable, and the five ticks past the end at 20 show that
    // finishing is reported once.
    for (tick = 1; tick <= 25; ++tick) timer.Update(0.5f);

    std::vector<int> oddTicks;
    std::vector<double> expectedRemaining;
    for (int t = 1; t <= 19; t += 2) {
        oddTicks.push_back(t);
        expectedRemaining.push_back(10.0 - 0.5 * t);
    }
    EXPECT_EQ(changedOnTick, oddTicks);
    // Halves are exact in binary, so the doubles can be compared with plain equality.
    EXPECT_EQ(remaining, expectedRemaining);
    EXPECT_EQ(finishedOnTick, 20);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(timer.CurrentTimeSpan(), TimeSpan{});
}

TEST(GameplayTimerTest, HoldsKeepTimeUntilAllAreReleasedAndResetStopsSilently) {
    GameplayTimer timer;
    int events = 0;
    timer.OnTimeSpanChanged.Add([&](TimeSpan) { ++events; });
    timer.OnTimerFinished.Add([&] { ++events; });
    timer.SetMaxTime(30);
    timer.Start();
    timer.Update(1.25f);
    // Two holds: letting one go leaves it held by the other.
    timer.Hold(CountdownHold::Freeze);
    timer.Hold(CountdownHold::Cover);
    timer.Update(5.0f);
    timer.Release(CountdownHold::Freeze);
    EXPECT_FALSE(timer.IsActive());
    timer.Update(5.0f);
    // Only the first update counted: 30 - 1.25 = 28.75.
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 28.75f);
    timer.Release(CountdownHold::Cover);
    EXPECT_TRUE(timer.IsActive());
    timer.Update(0.25f);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 28.5f);
    int before = events;
    // Reset refills to the maximum of 30 and leaves the timer stopped, without raising either
    // event.
    timer.Reset();
    timer.Update(1.0f);
    EXPECT_EQ(events, before);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 30.0f);
    EXPECT_FALSE(timer.IsActive());
}

// A millisecond is 10000 ticks. Rounding comes before the split, so 59.9996 s reads 1 minute 0
// seconds, and Minutes leaves out whole hours: 3725 s is 1 h 2 min 5 s and gives 2.
TEST(GameplayTimerTest, SpanRoundsToTheNearestMillisecond) {
    struct Case {
        double seconds;
        int minutes, secs;
        std::int64_t ms;
    } cases[] = {
        {75.4, 1, 15, 75'400}, {3725.0, 2, 5, 3'725'000}, {59.9996, 1, 0, 60'000}, {0.0004, 0, 0, 0}};
    for (auto& c : cases) {
        TimeSpan s = SpanOfSeconds(c.seconds);
        EXPECT_EQ(s.ticks, c.ms * 10000) << c.seconds;
        EXPECT_EQ(s.Minutes(), c.minutes) << c.seconds;
        EXPECT_EQ(s.Seconds(), c.secs) << c.seconds;
    }
}
