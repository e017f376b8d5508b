#pragma once

#include <string>
#include <vector>

#include "game/data/PlankShapeData.h"
#include "game/data/StageData.h"
#include "solver/StageModel.h"

namespace pinfall::solver {

struct SolveResult {
    bool solvable = false;
    // The moves that clear the stage, in order (empty when the stage starts clear).
    std::vector<Move> moves;
    // Why there is no solution: a stage the model cannot read, a board that is not stable at the start,
    // no safe sequence of moves, or the state limit.
    std::string reason;
    long statesExplored = 0;
    // Distinct base holes the solution uses: those with a screw at the start plus every target.
    int holesUsed = 0;
};

struct SolveOptions {
    // Breadth-first search for a shortest solution; otherwise a best-first search that goes for planks
    // with few screws left, much faster on big boards.
    bool shortest = false;
};

// Solves one stage in the cautious model: every move of the answer has a certain outcome.
SolveResult SolveStage(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings = {}, SolveOptions options = {});

// Plays the stage without thinking: always the screw holding the frontmost plank (ties by hole order) that
// has a safe move, to the first hole it can go to. True when that clears the board.
bool NaivePlayerClears(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings = {}, int maxMoves = 200);

}  // namespace pinfall::solver
