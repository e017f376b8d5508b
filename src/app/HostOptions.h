#pragma once
// Command-line options of the desktop host, which stands in for the phone the game runs on.
#include <string>
#include <vector>

#include "app/HostTaps.h"

namespace pinfall {

struct HostOptions {
    std::string dataDir;  // saves and preferences; filled with the default when not given
    std::string contentDir = PINFALL_CONTENT_DIR;
    std::string fontPath = PINFALL_DEFAULT_FONT;
    std::string screenshot;  // PNG of the last frame, written on exit
    std::string record;      // a recorded session of this run, written on exit
    std::string replay;      // a recorded session to play back headless instead of a run of its own
    std::string dumpState;   // JSON of the game's state (GameStateDump), written on exit
    std::string scene;       // first scene instead of the game's own
    int width = 540, height = 960;
    bool headless = false;
    bool verbose = false;
    // The simulated phone: package name (its suffix picks the app store), platform, login and
    // advert outcomes.
    std::string package = "com.nuvix.ovrel";
    std::string platform = "android";
    std::string login = "ok";
    std::string ads = "ask";
    // The Android side: "simulated" (C++) or "jvm" (the game's Java classes in a JVM, over JNI).
    std::string bridge = "simulated";
    bool infiniteLevels = false;  // endless levels past the authored ones (soak runs)
    long long frames = 0;         // 0: no limit
    double seconds = 0;           // 0: no limit
    // The bot plays levels levelsFirst..levelsLast (displayed numbers, from 1) and exits.
    bool autoplay = false;
    int levelsFirst = 1, levelsLast = 1;
    double chaos = 0;     // probability of a restless action before each of the bot's moves
    double boosters = 0;  // probability of a booster use before each of the bot's moves
    std::string lang;     // "zh-Hans" or "en": the texts' language for this run; empty: stored or device's
    std::vector<HostTap> taps;  // --tap NAME@SECONDS, in the order of their times
    std::string skin;           // a board skin id: unlocked and selected at start (screenshots, demos)
};

// Parses argv. Returns -1 to go on, or the exit code (0 after --help, non-zero for bad options).
int ParseHostOptions(int argc, char** argv, HostOptions& out);

// $XDG_DATA_HOME/pinfall, else ~/.local/share/pinfall; empty when neither can be found.
std::string DefaultDataDir();

}  // namespace pinfall
