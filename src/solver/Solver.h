#pragma once

#include <optional>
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

// The shortest solution of a stage, proven or bounded from below.
struct MinimumProof {
    // No solution is shorter than `moves`: the exact search ran to its end within its budget.
    bool proven = false;
    // The shortest solution known (from the proof, or the one it started from).
    std::vector<Move> moves;
    // No solution is shorter than this; equal to the length of `moves` when proven.
    int lowerBound = 0;
    long statesExplored = 0;
};

// The bound on the moves left is the screws still holding planks plus the loose screws trapped in the
// drop of a plank that can leave no other way (StageModel::TrappedScrews): admissible, as each of them
// must move, and consistent, as a move takes at most one off it. First a depth-first look (within the
// budget, at most 200,000 tried moves) for an answer as short as the bound at the start, which no
// answer beats; when that look goes through every such line of play without one, every answer has at
// least one move more. Then A* over the board model with that bound, for an answer shorter than
// `found` (a known solution). Gives up after `stateBudget` distinct states; the lower bound is then the
// smallest g + h left on the open list.
MinimumProof ProveMinimum(const StageData& stage, const PlankShapeDatabase& shapes, const SolveResult& found,
                          const SolverSettings& settings = {}, long stateBudget = 400000);

// Two parts of ProveMinimum, on a built model from `start`, each giving up after `cap` boards:
// - the fewest moves on the board with every loose screw taken off (a screw that lets go of its last
//   plank leaves the board; one may come from nowhere into a hole lined up with a plank), which no
//   answer on the real board beats; -1 when the search ran out first;
int LooseScrewFreeMinimum(StageModel& model, const StageModel::State& start, long cap);
// - an answer of one move per screw that holds a plank (on a board with no loose screw in a drop), or
//   `exhausted` when there is none.
struct OnePerScrewResult {
    std::optional<std::vector<Move>> moves;
    bool exhausted = false;
    long boards = 0;
};
OnePerScrewResult OneMovePerScrew(StageModel& model, const StageModel::State& start, long cap);

// How hard a stage is, in figures a player feels (README "Difficulty").
struct StageDifficulty {
    // The shortest solution when proven (0 otherwise); the shortest found and the proven lower bound.
    bool minimumProven = false;
    int minMoves = 0;
    int bestMoves = 0;
    int lowerBound = 0;
    // Screws that hold a plank at the start: each must move at least once.
    int screws = 0;
    // Moves beyond one per such screw that every solution needs: lowerBound - screws (with a proven
    // minimum, minMoves - screws).
    int parkingMoves = 0;
    // The fewest moves a player must look ahead to clear the stage by always taking the shortest way
    // to free one more screw (MAX_PLANNING_DEPTH + 1 when no such player of up to that depth clears it).
    int planningDepth = 0;
    // Share of the safe moves offered along the shortest solution after which no way on is found.
    double deadEndShare = 0;
    // Base holes without a screw at the start.
    int freeHoles = 0;
    // Moves the model takes from the starting board (certain outcome).
    int safeFirstMoves = 0;
    // (screws + 3 x parkingMoves) x (1 + (planningDepth - 1) / 2) x (1 + deadEndShare) x
    // (1 + 1 / (1 + freeHoles)).
    double score = 0;
};

constexpr int MAX_PLANNING_DEPTH = 3;

// The fewest moves of look-ahead (1 to MAX_PLANNING_DEPTH, or one more when none does) with which a
// player clears the stage who always plays the first move of the shortest sequence that frees one more
// screw from its planks (ties: fewest screws in planks' ways after it, then hole order), and never
// comes back to a board already seen. Each look-ahead stops after `lookBudget` states.
int PlanningDepth(const StageData& stage, const PlankShapeDatabase& shapes,
                  const SolverSettings& settings = {}, long lookBudget = 1500);

// Measures a solvable stage. `solved`, when given, is SolveStage's answer for the stage, so it is not
// searched for again; `proofBudget` is ProveMinimum's; `seed` draws the moves the dead-end share tries.
StageDifficulty MeasureStage(const StageData& stage, const PlankShapeDatabase& shapes,
                             const SolverSettings& settings = {}, unsigned seed = 1,
                             const SolveResult* solved = nullptr, long proofBudget = 400000);

}  // namespace pinfall::solver
