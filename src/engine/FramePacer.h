#pragma once
// Holds a windowed game loop to the display's rate: a frame that ends sooner than one period after
// the previous one's end sleeps the rest. A frame whose present already waited for the display (a
// vsync that works) or that took long comes in at or past most of a period and does not sleep, so
// the pacer never fights a real vsync; it catches drivers that claim vsync but return at once (a
// virtual display, a software GL). Seconds on any steady clock.
#include <algorithm>

namespace pinfall {

class FramePacer {
public:
    // Frames this close to a full period count as paced by the display already.
    static constexpr double ON_TIME = 0.9;

    explicit FramePacer(double refreshHz = 60) { SetRate(refreshHz); }

    // A rate of 0 or less (unknown) means 60 Hz.
    void SetRate(double refreshHz) { period_ = 1.0 / (refreshHz > 0 ? refreshHz : 60.0); }
    double period() const { return period_; }
    // The loop starts at `now` (otherwise the first frame's end counts as its start).
    void Start(double now) {
        started_ = true;
        last_ = now;
    }

    // Called when a frame's work and present are done, at `now`: how long to sleep before the next
    // frame starts. The caller sleeps, then the next frame counts from when it wakes.
    double SleepAfterFrame(double now) {
        if (!started_) Start(now);
        const double elapsed = now - last_;
        const double sleep = elapsed >= period_ * ON_TIME ? 0.0 : period_ - elapsed;
        last_ = now + sleep;
        return sleep;
    }

private:
    double period_ = 1.0 / 60;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace pinfall
