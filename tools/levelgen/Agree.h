#pragma once
// levelgen agree: every stage of a level folder built in the real game (its skins, colliders and
// physics, headless) and in the stage model, and the moves each accepts compared, at the start and
// after a few moves played in both with the physics settled in between.
#include <filesystem>
#include <iosfwd>

namespace pinfall::levelgen {

struct AgreeOptions {
    // Moves played into each stage after the first comparison (each compared again once settled).
    int movesPerStage = 3;
    // Check every n-th stage only (1: all of them).
    int every = 1;
};

// Prints one line per stage that differs, naming the first move and hole where the two part, then
// "agreed on N of M stages". Returns 0 when every checked stage agrees, 1 otherwise.
// The model takes its plank shapes from `shapesFile`, or when empty from the content folder of the level
// folder (<content>/levels beside <content>/skins), as the game's skins do.
int Agree(const std::filesystem::path& levelDir, const std::filesystem::path& shapesFile,
          const AgreeOptions& options, std::ostream& out);

}  // namespace pinfall::levelgen
