#pragma once

#include <string>

#include "game/data/LevelData.h"
#include "game/data/PlankShapeData.h"

namespace pinfall::levelgen {

// Builds the shipped levels. Boards sit on a grid of base holes one unit apart (8 columns by 9 rows over
// the 8.4 x 10 board centred at (0, 0.6)); planks are laid on the grid with their holes on grid points,
// screws are put in, and a board is kept only when the solver clears it with safe moves and, past the
// first levels, a thoughtless player does not. Difficulty rises with the level index: more planks, more
// layers, more custom shapes and more stages.
struct GeneratorStats {
    int attempts = 0;
    int rejectedUnsolvable = 0;
    int rejectedTooEasy = 0;
};

// Level `index` (0-based) for a run with `seed`; the same pair always gives the same level.
LevelData GenerateLevel(int index, unsigned seed, const PlankShapeDatabase& shapes, GeneratorStats& stats);

// The first level, made by hand for the first-level tutorial: its screw starts in the second base hole and
// goes to the free first one.
LevelData TutorialLevel();

}  // namespace pinfall::levelgen
