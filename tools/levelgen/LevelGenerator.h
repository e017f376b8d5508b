#pragma once

#include <optional>
#include <random>
#include <vector>

#include "game/data/LevelData.h"
#include "game/data/PlankShapeData.h"

namespace pinfall::levelgen {

// Builds the shipped levels from their solutions. Boards sit on a grid of base holes one unit apart (8
// columns by 10 rows over the 8.4 x 10 board centred at (0, 0.6)). A stage starts as the cleared board and
// grows backwards: each step puts back the plank a player removes first, with its screws, and the moves
// that take it off again, so the board always has the solution it was built from. Every step is checked
// in the solver's board model; the finished stage is solved once more by the solver on its own.
struct GeneratorStats {
    int stages = 0;
    // Planks proposed, proposals that reached the board model, and stages started over.
    long proposals = 0;
    long modelChecks = 0;
    int restarts = 0;
    // Companion planks put in (on boards that were kept or not).
    long companions = 0;
    // Boards given up: too few planks went in, or the finished board failed its own solution.
    int shortBoards = 0;
    int brokenBoards = 0;
    // CPU seconds each stage took on its thread, in stage order.
    std::vector<double> stageSeconds;
};

// How a stage is built.
struct StageRecipe {
    int planks = 2;
    // Planks a board must get at least; boards get three quarters of `planks` at least in any case.
    int fewest = 0;
    int layers = 1;
    // Plank types that may appear, with weights.
    std::vector<std::pair<PlankType, int>> types;
    // Share of straight planks standing upright.
    double uprightChance = 0.5;
    // Free holes added to the solution's own: open ones, and ones under planks.
    int spareHoles = 1;
    int hiddenHoles = 0;
    // How often a new plank puts its screws into holes a later move needs, which ties planks together.
    double reuseChance = 0.5;
    // Chance of each free slot of a plank's shape to become a spare hole, where screws can be parked.
    double spareChance = 0.2;
    // Most of the planks that may be companions: planks in another layer that share two screws of a plank
    // and come off with it.
    double companionShare = 0;
};

// The recipe of stage `stage` of `stageCount` on level `index` (0-based).
StageRecipe RecipeFor(int index, int stage, int stageCount, std::mt19937& rng);
int StageCountFor(int index);

// One stage from `recipe`; nothing when the recipe cannot be met.
std::optional<StageData> GenerateStage(const StageRecipe& recipe, const PlankShapeDatabase& shapes,
                                       std::mt19937& rng, GeneratorStats& stats);

// Level `index` (0-based) for a run with `seed`; the same pair always gives the same level.
LevelData GenerateLevel(int index, unsigned seed, const PlankShapeDatabase& shapes, GeneratorStats& stats);

// The first level, made by hand for the first-level tutorial: its screw starts in the second base hole and
// goes to the free first one.
LevelData TutorialLevel();

}  // namespace pinfall::levelgen
