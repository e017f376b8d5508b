#include "solver/LevelCheck.h"

namespace pinfall::solver {

LevelCheckResult CheckLevel(const LevelData& level, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings) {
    LevelCheckResult check;
    for (std::size_t i = 0; i < level.stages.size(); ++i) {
        const StageData& stage = level.stages[i];
        check.presentHolesCount += static_cast<int>(stage.holePositions.size());
        SolveResult result = SolveStage(stage, shapes, settings);
        if (result.solvable) {
            check.requiredHolesCount += result.holesUsed;
        } else if (check.invalidStageIndex < 0) {
            check.invalidStageIndex = static_cast<int>(i);
        }
        check.stages.push_back(std::move(result));
    }
    return check;
}

void FillAuthoringFields(LevelData& level, const LevelCheckResult& check) {
    level.invalidStageIndex = check.invalidStageIndex;
    level.presentHolesCount = check.presentHolesCount;
    level.requiredHolesCount = check.requiredHolesCount;
}

}  // namespace pinfall::solver
