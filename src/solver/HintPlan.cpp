#include "solver/HintPlan.h"

#include <algorithm>
#include <deque>
#include <map>

#include "solver/Solver.h"

namespace pinfall::solver {

std::vector<Move> UncertainMoves(StageModel& model, const StageModel::State& state) {
    struct Ranked {
        Move move;
        bool pins;
        int layer;
    };
    std::vector<Ranked> ranked;
    for (int t = 0; t < model.HoleCount(); ++t) {
        if (!model.TargetLegal(state, t)) continue;
        const bool pins = model.LinedUpWithPlank(state, t);
        for (int s = 0; s < model.HoleCount(); ++s) {
            if (!model.IsOccupied(state, s) || model.Apply(state, {s, t})) continue;
            ranked.push_back({{s, t}, pins, model.TopPinnedLayer(state, s)});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.pins != b.pins) return a.pins;
        return a.layer > b.layer;
    });
    std::vector<Move> moves;
    for (const Ranked& r : ranked) moves.push_back(r.move);
    return moves;
}

HintPlan PlanHint(const StageData& stage, const PlankShapeDatabase& shapes, const SolverSettings& settings) {
    HintPlan plan;
    const SolveResult solved = SolveStage(stage, shapes, settings);
    if (solved.solvable) {
        plan.kind = solved.moves.empty() ? HintPlan::Kind::Cleared : HintPlan::Kind::Certain;
        if (!solved.moves.empty()) plan.move = solved.moves.front();
        return plan;
    }
    plan.reason = solved.reason;
    if (solved.reason.rfind("gave up", 0) == 0) return plan;  // too hard

    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    if (!model) {
        plan.reason = error;
        return plan;
    }
    auto start = model->InitialState(error);
    if (!start) {
        // A board still settling cannot be read; that proves nothing.
        plan.reason = error;
        return plan;
    }
    // Breadth first over the boards the safe moves reach. Of those with a move of uncertain outcome,
    // the one with the fewest planks left (the nearest on ties) gives the hint: the first safe move on
    // the way there, or on that board itself its best uncertain move.
    struct Node {
        StageModel::State state;
        Move first;
    };
    auto planksLeft = [](const StageModel::State& state) {
        return std::count_if(state.poses.begin(), state.poses.end(),
                             [](std::uint8_t p) { return p != StageModel::GONE; });
    };
    std::deque<Node> open;
    std::map<std::vector<std::uint64_t>, bool> seen;
    open.push_back({*start, {}});
    seen.emplace(model->Key(*start), true);
    long bestLeft = -1;
    while (!open.empty()) {
        Node node = std::move(open.front());
        open.pop_front();
        const long left = planksLeft(node.state);
        if (bestLeft < 0 || left < bestLeft) {
            const std::vector<Move> uncertain = UncertainMoves(*model, node.state);
            if (!uncertain.empty()) {
                bestLeft = left;
                plan.kind = HintPlan::Kind::Uncertain;
                plan.move = node.first.from < 0 ? uncertain.front() : node.first;
            }
        }
        for (auto& [move, next] : model->Successors(node.state)) {
            if (!seen.emplace(model->Key(next), true).second) continue;
            if (static_cast<int>(seen.size()) > settings.stateCap) {
                // What was found so far still helps; with nothing found the search tells nothing.
                if (bestLeft < 0) plan.reason = "gave up looking for a way on";
                return plan;
            }
            open.push_back({std::move(next), node.first.from < 0 ? move : node.first});
        }
    }
    if (bestLeft < 0) plan.kind = HintPlan::Kind::NoSolution;
    return plan;
}

}  // namespace pinfall::solver
