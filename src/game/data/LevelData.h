#pragma once

#include <vector>

#include "game/data/ContentTypes.h"
#include "game/data/PUPrice.h"
#include "game/data/StageData.h"

namespace pinfall {

// One authored level: its stages in play order and its rewards. The three counts are written by the level
// checker (tools/levelgen) and never read by the game:
// - presentHolesCount: base holes of the level, summed over its stages;
// - requiredHolesCount: over all stages, the largest number of distinct base holes one solution of that
//   stage puts a screw into (start holes included); 0 when a stage has no solution;
// - invalidStageIndex: index of the first stage the checker cannot solve, -1 when every stage is solvable.
// The checker also writes how hard the level is (`difficulty`, see StageDifficultyData).

// The level checker's measures of one stage (tools/levelgen; README "Difficulty"). `minMoves` is the
// proven shortest solution and is written only with `minimumProven`; otherwise the file holds the
// shortest solution found (`bestMoves`) and a proven lower bound (`lowerBound`).
struct StageDifficultyData {
    bool minimumProven = false;
    int minMoves = 0;
    int bestMoves = 0;
    int lowerBound = 0;
    int screws = 0;
    int parkingMoves = 0;
    int planningDepth = 0;
    float deadEndShare = 0.0f;
    int freeHoles = 0;
    int safeFirstMoves = 0;
    float score = 0.0f;

    // The shortest solution as far as known: proven, or the shortest found.
    int KnownMoves() const { return minimumProven ? minMoves : bestMoves; }

    friend bool operator==(const StageDifficultyData&, const StageDifficultyData&) = default;
};

// The measures of every stage and the level's score (the sum of its stages' scores).
struct LevelDifficultyData {
    float score = 0.0f;
    std::vector<StageDifficultyData> stages;

    friend bool operator==(const LevelDifficultyData&, const LevelDifficultyData&) = default;
};

struct LevelData {
    std::vector<StageData> stages;
    int invalidStageIndex = 0;
    int presentHolesCount = 0;
    int requiredHolesCount = 0;
    LevelDifficultyData difficulty;
    bool useInRandomizer = true;
    OptionalInt overrideLevelReward;
    std::vector<PUPrice> powerUpsReward;

    std::vector<StageData>& Stages() { return stages; }
    const std::vector<StageData>& Stages() const { return stages; }
    bool UseInRandomizer() const { return useInRandomizer; }
    OptionalInt OverrideLevelReward() const { return overrideLevelReward; }
    const std::vector<PUPrice>& PowerUpsReward() const { return powerUpsReward; }

    friend bool operator==(const LevelData&, const LevelData&) = default;
};

}  // namespace pinfall
