#pragma once
// What the hint shows on a board: the first move of a safe way to clear it; failing that, a move the
// game takes whose outcome the model cannot tell (the physics may go either way); and "no solution"
// only when the model has gone through every board the safe moves reach and found no move at all
// beyond them.
#include <string>
#include <vector>

#include "game/data/PlankShapeData.h"
#include "game/data/StageData.h"
#include "solver/StageModel.h"

namespace pinfall::solver {

struct HintPlan {
    enum class Kind {
        Cleared,     // nothing left to move
        Certain,     // `move` starts a safe way to clear the board
        Uncertain,   // `move` is the best the model can offer, its outcome (or the way on) not certain
        NoSolution,  // proven: no sequence of moves the game takes clears the board
        TooHard,     // the search ran out of room (or the board cannot be read) before it could tell
    };
    Kind kind = Kind::TooHard;
    Move move;
    std::string reason;
};

// settings.stateCap bounds each of the two searches (the safe solve, then the walk over the boards
// its moves reach).
HintPlan PlanHint(const StageData& stage, const PlankShapeDatabase& shapes, const SolverSettings& settings);

// The moves from `state` that the game takes but whose outcome the model cannot tell, best first: into
// a hole lined up with a plank before the others, then the screw holding the frontmost plank.
std::vector<Move> UncertainMoves(StageModel& model, const StageModel::State& state);

}  // namespace pinfall::solver
