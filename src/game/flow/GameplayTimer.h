#pragma once
// The optional per-stage countdown, in seconds of scaled game time. The level controller starts it at
// every stage start and ticks it once per frame; it raises OnTimeSpanChanged whenever the seconds
// digit of the remaining time changes and OnTimerFinished when it reaches zero. Pages, tutorials and
// the freeze booster pause and resume it.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/services/CallbackList.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

// The remaining time as a span rounded to whole milliseconds.
TimeSpan SpanOfSeconds(double seconds);

using TimeSpanCallback = std::function<void(TimeSpan)>;

class GameplayTimer {
public:
    float MaxTime() const { return maxTime_; }
    float CurrentTime() const { return currentTime_; }
    TimeSpan CurrentTimeSpan() const { return currentTimeSpan_; }
    bool IsActive() const { return isActive_; }

    CallbackList<> OnTimerFinished;
    CallbackList<TimeSpan> OnTimeSpanChanged;

    void SetMaxTime(float maxTime) { maxTime_ = maxTime; }
    void Start();
    void Reset();
    void Pause() { isActive_ = false; }
    void Resume() { isActive_ = true; }
    // One tick of deltaTime seconds (the engine's scaled frame time).
    void Update(float deltaTime);

private:
    float maxTime_ = 0;
    float currentTime_ = 0;
    TimeSpan currentTimeSpan_{};
    bool isActive_ = false;
};

}  // namespace pinfall
