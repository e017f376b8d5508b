#pragma once
// The optional per-stage countdown, in seconds of scaled game time. The level controller starts it at
// every stage start and ticks it once per frame; it raises OnTimeSpanChanged whenever the seconds
// digit of the remaining time changes and OnTimerFinished when it reaches zero.
//
// Whatever stops it for a while holds it, each for its own reason: the freeze booster, anything that
// covers the board (the pause page, the replay offer, the booster and hint panels: the page
// controller's open popups), a tutorial. It runs only while started and held by none, so one
// reason going away never starts it behind another.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/services/CallbackList.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

// The remaining time as a span rounded to whole milliseconds.
TimeSpan SpanOfSeconds(double seconds);

using TimeSpanCallback = std::function<void(TimeSpan)>;

enum class CountdownHold : unsigned {
    Freeze = 1u << 0,    // the freeze booster
    Cover = 1u << 1,     // a popup covers the board
    Tutorial = 1u << 2,  // a tutorial has the player's attention
    // The replay offer, from its opening to the end of its slide-out (it leaves the popups as the
    // slide starts).
    ReplayOffer = 1u << 3,
};

class GameplayTimer {
public:
    float MaxTime() const { return maxTime_; }
    float CurrentTime() const { return currentTime_; }
    TimeSpan CurrentTimeSpan() const { return currentTimeSpan_; }
    // Counting down: started and not held.
    bool IsActive() const { return started_ && holds_ == 0; }
    bool IsStarted() const { return started_; }
    bool IsHeld() const { return holds_ != 0; }
    bool IsHeldBy(CountdownHold who) const { return (holds_ & static_cast<unsigned>(who)) != 0; }
    // Held for a reason other than this one.
    bool IsHeldBesides(CountdownHold who) const { return (holds_ & ~static_cast<unsigned>(who)) != 0; }

    CallbackList<> OnTimerFinished;
    CallbackList<TimeSpan> OnTimeSpanChanged;

    void SetMaxTime(float maxTime) { maxTime_ = maxTime; }
    void Start();
    void Reset();
    // Holds and releases are per reason: a second hold for the same reason is the same hold.
    void Hold(CountdownHold who) { holds_ |= static_cast<unsigned>(who); }
    void Release(CountdownHold who) { holds_ &= ~static_cast<unsigned>(who); }
    void SetHeld(CountdownHold who, bool held) { held ? Hold(who) : Release(who); }
    void ReleaseAll() { holds_ = 0; }
    // One tick of deltaTime seconds (the engine's scaled frame time).
    void Update(float deltaTime);

private:
    float maxTime_ = 0;
    float currentTime_ = 0;
    TimeSpan currentTimeSpan_{};
    bool started_ = false;
    unsigned holds_ = 0;
};

}  // namespace pinfall
