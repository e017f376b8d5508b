#pragma once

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

    bool Valid() const { return invalidStageIndex < 0; }
};

LevelCheckResult CheckLevel(const LevelData& level, const PlankShapeDatabase& shapes,
                            const SolverSettings& settings = {});

// Writes the check's findings into the level's authoring fields.
void FillAuthoringFields(LevelData& level, const LevelCheckResult& check);

}  // namespace pinfall::solver
