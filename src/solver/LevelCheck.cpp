/*
 * Runs the solver over a level's stages in order and gathers the results into one record.
 * CheckLevel leaves the level itself untouched; FillAuthoringFields copies the totals into it
 * afterwards. Stages without a solution add to the present holes but not to the required ones.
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

LevelCheckResult CheckLevel(const LevelData& level, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings, bool measure) {
    LevelCheckResult check;
    double score = 0;
    for (std::size_t i = 0; i < level.stages.size(); ++i) {
        const StageData& stage = level.stages[i];
        check.presentHolesCount += static_cast<int>(stage.holePositions.size());
        SolveResult result = SolveStage(stage, shapes, settings);
        if (result.solvable) {
            check.requiredHolesCount += result.holesUsed;
            if (measure) {
                // Handing over the result saves solving the stage again.
                const StageDifficulty d =
                    MeasureStage(stage, shapes, settings, 40, static_cast<unsigned>(i + 1), &result);
                // Unsolved stages get no entry, so positions here can lag behind stage indices.
                check.difficulty.stages.push_back(
                    {d.minMoves, d.safeFirstMoves, Rounded(d.stuckShare), Rounded(d.score)});
                // Sums the unrounded score, so rounding errors don't add up.
                score += d.score;
            }
        } else if (check.invalidStageIndex < 0) {
            check.invalidStageIndex = static_cast<int>(i);
        }
        // Moved last, because the steps above still read it.
        check.stages.push_back(std::move(result));
    }
    check.difficulty.score = Rounded(score);
    return check;
}

void FillAuthoringFields(LevelData& level, const LevelCheckResult& check) {
    level.invalidStageIndex = check.invalidStageIndex;
    level.presentHolesCount = check.presentHolesCount;
    level.requiredHolesCount = check.requiredHolesCount;
    level.difficulty = check.difficulty;
}

}  // namespace pinfall::solver
