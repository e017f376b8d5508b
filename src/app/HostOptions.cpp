/*
 * Turns the command line and the environment into a HostOptions. ParseHostOptions declares the
 * options, most of which write straight into the caller's struct, then parses, and after that
 * checks what a single option's validator does not: texts with a form of their own, empty names, a
 * readable font and options that need --autoplay. Both kinds of failure are thrown as CLI11 errors
 * and end in one handler, which turns them into an exit code. The default data folder is filled in
 * last.
 */
#include "app/HostOptions.h"

#include "app/AutoPlayer.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pinfall {

// An unset, empty or relative variable is passed over; an empty one fails because its first
// character is the terminating zero. With XDG_DATA_HOME=data and HOME=/home/me the result is
// /home/me/.local/share/pinfall. The folder is named here, not created.
std::string DefaultDataDir() {
    // Relative values of XDG_DATA_HOME are to be ignored, as for HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "pinfall").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (std::filesystem::path(home) / ".local/share/pinfall").string();
    return {};
}

namespace {
// "540x960" → 540, 960; sizes from 64 to 8192 pixels.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    // The split is at the first x, so "540x960x2" leaves "960x2" for the height and fails the
    // digit test. Text with nothing before or after the x is refused at once.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& v) {
        // At most five digits reach std::stoi, so it cannot overflow; signs, spaces and points are
        // refused as non-digits.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoi(s);
        return v >= 64 && v <= 8192;
    };
    // The height is read after the width has passed, so a false result can leave w changed and h
    // untouched.
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}
}  // namespace

