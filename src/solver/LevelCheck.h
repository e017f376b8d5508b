#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/data/LevelData.h"
#include "game/data/PlankShapeData.h"
#include "solver/Solver.h"

namespace pinfall::solver {

// What the level checker found out about one level.
struct LevelCheckResult {
    std::vector<SolveResult> stages;
    // Index of the first stage without a safe solution, -1 when every stage has one.
    int invalidStageIndex = -1;
    // Base holes of all stages together.
    int presentHolesCount = 0;
    // Base holes the found solutions use (start holes and targets), all stages together.
    int requiredHolesCount = 0;
    // How hard each solvable stage is, and the level's score (the sum over its stages).
    LevelDifficultyData difficulty;

    bool Valid() const { return invalidStageIndex < 0; }
};

// What the checker found out about one stage: its answer, its base holes and, when measured, how
// hard it is.
struct StageCheckResult {
    SolveResult solve;
    int holes = 0;
    std::optional<StageDifficultyData> difficulty;
    double score = 0;  // unrounded, for the level's sum
};

// Solves one stage (stage `index` of its level, which seeds the measures) and measures it as CheckLevel
// does; CombineStageChecks puts a level's stages together in order. The checker runs stages in parallel
// this way.
StageCheckResult CheckStage(const StageData& stage, int index, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings = {}, bool measure = true,
                            long proofBudget = 400000);
LevelCheckResult CombineStageChecks(std::vector<StageCheckResult> stages);

// Solves every stage; with `measure`, also measures how hard each one is (MeasureStage with
// `proofBudget` states for the proof of the minimum, seeded by the stage's index so a check gives the
// same figures every time).
LevelCheckResult CheckLevel(const LevelData& level, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings = {}, bool measure = true,
                            long proofBudget = 400000);

// Writes the check's findings into the level's authoring fields.
void FillAuthoringFields(LevelData& level, const LevelCheckResult& check);

}  // namespace pinfall::solver
