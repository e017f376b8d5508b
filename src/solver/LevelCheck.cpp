/*
 * Solves a level's stages one by one, optionally measures how hard each solved one is, and folds
 * the answers into level totals that can be written back to the level's authoring fields. A
 * stage's check depends only on its arguments, so stages can be checked separately and combined
 * afterwards. Combining takes each stage's position in the vector as its index, so the level's
 * order must be kept.
 */
#include "solver/LevelCheck.h"

#include <cmath>

namespace pinfall::solver {

namespace {

// Three decimals are plenty for a measure and keep the files readable.
float Rounded(double value) {
    return static_cast<float>(std::round(value * 1000) / 1000);
}

}  // namespace

StageCheckResult CheckStage(const StageData& stage, int index, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings, bool measure, long proofBudget) {
    StageCheckResult check;
    check.holes = static_cast<int>(stage.holePositions.size());
    check.solve = SolveStage(stage, shapes, settings);
    if (check.solve.solvable && measure) {
        // Handing over the solve just made spares MeasureStage a second one.
        const StageDifficulty d = MeasureStage(stage, shapes, settings, static_cast<unsigned>(index + 1),
                                               &check.solve, proofBudget);
        // Filled by position, so the order here must follow the fields of StageDifficultyData.
        check.difficulty =
            StageDifficultyData{d.minimumProven, d.minMoves,       d.bestMoves,     d.lowerBound,
                                d.screws,        d.parkingMoves,   d.planningDepth, Rounded(d.deadEndShare),
                                d.freeHoles,     d.safeFirstMoves, Rounded(d.score)};
        check.score = d.score;
    }
    return check;
}

LevelCheckResult CombineStageChecks(std::vector<StageCheckResult> stages) {
    LevelCheckResult check;
    double score = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        StageCheckResult& stage = stages[i];
        check.presentHolesCount += stage.holes;
        if (stage.solve.solvable) {
            check.requiredHolesCount += stage.solve.holesUsed;
            if (stage.difficulty) {
                // Unsolved or unmeasured stages add no entry, so positions in this list can differ
                // from stage indexes.
                check.difficulty.stages.push_back(*stage.difficulty);
                score += stage.score;
            }
        } else if (check.invalidStageIndex < 0) {
            // Set only while still negative, so the first failing stage stays: with stages 1 and 3
            // unsolved it ends as 1.
            check.invalidStageIndex = static_cast<int>(i);
        }
        // Moved last, since the lines above still read the solve.
        check.stages.push_back(std::move(stage.solve));
    }
    // Rounding only the sum keeps small parts: three scores of 0.0004 give 0.001, not 0.
    check.difficulty.score = Rounded(score);
    return check;
}

LevelCheckResult CheckLevel(const LevelData& level, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings, bool measure, long proofBudget) {
    std::vector<StageCheckResult> stages;
    for (std::size_t i = 0; i < level.stages.size(); ++i)
        stages.push_back(
            CheckStage(level.stages[i], static_cast<int>(i), shapes, settings, measure, proofBudget));
    return CombineStageChecks(std::move(stages));
}

void FillAuthoringFields(LevelData& level, const LevelCheckResult& check) {
    level.invalidStageIndex = check.invalidStageIndex;
    level.presentHolesCount = check.presentHolesCount;
    level.requiredHolesCount = check.requiredHolesCount;
    level.difficulty = check.difficulty;
}

}  // namespace pinfall::solver
