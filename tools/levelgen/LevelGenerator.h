#pragma once

#include <optional>
#include <random>
#include <vector>

#include "game/data/LevelData.h"
#include "game/data/PlankShapeData.h"
#include "solver/LevelCheck.h"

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
    // Layered levels: the checker's findings on each stage kept (CheckStage within the generator's
    // proof budget), so the level need not be checked again; `levelgen check` may sample other dead
    // ends on the way to the same proven minimum.
    std::vector<solver::StageCheckResult> checks;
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

// How a layered board (levels 21 on) is laid: planks forwards, across each other on `layers` layers,
// with only their screws' holes and `freeHoles` more, `hiddenHoles` of them under planks, and
// `looseScrews` screws that hold nothing but stand below a plank (each must move out of its way).
struct LayeredRecipe {
    int planks = 6;
    int layers = 3;
    int freeHoles = 3;
    int hiddenHoles = 1;
    int looseScrews = 0;
    // Free holes laid on top of `freeHoles`; the generator then takes out what the board can do
    // without (Tighten).
    int extraHoles = 10;
    std::vector<std::pair<PlankType, int>> types;
    double uprightChance = 0.6;
    // Share of straight planks turned so that two holes an integer step of the grid apart sit on it.
    double slantChance = 0;
    // Planks drawn per plank laid; the one lying across most of the board stays: each plank of another
    // layer it lies across weighs `overlapWeight`, each screw it shares with one 1.
    int choices = 6;
    int overlapWeight = 2;
};

// Levels from this index (0-based) on are layered boards, chosen against TargetScore; the ones before
// are made by hand.
constexpr int FIRST_LAYERED = 20;

// The score level `index` (0-based) aims at, the sum over its stages (README "Difficulty curve"):
// for level number n, 24 x (50 / 24)^((n - 21) / 79) up to level 100 (24 at 21, 50 at 100), then
// 50 x 1.3^((n - 100) / 100) (65 at 200, 110 at 400, 143 at 500); 0.65 of that on a breather.
double TargetScore(int index);
// Every tenth level from level 16 on (16, 26, ...) is a breather.
bool IsBreather(int index);
// The layered recipe of stage `stage` of `stageCount` on level `index`, with about `planks` planks.
LayeredRecipe LayeredRecipeFor(int index, int planks, std::mt19937& rng);

// The recipe of stage `stage` of `stageCount` on level `index` (0-based).
StageRecipe RecipeFor(int index, int stage, int stageCount, std::mt19937& rng);
int StageCountFor(int index);

// One stage from `recipe`; nothing when the recipe cannot be met.
std::optional<StageData> GenerateStage(const StageRecipe& recipe, const PlankShapeDatabase& shapes,
                                       std::mt19937& rng, GeneratorStats& stats);

// One layered board from `recipe`, standing still at the start; nothing when the recipe cannot be met.
// Whether it can be cleared is for the solver to say.
std::optional<StageData> LayStage(const LayeredRecipe& recipe, const PlankShapeDatabase& shapes,
                                  std::mt19937& rng);

// Level `index` (0-based) for a run with `seed`; the same pair always gives the same level.
LevelData GenerateLevel(int index, unsigned seed, const PlankShapeDatabase& shapes, GeneratorStats& stats);

// The first level, made by hand for the first-level tutorial: its screw starts in the second base hole and
// goes to the free first one.
LevelData TutorialLevel();

}  // namespace pinfall::levelgen
