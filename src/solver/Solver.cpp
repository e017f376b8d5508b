#include "solver/Solver.h"

#include <algorithm>
#include <deque>
#include <queue>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

namespace pinfall::solver {

namespace {

struct Visit {
    std::string parent;
    Move move;
    int depth = 0;
};

// Screws still holding planks: the number of moves needed is at least the largest count on one plank, and
// usually near the total.
int RemainingPins(StageModel& model, const StageModel::State& state) {
    int pins = 0;
    for (int b = 0; b < model.HoleCount(); ++b) {
        if (model.IsOccupied(state, b) && model.TopPinnedLayer(state, b) >= 0) ++pins;
    }
    int planks = 0;
    for (std::uint8_t pose : state.poses) planks += pose != StageModel::GONE;
    return pins + planks;
}

SolveResult Finish(StageModel& model, const StageModel::State& start,
                   const std::unordered_map<std::string, Visit>& visits, const std::string& goalKey) {
    SolveResult result;
    result.solvable = true;
    result.statesExplored = static_cast<long>(visits.size());
    for (std::string key = goalKey;;) {
        const Visit& visit = visits.at(key);
        if (visit.move.from < 0) break;
        result.moves.push_back(visit.move);
        key = visit.parent;
    }
    std::reverse(result.moves.begin(), result.moves.end());
    std::set<int> used;
    for (int b = 0; b < model.HoleCount(); ++b) {
        if (model.IsOccupied(start, b)) used.insert(b);
    }
    for (const Move& move : result.moves) used.insert(move.to);
    result.holesUsed = static_cast<int>(used.size());
    return result;
}

}  // namespace

SolveResult SolveStage(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings, SolveOptions options) {
    SolveResult result;
    auto model = StageModel::Build(stage, shapes, settings, result.reason);
    if (!model) return result;
    auto start = model->InitialState(result.reason);
    if (!start) return result;

    std::unordered_map<std::string, Visit> visits;
    const std::string startKey = model->Key(*start);
    visits.emplace(startKey, Visit{"", {}, 0});
    if (model->IsCleared(*start)) return Finish(*model, *start, visits, startKey);

    // Open states with their priority; the counter keeps the order stable among equals.
    using Entry = std::tuple<int, long, std::string>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::unordered_map<std::string, StageModel::State> states;
    states.emplace(startKey, *start);
    long counter = 0;
    open.push({0, counter++, startKey});
    while (!open.empty()) {
        const std::string key = std::get<2>(open.top());
        open.pop();
        const StageModel::State state = states.at(key);
        states.erase(key);
        const int depth = visits.at(key).depth;
        for (auto& [move, next] : model->Successors(state)) {
            std::string nextKey = model->Key(next);
            if (visits.count(nextKey)) continue;
            visits.emplace(nextKey, Visit{key, move, depth + 1});
            if (model->IsCleared(next)) return Finish(*model, *start, visits, nextKey);
            if (static_cast<long>(visits.size()) >= settings.stateCap) {
                result.statesExplored = static_cast<long>(visits.size());
                result.reason = fmt::format("gave up after {} states", visits.size());
                return result;
            }
            const int priority = options.shortest ? depth + 1 : depth + 1 + 20 * RemainingPins(*model, next);
            open.push({priority, counter++, nextKey});
            states.emplace(std::move(nextKey), std::move(next));
        }
    }
    result.statesExplored = static_cast<long>(visits.size());
    result.reason = fmt::format("no safe sequence of moves clears the board ({} states)", visits.size());
    return result;
}

bool NaivePlayerClears(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings, int maxMoves) {
    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    if (!model) return false;
    auto state = model->InitialState(error);
    if (!state) return false;
    std::unordered_set<std::string> seen{model->Key(*state)};
    for (int step = 0; step < maxMoves; ++step) {
        if (model->IsCleared(*state)) return true;
        auto moves = model->Successors(*state);
        if (moves.empty()) return false;
        // Successors come in screw-hole then target-hole order, so the first move of the chosen screw goes
        // to its first hole.
        auto best = moves.begin();
        int bestLayer = model->TopPinnedLayer(*state, best->first.from);
        for (auto it = moves.begin(); it != moves.end(); ++it) {
            const int layer = model->TopPinnedLayer(*state, it->first.from);
            if (layer > bestLayer) {
                best = it;
                bestLayer = layer;
            }
        }
        state = std::move(best->second);
        if (!seen.insert(model->Key(*state)).second) return false;
    }
    return model->IsCleared(*state);
}

}  // namespace pinfall::solver
