#pragma once
// The host's scripted taps (--tap NAME@SECONDS): once SECONDS of game time have passed, the centre of
// the UI element named NAME that the player sees is tapped through the engine's input, as a finger
// would. Demos and checks reach any page this way without a bot (the gear, then a button of the
// settings page, say). A tap whose element is not on screen at its time fails the run. The name
// "[Back]" presses the phone's back button (Escape) instead.
#include <string>
#include <vector>

namespace pinfall {

class Engine;

struct HostTap {
    std::string name;
    double seconds = 0;
};

// "Settings Button@1.5" → {"Settings Button", 1.5}. False for text without "@", an empty name or a
// time that is not a number of 0 or more.
bool ParseHostTap(const std::string& text, HostTap& out);

class HostTaps {
public:
    static constexpr const char* BACK_BUTTON = "[Back]";

    explicit HostTaps(std::vector<HostTap> taps);

    // Feeds the taps that are due before the frame that starts at gameSeconds.
    void BeforeFrame(Engine& engine, double gameSeconds);
    bool Failed() const { return failed_; }
    bool Done() const { return next_ >= taps_.size(); }

private:
    std::vector<HostTap> taps_;
    size_t next_ = 0;
    bool failed_ = false;
};

}  // namespace pinfall
