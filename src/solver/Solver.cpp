#include "solver/Solver.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

namespace pinfall::solver {

namespace {

using Key = std::vector<std::uint64_t>;

// Moves the depth-first search tries, and states the narrowed best-first search keeps, before the full
// search takes over.
constexpr long QUICK_TRIES = 2000;
// Moves the quick look for an answer as short as the bound may try.
constexpr long ONE_MOVE_TRIES = 200000;
// Rank of a loose screw among the depth-first search's candidates: after every screw that holds a plank.
constexpr int LOOSE_RANK = 10000;

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ULL;
        for (std::uint64_t word : key) {
            h ^= word + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ULL;
        }
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// One searched state: where it came from and how far it is from the start.
struct Node {
    int parent = -1;
    Move move;
    int depth = 0;
};

struct Search {
    std::vector<Node> nodes;
    std::vector<StageModel::State> states;  // emptied once a state has been expanded
    std::unordered_map<Key, int, KeyHash> index;
};

SolveResult Finish(StageModel& model, const StageModel::State& start, std::vector<Move> moves, long states) {
    SolveResult result;
    result.solvable = true;
    result.statesExplored = states;
    result.moves = std::move(moves);
    std::set<int> used;
    for (int b = 0; b < model.HoleCount(); ++b) {
        if (model.IsOccupied(start, b)) used.insert(b);
    }
    for (const Move& move : result.moves) used.insert(move.to);
    result.holesUsed = static_cast<int>(used.size());
    return result;
}

SolveResult Finish(StageModel& model, const StageModel::State& start, const Search& search, int goal) {
    std::vector<Move> moves;
    for (int n = goal; search.nodes[n].parent >= 0; n = search.nodes[n].parent)
        moves.push_back(search.nodes[n].move);
    std::reverse(moves.begin(), moves.end());
    return Finish(model, start, std::move(moves), static_cast<long>(search.nodes.size()));
}

int PlanksLeft(const StageModel::State& state) {
    return static_cast<int>(std::count_if(state.poses.begin(), state.poses.end(),
                                          [](std::uint8_t p) { return p != StageModel::GONE; }));
}

// A lower bound on the moves still needed: every screw that holds a plank moves, and so does every loose
// screw trapped in the drop of a plank that can leave no other way.
int MovesLeft(StageModel& model, const StageModel::State& state) {
    return model.PinningScrews(state) + model.TrappedScrews(state);
}

// Greedy best-first search from `start` (the exact search is Exact, below). Priority g + weight x h,
// h the screws still holding planks plus the loose ones in a plank's drop (each of those must move
// again); ties go to fewer planks left, then to the deeper state, then to the newer one. States that
// differ only in which out-of-play holes hold screws count as one.
using Entry = std::tuple<int, int, int, int, int>;  // priority, two tie-breaks, -depth, -node

SolveResult BestFirst(StageModel& model, const StageModel::State& start, int weight, MoveFilter filter,
                      long cap) {
    Search search;
    search.nodes.push_back({});
    search.states.push_back(start);
    search.index.emplace(model.Key(start), 0);
    if (model.IsCleared(start)) return Finish(model, start, search, 0);

    auto rank = [&](const StageModel::State& state, int depth) {
        const int pending = model.PinningScrews(state) + model.BlockingScrews(state);
        return Entry{depth + weight * pending, PlanksLeft(state), 0, -depth, 0};
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push(rank(start, 0));
    while (!open.empty()) {
        const int node = -std::get<4>(open.top());
        open.pop();
        const StageModel::State state = std::move(search.states[node]);
        search.states[node] = {};
        const int depth = search.nodes[node].depth;
        for (auto& [move, next] : model.Successors(state, filter)) {
            Key key = model.Key(next);
            if (search.index.count(key)) continue;
            const int id = static_cast<int>(search.nodes.size());
            search.nodes.push_back({node, move, depth + 1});
            search.index.emplace(std::move(key), id);
            if (model.IsCleared(next)) return Finish(model, start, search, id);
            if (static_cast<long>(search.nodes.size()) >= cap) {
                SolveResult result;
                result.statesExplored = static_cast<long>(search.nodes.size());
                result.reason = fmt::format("gave up after {} states", search.nodes.size());
                return result;
            }
            Entry entry = rank(next, depth + 1);
            std::get<4>(entry) = -id;
            open.push(entry);
            search.states.push_back(std::move(next));
        }
    }
    SolveResult result;
    result.statesExplored = static_cast<long>(search.nodes.size());
    result.reason =
        fmt::format("no safe sequence of moves clears the board ({} states)", search.nodes.size());
    return result;
}

// What the exact search found out: a solution shorter than `upper` (a shortest one), that there is none,
// or, when it ran out of states, the smallest g + h still open (no solution is shorter).
struct ExactOutcome {
    bool found = false;
    std::vector<Move> moves;
    bool exhausted = false;
    int bound = 0;
    long states = 0;
};

// A* with MovesLeft as h. That bound is consistent (a move takes at most one off it: the screw that
// moves leaves its planks or gets out of a drop, and no other screw's part changes without a plank
// falling, which a trapped screw forbids), so a state's first expansion is along a shortest path and the
// first goal taken off the queue is a shortest answer. A state reached again by a shorter path before its
// expansion is queued again with the shorter path. Paths of `upper` moves or more are never queued.
ExactOutcome Exact(StageModel& model, const StageModel::State& start, int upper, long cap) {
    struct ExactNode {
        int parent = -1;
        Move move;
        int depth = 0;
        bool closed = false;
    };
    std::vector<ExactNode> nodes{{}};
    std::vector<StageModel::State> states{start};
    std::unordered_map<Key, int, KeyHash> index;
    index.emplace(model.Key(start), 0);
    using QueueEntry = std::tuple<int, int, int, int, int>;  // f, screws in the way, -depth, node, depth
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>> open;
    const MoveFilter all{.oneOutOfPlay = true};
    ExactOutcome out;
    out.bound = MovesLeft(model, start);
    open.push({out.bound, model.BlockingScrews(start), 0, 0, 0});
    while (!open.empty()) {
        const auto [f, blocking, negDepth, node, depth] = open.top();
        open.pop();
        if (nodes[node].closed || nodes[node].depth != depth) continue;
        out.bound = f;
        if (f >= upper) break;
        if (model.IsCleared(states[node])) {
            for (int n = node; nodes[n].parent >= 0; n = nodes[n].parent) out.moves.push_back(nodes[n].move);
            std::reverse(out.moves.begin(), out.moves.end());
            out.found = true;
            out.states = static_cast<long>(nodes.size());
            return out;
        }
        nodes[node].closed = true;
        const StageModel::State state = std::move(states[node]);
        states[node] = {};
        for (auto& [move, next] : model.Successors(state, all)) {
            const int g = depth + 1;
            const int h = MovesLeft(model, next);
            if (g + h >= upper) continue;
            Key key = model.Key(next);
            int id = -1;
            if (auto it = index.find(key); it != index.end()) {
                id = it->second;
                if (nodes[id].closed || nodes[id].depth <= g) continue;
                nodes[id] = {node, move, g, false};
                states[id] = std::move(next);
            } else {
                if (static_cast<long>(nodes.size()) >= cap) {
                    // Everything still open has g + h >= f: no answer is shorter than that.
                    out.states = static_cast<long>(nodes.size());
                    return out;
                }
                id = static_cast<int>(nodes.size());
                nodes.push_back({node, move, g, false});
                states.push_back(std::move(next));
                index.emplace(std::move(key), id);
            }
            open.push({g + h, model.BlockingScrews(states[id]), -g, id, g});
        }
    }
    // Nothing open below `upper`: no answer shorter than that exists.
    out.exhausted = true;
    out.bound = upper;
    out.states = static_cast<long>(nodes.size());
    return out;
}

// Depth-first search that goes for one plank at a time: screws of the plank with the fewest screws
// left (the lower ones first), then loose screws in the way of a plank's swing or drop, into open holes
// clear of every plank's way (spare plank holes, then out-of-play and high ones first). A screw whose
// lift alone would let a plank hit something tries only holes lined up with a plank. States once seen
// are not entered again. Gives up after `cap` tried moves.
SolveResult DepthFirst(StageModel& model, const StageModel::State& start, long cap, bool wander) {
    struct Candidate {
        int from = -1, to = -1;
        bool aside = false;
    };
    struct Frame {
        StageModel::State state;
        std::vector<Candidate> moves;
        std::size_t next = 0;
        Move taken;
        int sideways = 0;  // moves on the way here that only shifted screws about
    };
    // Sideways moves (a loose screw into a hole in the way of as many planks, any screw into a plank's
    // spare hole) make room now and then, but a path of them wanders: the answer grows long.
    const int maxSideways = wander ? 1 << 20 : std::max(6, model.PinningScrews(start) / 3);
    auto candidates = [&](const StageModel::State& state, int sideways) {
        struct Screw {
            int rank, hole, inWay;
        };
        struct Hole {
            int rank, hole, inWay;
            bool pins;
        };
        std::vector<Screw> screws;
        std::vector<Hole> holes;
        bool outOfPlayTaken = false;
        for (int b = 0; b < model.HoleCount(); ++b) {
            if (model.IsOccupied(state, b)) {
                const int fewest = model.FewestPins(state, b);
                // Loose screws move only when they stand in a plank's way, after the ones that hold planks.
                if (fewest > 0) {
                    screws.push_back({fewest * 100 - static_cast<int>(model.HoleY(b) * 4), b, 0});
                } else if (const int inWay = model.InWayOf(state, b); inWay > 0) {
                    screws.push_back({LOOSE_RANK - static_cast<int>(model.HoleY(b) * 4), b, inWay});
                }
            } else if (model.TargetOpen(state, b)) {
                // Screws parked out of play all leave the same game behind: one such hole is enough.
                const bool parked = model.OutOfPlay(state, b);
                if (parked && outOfPlayTaken) continue;
                outOfPlayTaken = outOfPlayTaken || parked;
                const int inWay = model.InWayOf(state, b);
                const bool pins = model.LinedUpWithPlank(state, b);
                // Spare holes of planks first (screws wait there, held up with the plank), then holes out of
                // play, then high ones; holes in a plank's way last.
                holes.push_back({(inWay > 0 ? 1000 : 0) - (pins ? 300 : 0) + (parked ? 0 : 100) -
                                     static_cast<int>(model.HoleY(b) * 4),
                                 b, inWay, pins});
            }
        }
        auto byRank = [](const auto& a, const auto& b) {
            return a.rank < b.rank || (a.rank == b.rank && a.hole < b.hole);
        };
        std::sort(screws.begin(), screws.end(), byRank);
        std::sort(holes.begin(), holes.end(), byRank);
        std::vector<Candidate> moves;
        for (const Screw& screw : screws) {
            const bool liftable = model.CanLift(state, screw.hole);
            const bool loose = screw.rank >= LOOSE_RANK - 100;
            for (const Hole& hole : holes) {
                // A loose screw moves out of the way, never back into a plank: that only undoes a move.
                if (loose && hole.pins) continue;
                const bool aside = hole.pins || (loose && hole.inWay >= screw.inWay);
                if (aside && sideways >= maxSideways) continue;
                // A screw that cannot be lifted safely may still go into a hole lined up with a plank.
                if (liftable || hole.pins) moves.push_back({screw.hole, hole.hole, aside});
            }
        }
        return moves;
    };
    SolveResult result;
    std::unordered_map<Key, int, KeyHash> seen;
    seen.emplace(model.Key(start), 0);
    std::vector<Frame> stack;
    stack.push_back({start, candidates(start, 0), 0, {}, 0});
    long tried = 0;
    while (!stack.empty() && tried < cap) {
        Frame& top = stack.back();
        if (top.next >= top.moves.size()) {
            stack.pop_back();
            continue;
        }
        const Candidate candidate = top.moves[top.next++];
        const Move move{candidate.from, candidate.to};
        ++tried;
        auto next = model.Apply(top.state, move);
        if (!next || !seen.emplace(model.Key(*next), 0).second) continue;
        top.taken = move;
        if (model.IsCleared(*next)) {
            std::vector<Move> moves;
            for (const Frame& frame : stack) moves.push_back(frame.taken);
            return Finish(model, start, std::move(moves), static_cast<long>(seen.size()));
        }
        const int sideways = top.sideways + (candidate.aside ? 1 : 0);
        auto moves = candidates(*next, sideways);
        stack.push_back({std::move(*next), std::move(moves), 0, {}, sideways});
    }
    result.statesExplored = static_cast<long>(seen.size());
    result.reason = fmt::format("gave up after {} states", seen.size());
    return result;
}

// What the search for an answer as short as the bound found: one, or that there is none (it went
// through every such line of play), or neither within its budget.
struct OneMoveOutcome {
    std::optional<std::vector<Move>> moves;
    bool exhausted = false;
};

// Depth-first search for an answer as short as MovesLeft at the start: every move takes one off the
// bound (a screw leaves its planks for good, or a trapped screw gets out of the way), so no answer is
// shorter. It tries the moves the model offers (as Successors does), screws of the plank with the fewest
// screws left first (lower ones first), into holes out of every plank's way first (one out-of-play hole
// stands for all), then high ones. Every line of play of that kind reaches a board in the same number of
// moves, so a board once seen is not entered again; gives up after `cap` tried moves.
OneMoveOutcome AsShortAsTheBound(StageModel& model, const StageModel::State& start, long cap) {
    struct Frame {
        StageModel::State state;
        std::vector<Move> moves;
        std::size_t next = 0;
        Move taken;
    };
    auto candidates = [&](const StageModel::State& state) {
        std::vector<std::pair<int, int>> screws, holes;  // (rank, hole)
        std::vector<bool> pins(model.HoleCount(), false);
        const bool trapped = model.TrappedScrews(state) > 0;
        bool outOfPlayTaken = false;
        for (int b = 0; b < model.HoleCount(); ++b) {
            if (model.IsOccupied(state, b)) {
                const int fewest = model.FewestPins(state, b);
                if (fewest > 0) {
                    screws.push_back({fewest * 100 - static_cast<int>(model.HoleY(b) * 4), b});
                } else if (trapped) {
                    // A trapped screw's move is one of the moves counted too (whichever loose one it is).
                    screws.push_back({LOOSE_RANK - static_cast<int>(model.HoleY(b) * 4), b});
                }
            } else if (model.TargetOpen(state, b)) {
                const bool parked = model.OutOfPlay(state, b);
                if (parked && outOfPlayTaken) continue;
                outOfPlayTaken = outOfPlayTaken || parked;
                pins[b] = model.LinedUpWithPlank(state, b);
                holes.push_back({(pins[b] ? 2000 : 0) + (model.InWayOf(state, b) > 0 ? 1000 : 0) +
                                     (parked ? 0 : 100) - static_cast<int>(model.HoleY(b) * 4),
                                 b});
            }
        }
        std::sort(screws.begin(), screws.end());
        std::sort(holes.begin(), holes.end());
        std::vector<Move> moves;
        for (auto [rank, from] : screws) {
            // As in Successors: a screw whose lift alone is unsafe may only go where a plank lines up.
            const bool liftable = model.CanLift(state, from);
            for (auto [order, to] : holes) {
                if (liftable || pins[to]) moves.push_back({from, to});
            }
        }
        return moves;
    };
    std::unordered_map<Key, int, KeyHash> seen;
    seen.emplace(model.Key(start), 0);
    std::vector<Frame> stack;
    stack.push_back({start, candidates(start), 0, {}});
    long tried = 0;
    while (!stack.empty() && tried < cap) {
        Frame& top = stack.back();
        if (top.next >= top.moves.size()) {
            stack.pop_back();
            continue;
        }
        const Move move = top.moves[top.next++];
        ++tried;
        auto next = model.Apply(top.state, move);
        if (!next || MovesLeft(model, *next) != MovesLeft(model, top.state) - 1 ||
            !seen.emplace(model.Key(*next), 0).second)
            continue;
        top.taken = move;
        if (model.IsCleared(*next)) {
            std::vector<Move> moves;
            for (const Frame& frame : stack) moves.push_back(frame.taken);
            return {std::move(moves), false};
        }
        auto moves = candidates(*next);
        stack.push_back({std::move(*next), std::move(moves), 0, {}});
    }
    return {std::nullopt, stack.empty()};
}

}  // namespace

SolveResult SolveStage(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings, SolveOptions options) {
    SolveResult result;
    auto model = StageModel::Build(stage, shapes, settings, result.reason);
    if (!model) return result;
    auto start = model->InitialState(result.reason);
    if (!start) return result;
    const int lowerBound = model->PinningScrews(*start);
    const MoveFilter all{.oneOutOfPlay = true};
    if (options.shortest) {
        const ExactOutcome exact = Exact(*model, *start, std::numeric_limits<int>::max(), settings.stateCap);
        if (exact.found) {
            result = Finish(*model, *start, exact.moves, exact.states);
        } else {
            result.statesExplored = exact.states;
            result.reason =
                exact.exhausted
                    ? fmt::format("no safe sequence of moves clears the board ({} states)", exact.states)
                    : fmt::format("gave up after {} states", exact.states);
        }
    } else {
        // Most boards clear by moving only screws that hold planks, never into the way of a plank's drop;
        // the full search is the fallback.
        // The quick tries have budgets of their own, so a smaller overall limit changes only the last,
        // full search.
        const long quick = std::min<long>(settings.stateCap, QUICK_TRIES);
        result = DepthFirst(*model, *start, quick, false);
        if (!result.solvable) {
            // Screws shifted about without end find a few more boards, with long answers.
            const long tried = result.statesExplored;
            result = DepthFirst(*model, *start, quick, true);
            result.statesExplored += tried;
        }
        if (result.solvable) result = Finish(*model, *start, std::move(result.moves), result.statesExplored);
        // A wandering answer is worth a look for a shorter one.
        const bool wandered = result.solvable && static_cast<int>(result.moves.size()) > 2 * lowerBound + 10;
        const MoveFilter likely{.oneOutOfPlay = true, .pinningOnly = true, .clearOfDrops = true};
        // (A short look only: the wandering answer stands when the full search would take long.)
        const long full = wandered ? std::min<long>(settings.stateCap, 4 * quick) : settings.stateCap;
        for (const auto& [filter, cap] : {std::pair{likely, quick}, std::pair{all, full}}) {
            if (result.solvable && !wandered) break;
            SolveResult other = BestFirst(*model, *start, 3, filter, cap);
            other.statesExplored += result.statesExplored;
            const bool shorter =
                other.solvable && (!result.solvable || other.moves.size() < result.moves.size());
            // Without an answer yet, the last search says why there is none.
            if (shorter || !result.solvable) {
                result = std::move(other);
            } else {
                result.statesExplored = other.statesExplored;
            }
            if (shorter && wandered) break;
        }
    }
    result.lowerBound = lowerBound;
    return result;
}

bool NaivePlayerClears(const StageData& stage, const PlankShapeDatabase& shapes,
                       const SolverSettings& settings, int maxMoves) {
    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    if (!model) return false;
    auto state = model->InitialState(error);
    if (!state) return false;
    std::set<Key> seen{model->Key(*state)};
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

MinimumProof ProveMinimum(const StageData& stage, const PlankShapeDatabase& shapes, const SolveResult& found,
                          const SolverSettings& settings, long stateBudget) {
    MinimumProof proof;
    if (!found.solvable) return proof;
    proof.moves = found.moves;
    proof.lowerBound = found.lowerBound;
    const int known = static_cast<int>(found.moves.size());
    if (known <= found.lowerBound) {
        proof.proven = true;
        proof.lowerBound = known;
        return proof;
    }
    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    auto start = model ? model->InitialState(error) : std::nullopt;
    if (!start) return proof;
    // An answer as short as the bound is a shortest one; a quick look for it first. When there is
    // none, every answer has a move more.
    // Trapped loose screws count from the start too.
    const int atStart = MovesLeft(*model, *start);
    proof.lowerBound = std::max(proof.lowerBound, atStart);
    if (known <= proof.lowerBound) {
        proof.proven = true;
        return proof;
    }
    OneMoveOutcome direct = AsShortAsTheBound(*model, *start, std::min(stateBudget, ONE_MOVE_TRIES));
    if (direct.moves) {
        proof.moves = std::move(*direct.moves);
        proof.proven = true;
        proof.lowerBound = static_cast<int>(proof.moves.size());
        return proof;
    }
    if (direct.exhausted) {
        proof.lowerBound = atStart + 1;
        if (known == proof.lowerBound) {
            proof.proven = true;
            return proof;
        }
    }
    const ExactOutcome exact = Exact(*model, *start, known, stateBudget);
    proof.statesExplored = exact.states;
    if (exact.found) proof.moves = exact.moves;
    proof.proven = exact.found || exact.exhausted;
    proof.lowerBound =
        proof.proven ? static_cast<int>(proof.moves.size()) : std::max(proof.lowerBound, exact.bound);
    return proof;
}

namespace {

// The look-ahead player of PlanningDepth on a built model.
bool LookaheadClears(StageModel& model, StageModel::State state, int depth, long budget) {
    const MoveFilter all{.oneOutOfPlay = true};
    std::unordered_map<Key, int, KeyHash> seen;
    seen.emplace(model.Key(state), 0);
    const int steps = 4 * model.HoleCount() + 20;
    for (int step = 0; step < steps && !model.IsCleared(state); ++step) {
        const int pins = model.PinningScrews(state);
        struct Look {
            StageModel::State state;
            Move first;
        };
        std::vector<Look> layer;
        layer.push_back({state, {}});
        std::unordered_map<Key, int, KeyHash> looked;
        looked.emplace(model.Key(state), 0);
        long used = 0;
        std::optional<Move> best;
        int bestRank = std::numeric_limits<int>::max();
        for (int d = 1; d <= depth && !best && !layer.empty() && used < budget; ++d) {
            std::vector<Look> deeper;
            for (const Look& look : layer) {
                for (auto& [move, next] : model.Successors(look.state, all)) {
                    if (!looked.emplace(model.Key(next), 0).second) continue;
                    const Move first = d == 1 ? move : look.first;
                    if (model.IsCleared(next) || model.PinningScrews(next) < pins) {
                        const int rank = model.IsCleared(next) ? -1 : model.BlockingScrews(next);
                        if (rank < bestRank) {
                            best = first;
                            bestRank = rank;
                        }
                    } else if (d < depth) {
                        deeper.push_back({std::move(next), first});
                    }
                    if (++used >= budget) break;
                }
                if (used >= budget) break;
            }
            layer = std::move(deeper);
        }
        if (!best) return false;
        auto next = model.Apply(state, *best);
        if (!next || !seen.emplace(model.Key(*next), 0).second) return false;
        state = std::move(*next);
    }
    return model.IsCleared(state);
}

// States one look-ahead of the measured player may see.
constexpr long LOOK_BUDGET = 1500;
// Quick budgets for telling a dead end: depth-first tries, then best-first states.
constexpr long DEAD_END_TRIES = 1000;
// States along the shortest solution whose moves are tried, and moves tried at each.
constexpr int DEAD_END_STATES = 8;
constexpr int DEAD_END_MOVES = 6;

bool WayOn(StageModel& model, const StageModel::State& state) {
    if (model.IsCleared(state)) return true;
    if (DepthFirst(model, state, DEAD_END_TRIES, false).solvable) return true;
    return BestFirst(model, state, 3, {.oneOutOfPlay = true}, DEAD_END_TRIES).solvable;
}

int DepthNeeded(StageModel& model, const StageModel::State& start, long lookBudget) {
    for (int depth = 1; depth <= MAX_PLANNING_DEPTH; ++depth) {
        if (LookaheadClears(model, start, depth, lookBudget)) return depth;
    }
    return MAX_PLANNING_DEPTH + 1;
}

}  // namespace

int PlanningDepth(const StageData& stage, const PlankShapeDatabase& shapes, const SolverSettings& settings,
                  long lookBudget) {
    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    auto start = model ? model->InitialState(error) : std::nullopt;
    return start ? DepthNeeded(*model, *start, lookBudget) : 0;
}

StageDifficulty MeasureStage(const StageData& stage, const PlankShapeDatabase& shapes,
                             const SolverSettings& settings, unsigned seed, const SolveResult* solved,
                             long proofBudget) {
    StageDifficulty difficulty;
    const SolveResult any = solved ? *solved : SolveStage(stage, shapes, settings);
    if (!any.solvable) return difficulty;
    const MinimumProof proof = ProveMinimum(stage, shapes, any, settings, proofBudget);
    difficulty.minimumProven = proof.proven;
    difficulty.bestMoves = static_cast<int>(proof.moves.size());
    difficulty.minMoves = proof.proven ? difficulty.bestMoves : 0;
    difficulty.lowerBound = proof.lowerBound;
    difficulty.screws = any.lowerBound;
    difficulty.parkingMoves = proof.lowerBound - any.lowerBound;

    std::string error;
    auto model = StageModel::Build(stage, shapes, settings, error);
    auto start = model ? model->InitialState(error) : std::nullopt;
    if (!start) return difficulty;
    for (int b = 0; b < model->HoleCount(); ++b) difficulty.freeHoles += !model->IsOccupied(*start, b);
    difficulty.safeFirstMoves = static_cast<int>(model->Successors(*start).size());
    difficulty.planningDepth = DepthNeeded(*model, *start, LOOK_BUDGET);

    // Moves tried at a few boards along the shortest solution: how often a plausible move leads nowhere.
    std::mt19937 rng(seed);
    std::vector<StageModel::State> path{*start};
    for (const Move& move : proof.moves) {
        auto next = model->Apply(path.back(), move);
        if (!next) break;
        path.push_back(std::move(*next));
    }
    path.pop_back();  // the cleared board offers nothing
    int tried = 0, dead = 0;
    const std::size_t stride =
        std::max<std::size_t>(1, (path.size() + DEAD_END_STATES - 1) / DEAD_END_STATES);
    for (std::size_t i = 0; i < path.size(); i += stride) {
        auto moves = model->Successors(path[i], {.oneOutOfPlay = true});
        std::shuffle(moves.begin(), moves.end(), rng);
        for (std::size_t m = 0; m < moves.size() && m < static_cast<std::size_t>(DEAD_END_MOVES); ++m) {
            ++tried;
            dead += !WayOn(*model, moves[m].second);
        }
    }
    difficulty.deadEndShare = tried > 0 ? static_cast<double>(dead) / tried : 0;
    difficulty.score = (difficulty.screws + 3.0 * difficulty.parkingMoves) *
                       (1 + (difficulty.planningDepth - 1) / 2.0) * (1 + difficulty.deadEndShare) *
                       (1 + 1.0 / (1 + difficulty.freeHoles));
    return difficulty;
}

}  // namespace pinfall::solver
