/*
 * Counts the remaining time down from the maximum and tells its listeners about changed seconds
 * and the end.
 */
#include "game/flow/GameplayTimer.h"

#include <cmath>

namespace pinfall {

TimeSpan SpanOfSeconds(double seconds) {
    return TimeSpan::FromTicks(static_cast<std::int64_t>(std::llround(seconds * 1000.0)) *
                               (TICKS_PER_SECOND / 1000));
}

void GameplayTimer::Start() {
    started_ = true;
    currentTime_ = maxTime_;
    currentTimeSpan_ = SpanOfSeconds(currentTime_);
}

void GameplayTimer::Reset() {
    started_ = false;
    currentTime_ = maxTime_;
    currentTimeSpan_ = SpanOfSeconds(currentTime_);
}

void GameplayTimer::Update(float deltaTime) {
    if (!IsActive()) return;
    currentTime_ -= deltaTime;
    if (currentTime_ > 0) {
        int oldSeconds = currentTimeSpan_.Seconds();
        currentTimeSpan_ = SpanOfSeconds(currentTime_);
        if (currentTimeSpan_.Seconds() != oldSeconds) OnTimeSpanChanged.Invoke(currentTimeSpan_);
        return;
    }
    // Stopped and zeroed before the listeners run, so one of them may call Start again without its
    // new countdown being overwritten here.
    started_ = false;
    currentTime_ = 0;
    currentTimeSpan_ = {};
    OnTimerFinished.Invoke();
}

}  // namespace pinfall
