/*
 * Checks when coroutines resume and when they end, and how fixed steps follow game time. A Host
 * component starts routines, and calls to Frame with a chosen length then stand in for real time,
 * so results are exact frame numbers or counts. Routines report through pointers and references to
 * locals, which must outlive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

using namespace pinfall;

namespace {

struct Host : Component {};

// Records the frame number once on starting and once on resuming; the second entry also shows that
// the wait is over.
Routine WaitThenMark(float seconds, bool realtime, std::vector<long long>* frames) {
    frames->push_back(Time::frameCount());
    if (realtime) {
        co_await WaitForSecondsRealtime{seconds};
    } else {
        co_await WaitForSeconds{seconds};
    }
    frames->push_back(Time::frameCount());
}

// Has no end of its own, so it runs until it is stopped or its host goes. The count follows the
// wait, so starting it adds nothing.
Routine Ticker(int* ticks) {
    while (true) {
        co_await NextFrame{};
        ++*ticks;
    }
}

}  // namespace

TEST(RoutineTest, ResumesOnTheFrameItsWaitEnds) {
    struct Case {
        bool realtime;
        float timeScale;
        long long expectedFrame;  // frames of 0.1 s
    } cases[] = {
        {false, 1.0f, 5},   // 0.5 s of game time after 5 frames
        {false, 0.5f, 10},  // half speed takes twice the frames
        {true, 0.5f, 5},    // real time ignores the scale
    };
    for (auto& c : cases) {
        // A new engine for each case starts the frame count afresh, so the expected frame equals
        // the number of frames run.
        Engine engine;
        engine.time.timeScale = c.timeScale;
        auto* host = GameObject::Create("host")->AddComponent<Host>();
        std::vector<long long> frames;
        host->StartRoutine(WaitThenMark(0.5f, c.realtime, &frames));
        ASSERT_EQ(frames.size(), 1u) << "runs at once up to the first wait";
        // The limit of 20 is well above the slowest case, 10, and ends the loop if the routine
        // does not resume.
        for (int i = 0; i < 20 && frames.size() < 2; ++i) engine.Frame(0.1f);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], c.expectedFrame) << "realtime=" << c.realtime << " scale=" << c.timeScale;
    }
}

TEST(RoutineTest, NextFrameCountsFramesEvenWhenTimeStands) {
    Engine engine;
    engine.time.timeScale = 0;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int ticks = 0;
    host->StartRoutine(Ticker(&ticks));
    engine.Frame(0.016f);
    engine.Frame(0.016f);
    // The wait counts frames, not seconds, so a time scale of 0 does not hold it.
    EXPECT_EQ(ticks, 2);
}

TEST(RoutineTest, StopsByHandleAndWithItsHost) {
    Engine engine;
    auto* obj = GameObject::Create("host");
    auto* host = obj->AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Ticker(&a));
    host->StartRoutine(Ticker(&b));
    engine.Frame(0.016f);
    host->StopRoutine(ha);
    EXPECT_FALSE(ha);
    engine.Frame(0.016f);
    // Both ticked in the first frame, and only the second routine was left for the next.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    obj->SetActive(false);  // deactivating the host ends its routines
    engine.Frame(0.016f);
    EXPECT_EQ(b, 2);
    // Reactivation does not bring the old routine back, so a new one is started. It accounts for
    // the single tick from 2 to 3.
    obj->SetActive(true);
    host->StartRoutine(Ticker(&b));
    GameObject::Destroy(obj);
    engine.Frame(0.016f);  // resumes once, then the host goes at the end of the frame
    engine.Frame(0.016f);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(RoutineTest, AwaitsANestedRoutine) {
    Engine engine;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<long long> inner;
    long long outerDone = -1;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that lives on while the routine is suspended.
    auto outer = [&]() -> Routine {
        co_await WaitThenMark(0.2f, false, &inner);
        outerDone = Time::frameCount();
    };
    host->StartRoutine(outer());
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[1], 2);
    // 0.2 s is two frames of 0.1 s, and the outer routine goes on in the same frame the inner one
    // ends, not one later.
    EXPECT_EQ(outerDone, 2);
}

TEST(RoutineTest, ARoutineMayStopItself) {
    Engine engine;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    RoutineHandle self;
    int runs = 0;
    auto body = [&]() -> Routine {
        while (true) {
            co_await NextFrame{};
            ++runs;
            // Stops the routine that is executing this very line, so its state has to last until
            // it next suspends.
            host->StopRoutine(self);
        }
    };
    // The body runs to its first wait inside this call, before self is assigned. It reads self
    // only after that wait, when the handle is set.
    self = host->StartRoutine(body());
    for (int i = 0; i < 3; ++i) engine.Frame(0.016f);
    EXPECT_EQ(runs, 1);
}

TEST(TimeTest, FixedStepsFollowScaledTimeAndFreezeWithALongStep) {
    Engine engine;
    struct Counter : FixedStepper {
        int steps = 0;
        void FixedStep(float) override { ++steps; }
    } counter;
    // The engine is given a pointer to a local that is destroyed before the engine, hence the
    // removal at the end.
    engine.AddFixedStepper(&counter);
    for (int i = 0; i < 10; ++i) engine.Frame(0.01f);  // 0.1 s
    // Ten frames of 0.01 s make 0.1 s, which is five steps of 0.02 s.
    EXPECT_EQ(counter.steps, 5);
    EXPECT_NEAR(Time::fixedTime(), 0.1f, 1e-5f);

    Time::setFixedDeltaTime(10.0f);
    for (int i = 0; i < 20; ++i) engine.Frame(0.01f);
    EXPECT_EQ(counter.steps, 5) << "a 10 s step holds physics";
    Time::setFixedDeltaTime(0.02f);
    // This frame is only half a step long, so a new step has to draw on time gathered during the
    // hold.
    engine.Frame(0.01f);
    EXPECT_GT(counter.steps, 5);
    engine.RemoveFixedStepper(&counter);
}
