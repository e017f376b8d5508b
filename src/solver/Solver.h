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
    // Screws holding a plank at the start: no solution is shorter than this.
    int lowerBound = 0;
};

struct SolveOptions {
    // A* search for a shortest solution (every screw that holds a plank moves at least once, which
    // bounds the moves still needed from below); otherwise a greedy best-first search that first tries
    // moving only screws that hold planks, much faster on big boards.
    bool shortest = false;
};

// Solves one stage in the cautious model: every move of the answer has a certain outcome.
SolveResult SolveStage(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings = {}, SolveOptions options = {});

// Plays the stage without thinking: always the screw holding the frontmost plank (ties by hole order) that
// has a safe move, to the first hole it can go to. True when that clears the board.
bool NaivePlayerClears(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings = {}, int maxMoves = 200);

// How hard a stage is, measured in the model.
struct StageDifficulty {
    // Length of the shortest solution; when the search hits its limit, of the shortest one found.
    int minMoves = 0;
    bool minimumProven = false;
    // Moves the model takes from the starting board (certain outcome).
    int safeFirstMoves = 0;
    // Share of careless playouts that do not clear the board: each move takes a random screw that holds
    // a plank to a random free hole, trying up to 60 such pairs for one the model calls safe (then loose
    // screws the same way); a playout is stuck when no try works or the board is not clear after twice
    // the minimum plus ten moves.
    double stuckShare = 0;
    // minMoves x (1 + 2 x stuckShare) x (1 + 1 / safeFirstMoves): long, treacherous boards with few
    // ways in score high.
    double score = 0;
};

// Measures a solvable stage; `playouts` careless games are drawn from `seed`. `solved`, when given, is
// SolveStage's answer for the stage, so it is not searched for again.
StageDifficulty MeasureStage(const StageData& stage, const PlankShapeDatabase& shapes,
                             const SolverSettings& settings = {}, int playouts = 40, unsigned seed = 1,
                             const SolveResult* solved = nullptr);

}  // namespace pinfall::solver
