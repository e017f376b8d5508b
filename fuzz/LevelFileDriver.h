#pragma once
// One level file through the content loader, as the fuzz target fuzz_level_file and the replay test
// tests/game/data/LevelFileFuzzTest.cpp run it. A file the loader accepts must also come back unchanged
// through the writer (LevelDataToJson and a second read give the same level), and is then checked
// against the shipped plank shapes and solved, stage by stage, as levelgen check does (with a small
// search limit, so every input runs quickly).
#include <string>
#include <string_view>

#include "game/data/ContentLoader.h"
#include "solver/LevelCheck.h"

namespace pinfall::fuzz {

struct LevelFileOutcome {
    bool loaded = false;       // ReadLevelData returned a level
    std::string error;         // else the ContentError's message
    bool roundTrip = true;     // a loaded level reads back the same from what the writer wrote
    bool shapesKnown = false;  // every plank type has a shipped shape (the level was then solved)
    bool solved = false;       // every stage has a solution within the search limit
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

    static const PlankShapeDatabase shapes =
        LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    try {
        CheckPlankTypesHaveShapes(level, shapes, "fuzz/level.json");
    } catch (const ContentError& error) {
        outcome.error = error.what();
        return outcome;
    }
    outcome.shapesKnown = true;
    solver::SolverSettings settings;
    settings.stateCap = 2000;
    outcome.solved = solver::CheckLevel(level, shapes, settings, true, settings.stateCap).Valid();
    return outcome;
}

}  // namespace pinfall::fuzz
