#pragma once
// Holds a windowed game loop to the display's rate. Each frame gets a deadline one period after
// the last; the loop sleeps until it. A frame that overran is not made up for by a burst of short
// ones: the next deadline counts from now. Even with vsync on this costs nothing (the present has
// already waited), and it catches drivers that claim vsync but return at once (a virtual display,
// a software GL). Seconds on any steady clock.
#include <algorithm>

namespace pinfall {

class FramePacer {
public:
    explicit FramePacer(double refreshHz = 60) { SetRate(refreshHz); }

    // A rate of 0 or less (unknown) means 60 Hz.
    void SetRate(double refreshHz) { period_ = 1.0 / (refreshHz > 0 ? refreshHz : 60.0); }
    double period() const { return period_; }
    // The loop starts at `now` (otherwise the first frame's end counts as its start).
    void Start(double now) {
        started_ = true;
        next_ = now;
    }

    // Called when a frame's work (and present) is done, at `now`: how long to sleep before the next
    // frame starts.
    double SleepAfterFrame(double now) {
        if (!started_) {
            started_ = true;
            next_ = now;
        }
        next_ += period_;
        if (next_ < now) next_ = now;  // fell behind: no catching up
        return std::max(0.0, next_ - now);
    }

private:
    double period_ = 1.0 / 60;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace pinfall