int ParseHostOptions(int argc, char** argv, HostOptions& o) {
    CLI::App app{"Pinfall, the desktop host"};
    std::string window;
    // Option handles are kept where the checks after parsing need count(), which tells an option
    // given with an empty value from one not given.
    CLI::Option* dataDir =
        app.add_option("--data-dir", o.dataDir, "Folder for saves and preferences (created if missing)");
    app.add_option("--content-dir", o.contentDir, "Folder of the game's content files")
        ->capture_default_str();
    app.add_option("--window", window, "Window size in pixels, WxH (default 540x960)");
    app.add_flag("--headless", o.headless, "No window: fixed 1/60 s frames as fast as possible");
    // In CLI11 an empty result means accepted, and other text is the error. strtod has to use up
    // the whole text, so "10s" fails at the s; "inf" is stopped by isfinite and "nan" by v > 0.
    const CLI::Validator positive(
        [](std::string& s) {
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            return end != s.c_str() && *end == 0 && v > 0 && std::isfinite(v)
                       ? std::string()
                       : "expected a finite number above 0, got " + s;
        },
        "> 0");
    // Zero, which stands for no limit in HostOptions, cannot be typed here or for --seconds:
    // leaving the option out is the way to get it.
    app.add_option("--frames", o.frames, "Run this many frames, then exit")->check(positive);
    app.add_option("--seconds", o.seconds, "Run this much game time, then exit")->check(positive);
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame on exit");
    CLI::Option* record =
        app.add_option("--record", o.record,
                       "Record the session (inputs, frame steps, seeds, clock readings) into this file; "
                       "prints the final state hash");
    CLI::Option* replay = app.add_option(
        "--replay", o.replay, "Play a recorded session back headless and compare its final state hash");
    app.add_option("--dump-state", o.dumpState, "Write a JSON document of the game's state on exit");
    CLI::Option* font = app.add_option("--font", o.fontPath, "Font file for all text")->capture_default_str();
    app.add_option("--scene", o.scene, "Start in this scene");
    app.add_flag("--verbose", o.verbose, "Print debug lines and frame timings");
    app.add_option("--package", o.package, "Package name of the simulated app (its suffix picks the store)")
        ->capture_default_str();
    // The accepted values of --platform, --login, --ads and --lang are listed again in
    // CheckOptions of SessionRecording.cpp. A value added here alone would make recordings that
    // are refused on loading.
    app.add_option("--platform", o.platform, "android or desktop")
        ->check(CLI::IsMember({"android", "desktop"}));
    app.add_option("--login", o.login, "Channel login outcome: ok, fail-once or fail")
        ->check(CLI::IsMember({"ok", "fail-once", "fail"}));
    app.add_option("--ads", o.ads,
                   "Advert outcome: ask (a panel; interstitials paced as a store paces them), ask-unpaced, "
                   "watch, skip or no-fill")
        ->check(CLI::IsMember({"ask", "ask-unpaced", "watch", "skip", "no-fill"}));
    app.add_option("--bridge", o.bridge,
                   "The Android side: simulated (default) or jvm (its Java classes in a JVM, over JNI)")
        ->check(CLI::IsMember({"simulated", "jvm"}));
    app.add_option("--skin", o.skin,
                   "Unlock and select this board skin at start (an id of content/skins/board_skins.json)");
    app.add_option("--lang", o.lang,
                   "Language of the texts for this run: zh-Hans or en (default: the stored "
                   "choice, else the system's)")
        ->check(CLI::IsMember({"zh-Hans", "en"}));
    app.add_flag("--infinite-levels", o.infiniteLevels, "Keep going past the last authored level");
    // Held as text because the one value fills both levelsFirst and levelsLast; when it stays
    // empty, both keep their default.
    std::string levels;
    app.add_flag("--autoplay", o.autoplay, "A bot plays the levels of --levels through taps, then exits");
    CLI::Option* levelsOption = app.add_option(
        "--levels", levels, "Levels for --autoplay: A-B or N, displayed numbers from 1 (default 1)");
    // A NaN passes a range check (every comparison with it is false), so the number is tested itself.
    const CLI::Validator probability(
        [](std::string& s) {
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            return end != s.c_str() && *end == 0 && v >= 0 && v <= 1
                       ? std::string()
                       : "expected a number from 0 to 1, got " + s;
        },
        "0..1");
    CLI::Option* chaos = app.add_option("--chaos", o.chaos,
                                        "For --autoplay: chance of a restless action before each move (0..1)")
                             ->check(probability);
    // Gathered as text and turned into HostTap values after parsing, in the order given; HostTaps
    // sorts them by time.
    std::vector<std::string> taps;
    app.add_option("--tap", taps,
                   "Tap the UI element of this name on screen once this much game time has passed: "
                   "NAME@SECONDS (repeatable), e.g. \"Settings Button@1.5\"");
    CLI::Option* boostersOption =
        app.add_option(
               "--boosters", o.boosters,
               "For --autoplay: chance of using a booster before each move, buying one with coins when "
               "none is left (0..1)")
            ->check(probability);
    // The checks below throw inside the same try as app.parse, so a bad value found here is
    // reported and ends the run just like one that CLI11 finds.
    try {
        app.parse(argc, argv);
        for (const std::string& t : taps) {
            HostTap tap;
            if (!ParseHostTap(t, tap))
                throw CLI::ValidationError("--tap", "expected NAME@SECONDS, got \"" + t + "\"");
            o.taps.push_back(tap);
        }
        // Without this, an empty --data-dir would fall through to the default folder further down
        // and the run would use the saves there.
        if (dataDir->count() > 0 && o.dataDir.empty())
            throw CLI::ValidationError("--data-dir", "expected a folder, got an empty name");
        if (record->count() > 0 && o.record.empty())
            throw CLI::ValidationError("--record", "expected a file, got an empty name");
        if (replay->count() > 0 && o.replay.empty())
            throw CLI::ValidationError("--replay", "expected a file, got an empty name");
        // A font named on the command line is checked, the default one is not. Opening a folder as
        // a stream can succeed, so the folder test is needed as well.
        if (font->count() > 0) {
            std::ifstream file(o.fontPath, std::ios::binary);
            std::error_code ec;
            if (!file || std::filesystem::is_directory(o.fontPath, ec))
                throw CLI::ValidationError("--font", "cannot read the font file \"" + o.fontPath + "\"");
        }
        // The test is on count(), not on the value, so "--chaos 0" without --autoplay is refused
        // too.
        for (CLI::Option* option : {levelsOption, chaos, boostersOption})
            if (!o.autoplay && option->count() > 0)
                throw CLI::ValidationError(option->get_name(), "needs --autoplay");
        if (!window.empty() && !ParseWindowSize(window, o.width, o.height))
            throw CLI::ValidationError("--window",
                                       "expected WxH with sizes from 64 to 8192, got \"" + window + "\"");
        if (!levels.empty()) {
            // Parsed into a local and copied once it is good, so o does not end up with half a
            // range.
            AutoPlayRange range;
            if (!ParseLevelRange(levels, range))
                throw CLI::ValidationError("--levels",
                                           "expected A-B with 1 <= A <= B, got \"" + levels + "\"");
            o.levelsFirst = range.first;
            o.levelsLast = range.last;
        }
    } catch (const CLI::ParseError& e) {
        // --help comes this way too: CLI11 throws for it, and exit prints the help and returns 0.
        // For an error it prints the message and returns a non-zero code.
        return app.exit(e);
    }
    // Can still leave the folder empty, when neither environment variable holds an absolute path.
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return -1;
}

}  // namespace pinfall
