#pragma once
// One level file through the content loader, as the fuzz target fuzz_level_file and the replay test
// tests/game/data/FuzzReplayTest.cpp run it. A file the loader accepts must also come back unchanged
// through the writer: LevelDataToJson and a second read give the same level.
#include <string>
#include <string_view>

#include "game/data/ContentLoader.h"

namespace pinfall::fuzz {

struct LevelFileOutcome {
    bool loaded = false;    // ReadLevelData returned a level
    std::string error;      // else the ContentError's message
    bool roundTrip = true;  // a loaded level reads back the same from what the writer wrote
};

// Anything but a ContentError leaves this function: the fuzzer counts it as a crash.
inline LevelFileOutcome RunLevelFile(std::string_view text) {
    LevelFileOutcome outcome;
    LevelData level;
    try {
        level = ReadLevelData(text, "fuzz/level.json");
    } catch (const ContentError& error) {
        outcome.error = error.what();
        return outcome;
    }
    outcome.loaded = true;
    const std::string written = LevelDataToJson(level).dump();
    outcome.roundTrip = ReadLevelData(written, "fuzz/level-written.json") == level;
    return outcome;
}

}  // namespace pinfall::fuzz
