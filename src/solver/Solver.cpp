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
// States the search of the board without loose screws may keep, and plans of it played on the real board.
constexpr long RELAXED_STATES = 100000;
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

// A* from `start` with `estimate` as h over the moves `expand` offers, `tie` breaking ties of f (fewer
// first). The estimate must be consistent (a move takes at most one off it), so a state's first
// expansion is along a shortest path and the first goal taken off the queue is a shortest answer. A state
// reached again by a shorter path before its expansion is queued again with the shorter path. Paths of
// `upper` moves or more are never queued.
template <typename Expand, typename Estimate, typename Tie>
ExactOutcome AStar(StageModel& model, const StageModel::State& start, int upper, long cap, Expand expand,
                   Estimate estimate, Tie tie) {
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
    using QueueEntry = std::tuple<int, int, int, int, int>;  // f, tie, -depth, node, depth
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>> open;
    ExactOutcome out;
    out.bound = estimate(start);
    open.push({out.bound, tie(start), 0, 0, 0});
    while (!open.empty()) {
        const auto [f, tied, negDepth, node, depth] = open.top();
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
        for (auto& [move, next] : expand(state)) {
            const int g = depth + 1;
            const int h = estimate(next);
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
            open.push({g + h, tie(states[id]), -g, id, g});
        }
    }
    // Nothing open below `upper`: no answer shorter than that exists.
    out.exhausted = true;
    out.bound = upper;
    out.states = static_cast<long>(nodes.size());
    return out;
}

// A* over the board model with MovesLeft as h. That bound is consistent: the screw that moves leaves its
// planks or gets out of a drop, and no other screw's part changes without a plank falling, which a
// trapped screw forbids.
ExactOutcome Exact(StageModel& model, const StageModel::State& start, int upper, long cap) {
    const MoveFilter all{.oneOutOfPlay = true};
    return AStar(
        model, start, upper, cap,
        [&](const StageModel::State& state) { return model.Successors(state, all); },
        [&](const StageModel::State& state) { return MovesLeft(model, state); },
        [&](const StageModel::State& state) { return model.BlockingScrews(state); });
}

// The board without its loose screws: a screw that holds no plank is taken off as soon as it lets go.
// Its moves (`from` -1 for a screw put in from nowhere):
// - a screw that holds a plank is taken off, when the planks it frees swing and fall safely;
// - it moves into a free hole lined up with a plank, as on the real board;
// - a screw comes from nowhere into such a hole.
// Every answer on the real board gives one here at most as long: a move that leaves a screw loose is a
// lift, one that makes a screw hold a plank is a move or a screw from nowhere, and a loose screw moving
// into a hole that holds nothing is no move at all. Each of those is allowed here whenever the real move
// is: which holes are free, which a screw may move into and how the planks settle never get worse with
// fewer screws about (a loose screw can only be in a plank's way, or take a hole), and a plank that
// swings never catches a loose screw in one of its holes (its sweep touches that screw, so the real move
// is unsafe). So the fewest moves here bound the real ones from below.
std::vector<std::pair<Move, StageModel::State>> RelaxedSuccessors(StageModel& model,
                                                                  const StageModel::State& state) {
    std::vector<std::pair<Move, StageModel::State>> result;
    std::vector<int> targets;
    for (int t = 0; t < model.HoleCount(); ++t) {
        if (!model.IsOccupied(state, t) && model.LinedUpWithPlank(state, t) && model.TargetOpen(state, t))
            targets.push_back(t);
    }
    for (int s = 0; s < model.HoleCount(); ++s) {
        if (!model.IsOccupied(state, s)) continue;
        if (auto lifted = model.Lift(state, s))
            result.push_back({{s, -1}, model.WithoutLooseScrews(*lifted)});
        for (int t : targets) {
            if (auto next = model.Apply(state, {s, t}))
                result.push_back({{s, t}, model.WithoutLooseScrews(*next)});
        }
    }
    for (int t : targets) {
        StageModel::State next = state;
        next.occupied[t / 64] |= 1ULL << (t % 64);
        result.push_back({{-1, t}, std::move(next)});
    }
    return result;
}

// The fewest moves of the board without loose screws (RelaxedSuccessors), by A* with the screws left as
// h (each move takes at most one off). Its bound is a lower bound on the real answer's length.
ExactOutcome RelaxedExact(StageModel& model, const StageModel::State& start, int upper, long cap) {
    return AStar(
        model, model.WithoutLooseScrews(start), upper, cap,
        [&](const StageModel::State& state) { return RelaxedSuccessors(model, state); },
        [&](const StageModel::State& state) { return model.PinningScrews(state); },
        [](const StageModel::State&) { return 0; });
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

// Plays a plan of the board without loose screws (RelaxedSuccessors) on the real board: a screw taken
// off goes into a free hole no plank lines up with and no plank's swing or drop of the plan's later
// moves passes (out of play ones first); a screw from nowhere is a loose screw moved there. Every real
// move is checked by the model. Nothing when some move finds no such hole or the model refuses it.
std::optional<std::vector<Move>> Realize(StageModel& model, const StageModel::State& start,
                                         const std::vector<Move>& plan) {
    // The last step of the plan whose swings or drops pass each hole.
    std::vector<int> lastHit(model.HoleCount(), -1);
    StageModel::State relaxed = model.WithoutLooseScrews(start);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Move move = plan[i];
        std::optional<StageModel::State> next;
        if (move.from < 0) {
            next = relaxed;
            next->occupied[move.to / 64] |= 1ULL << (move.to % 64);
        } else {
            next = move.to < 0 ? model.Lift(relaxed, move.from) : model.Apply(relaxed, move);
            if (!next) return std::nullopt;
            for (int sweep : model.LastSweeps()) {
                for (int b = 0; b < model.HoleCount(); ++b) {
                    if (model.SweepHitsScrew(sweep, b)) lastHit[b] = static_cast<int>(i);
                }
            }
        }
        relaxed = model.WithoutLooseScrews(*next);
    }
    std::vector<Move> moves;
    StageModel::State state = start;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int step = static_cast<int>(i);
        std::vector<Move> tries;
        if (plan[i].from >= 0 && plan[i].to >= 0) {
            tries.push_back(plan[i]);
        } else {
            // Holes out of play first, then the others.
            for (int pass = 0; pass < 2; ++pass) {
                for (int b = 0; b < model.HoleCount(); ++b) {
                    if (plan[i].from >= 0) {
                        if (model.IsOccupied(state, b) || lastHit[b] >= step ||
                            model.LinedUpWithPlank(state, b) || model.OutOfPlay(state, b) != (pass == 0) ||
                            !model.TargetOpen(state, b))
                            continue;
                        tries.push_back({plan[i].from, b});
                    } else {
                        if (!model.IsOccupied(state, b) || model.TopPinnedLayer(state, b) >= 0 ||
                            model.OutOfPlay(state, b) != (pass == 0))
                            continue;
                        tries.push_back({b, plan[i].to});
                    }
                }
            }
        }
        bool done = false;
        for (const Move& move : tries) {
            if (auto next = model.Apply(state, move)) {
                state = std::move(*next);
                moves.push_back(move);
                done = true;
                break;
            }
        }
        if (!done) return std::nullopt;
    }
    if (!model.IsCleared(state)) return std::nullopt;
    return moves;
}

// What the search for a real answer `length` moves long found: one, or neither within its budget.
// Plans of the board without loose screws no longer than `length` are gone through depth-first (g + the
// screws left within `length`; boards from which no plan went on to the end are not entered again), and
// each is played on the real board (Realize). Gives up after `cap` boards.
std::optional<std::vector<Move>> RealizeWithin(StageModel& model, const StageModel::State& start, int length,
                                               long cap) {
    struct Frame {
        StageModel::State state;
        std::vector<std::pair<Move, StageModel::State>> next;
        std::size_t at = 0;
        bool reachedEnd = false;
    };
    std::unordered_map<Key, int, KeyHash> dead;
    std::vector<Move> plan;
    std::vector<Frame> stack;
    auto open = [&](StageModel::State state) {
        auto next = RelaxedSuccessors(model, state);
        const int g = static_cast<int>(stack.size()) + 1;
        std::erase_if(next, [&](const auto& entry) {
            return g + model.PinningScrews(entry.second) > length || dead.count(model.Key(entry.second));
        });
        // Screws taken off first, lower planks first.
        std::stable_sort(next.begin(), next.end(), [&](const auto& a, const auto& b) {
            const bool la = a.first.from >= 0 && a.first.to < 0, lb = b.first.from >= 0 && b.first.to < 0;
            if (la != lb) return la;
            return a.first.from >= 0 && b.first.from >= 0 &&
                   model.HoleY(a.first.from) < model.HoleY(b.first.from);
        });
        stack.push_back({std::move(state), std::move(next), 0, false});
    };
    open(model.WithoutLooseScrews(start));
    long boards = 0;
    while (!stack.empty() && boards < cap) {
        Frame& top = stack.back();
        if (top.at >= top.next.size()) {
            if (!top.reachedEnd) dead.emplace(model.Key(top.state), 0);
            const bool reached = top.reachedEnd;
            stack.pop_back();
            if (!plan.empty()) plan.pop_back();
            if (!stack.empty()) stack.back().reachedEnd = stack.back().reachedEnd || reached;
            continue;
        }
        auto& [move, next] = top.next[top.at++];
        ++boards;
        if (model.IsCleared(next)) {
            top.reachedEnd = true;
            plan.push_back(move);
            if (auto moves = Realize(model, start, plan)) return moves;
            plan.pop_back();
            continue;
        }
        plan.push_back(move);
        open(std::move(next));
    }
    return std::nullopt;
}

}  // namespace

// Searches for an answer of one move per screw that holds a plank, on a board with no loose screw in a
// drop. In such an answer every move takes a screw off its planks for good into a hole where it holds
// nothing and stays: the order of those lifts is a plan of the board without loose screws, and the
// holes are chosen afterwards. A screw lifted at step i may go into any hole that is free by then and
// that no plank's swing or drop passes from step i on (then no plank lies over it at step i either, as
// every plank leaves the board by a drop, and the move rule lets the screw in). Those sets of holes grow
// step by step, so holes for all the lifts exist exactly when, for every step i, at least i + 1 holes are
// fit for step i (Hall's condition on nested sets). The search goes depth-first through the lifts,
// drops a plan as soon as the swings and drops so far leave too few holes, and then chooses the holes
// (each lift the hole fit for it that the fewest later lifts could use). Boards of the loose-screw-free
// model from which no plan goes on to the end are never entered again; boards seen before after another
// order are skipped too, which only the finding relies on: `exhausted` is set only when no such skip
// happened. Gives up after `cap` boards.
OnePerScrewResult OneMovePerScrew(StageModel& model, const StageModel::State& start, long cap) {
    const int holeCount = model.HoleCount();
    constexpr int NEVER = std::numeric_limits<int>::max();
    // One lift: the board after it (without loose screws) and, per hole, the first step it is free and
    // the last step a swing or drop passed it.
    struct Option {
        int slack;
        int damage;
        double y;
        int hole;
        StageModel::State board;
        std::vector<int> from, hit;
    };
    struct Frame {
        StageModel::State state;
        std::vector<int> from, hit;
        std::vector<Option> next;
        std::size_t at = 0;
        bool reachedEnd = false;
    };
    OnePerScrewResult out;
    const StageModel::State bare = model.WithoutLooseScrews(start);
    std::vector<int> freeFrom(holeCount), lastHit(holeCount, -1);
    std::vector<bool> loose(holeCount, false);
    for (int b = 0; b < holeCount; ++b) {
        loose[b] = model.IsOccupied(start, b) && !model.IsOccupied(bare, b);
        freeFrom[b] = model.IsOccupied(start, b) ? NEVER : 0;
    }
    // The fewest spare holes over the steps so far: holes fit for step i less the i + 1 screws lifted by
    // then (negative: some lift has no hole). A hole some plank still passes on its way out, whatever
    // the order, is fit for none of them.
    std::vector<int> joining;
    auto slackOf = [&](const std::vector<int>& from, const std::vector<int>& hit, int steps,
                       const std::vector<std::uint64_t>& passed) {
        joining.assign(steps + 1, 0);
        for (int b = 0; b < holeCount; ++b) {
            if (from[b] == NEVER || (passed[b / 64] >> (b % 64) & 1)) continue;
            const int joins = std::max(from[b], hit[b] + 1);
            if (joins < steps) ++joining[joins];
        }
        int fit = 0, slack = std::numeric_limits<int>::max();
        for (int i = 0; i < steps; ++i) {
            fit += joining[i];
            slack = std::min(slack, fit - (i + 1));
        }
        return slack;
    };
    std::unordered_map<Key, int, KeyHash> dead;
    std::unordered_map<Key, std::vector<std::vector<std::uint8_t>>, KeyHash> seen;
    std::vector<Frame> stack;
    std::vector<int> lifted;
    bool refused = false;
    // The lifts from a board, those that leave the most spare holes first (then lower screws first).
    auto open = [&](StageModel::State state, std::vector<int> from, std::vector<int> hit) {
        Frame frame{std::move(state), std::move(from), std::move(hit), {}, 0, false};
        const int step = static_cast<int>(stack.size());
        for (int s = 0; s < holeCount; ++s) {
            if (!model.IsOccupied(frame.state, s)) continue;
            auto after = model.Lift(frame.state, s);
            if (!after) continue;
            Option option{0, 0, model.HoleY(s), s, model.WithoutLooseScrews(*after), frame.from, frame.hit};
            option.from[s] = step + 1;
            bool blocked = false;
            int damage = 0;
            for (int sweep : model.LastSweeps()) {
                for (int b = 0; b < holeCount && !blocked; ++b) {
                    if (!model.SweepHitsScrew(sweep, b)) continue;
                    blocked = loose[b];
                    damage += option.hit[b] < step && frame.from[b] <= step;
                    option.hit[b] = step;
                }
            }
            if (blocked || dead.count(model.Key(option.board))) continue;
            option.slack = slackOf(option.from, option.hit, step + 1, model.PassedWhenLifted(option.board));
            // Some lift so far would find no hole: not dead, as another order to this board may leave
            // holes enough.
            if (option.slack < 0) {
                frame.reachedEnd = true;
                continue;
            }
            option.damage = damage;
            frame.next.push_back(std::move(option));
        }
        std::stable_sort(frame.next.begin(), frame.next.end(), [](const Option& a, const Option& b) {
            return a.damage < b.damage || (a.damage == b.damage && a.y < b.y);
        });
        stack.push_back(std::move(frame));
    };
    // Chooses the holes of a complete plan and plays it on the real board.
    auto place = [&](const std::vector<int>& from,
                     const std::vector<int>& hit) -> std::optional<std::vector<Move>> {
        const int steps = static_cast<int>(lifted.size());
        std::vector<bool> taken(holeCount, false);
        std::vector<Move> moves;
        StageModel::State state = start;
        for (int i = 0; i < steps; ++i) {
            // Of the holes fit for step i, the one fit for the fewest later steps (the latest to be free,
            // then the earliest passed by a later move, but none is).
            int best = -1;
            for (int b = 0; b < holeCount; ++b) {
                if (taken[b] || from[b] > i || hit[b] >= i) continue;
                if (best < 0 || from[b] > from[best]) best = b;
            }
            if (best < 0) return std::nullopt;
            taken[best] = true;
            auto next = model.Apply(state, {lifted[i], best});
            if (!next) return std::nullopt;
            moves.push_back({lifted[i], best});
            state = std::move(*next);
        }
        if (!model.IsCleared(state)) return std::nullopt;
        return moves;
    };
    if (model.IsCleared(start)) {
        out.moves = std::vector<Move>{};
        return out;
    }
    open(bare, freeFrom, lastHit);
    while (!stack.empty() && out.boards < cap) {
        Frame& top = stack.back();
        if (top.at >= top.next.size()) {
            const bool reached = top.reachedEnd;
            if (!reached) dead.emplace(model.Key(top.state), 0);
            stack.pop_back();
            if (!lifted.empty()) lifted.pop_back();
            if (!stack.empty()) stack.back().reachedEnd = stack.back().reachedEnd || reached;
            continue;
        }
        Option& option = top.next[top.at++];
        ++out.boards;
        lifted.push_back(option.hole);
        if (model.IsCleared(option.board)) {
            top.reachedEnd = true;
            if (auto moves = place(option.from, option.hit)) {
                out.moves = std::move(moves);
                return out;
            }
            // The model refused a move the holes should allow: then nothing is proven by going through
            // every order.
            refused = true;
            lifted.pop_back();
            continue;
        }
        // When a hole joins the fit ones: a board seen before with every hole joining as early plays on at
        // least as well, so this one is not entered again.
        std::vector<std::uint8_t> joins;
        for (int b = 0; b < holeCount; ++b) {
            if (option.from[b] != NEVER)
                joins.push_back(
                    static_cast<std::uint8_t>(std::min(254, std::max(option.from[b], option.hit[b] + 1))));
        }
        auto& earlier = seen[model.Key(option.board)];
        auto noLater = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
            for (std::size_t k = 0; k < a.size(); ++k)
                if (a[k] > b[k]) return false;
            return true;
        };
        if (std::any_of(earlier.begin(), earlier.end(), [&](const auto& e) { return noLater(e, joins); })) {
            top.reachedEnd = true;
            lifted.pop_back();
            continue;
        }
        std::erase_if(earlier, [&](const auto& e) { return noLater(joins, e); });
        earlier.push_back(std::move(joins));
        open(std::move(option.board), std::move(option.from), std::move(option.hit));
    }
    out.exhausted = stack.empty() && !refused;
    return out;
}

int LooseScrewFreeMinimum(StageModel& model, const StageModel::State& start, long cap) {
    const ExactOutcome relaxed = RelaxedExact(model, start, std::numeric_limits<int>::max(), cap);
    return relaxed.found ? static_cast<int>(relaxed.moves.size()) : -1;
}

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
    // Trapped loose screws count from the start too.
    const int atStart = MovesLeft(*model, *start);
    proof.lowerBound = std::max(proof.lowerBound, atStart);
    auto settled = [&](std::optional<std::vector<Move>> moves) {
        if (moves) {
            proof.moves = std::move(*moves);
            proof.lowerBound = static_cast<int>(proof.moves.size());
        }
        proof.proven = static_cast<int>(proof.moves.size()) <= proof.lowerBound;
        if (proof.proven) proof.lowerBound = static_cast<int>(proof.moves.size());
        return proof.proven;
    };
    if (settled(std::nullopt)) return proof;
    // An answer as short as the bound is a shortest one: a look for it first. When there is none,
    // every answer has a move more.
    OneMoveOutcome direct = AsShortAsTheBound(*model, *start, std::min(stateBudget, ONE_MOVE_TRIES));
    if (direct.exhausted) proof.lowerBound = atStart + 1;
    if (settled(std::move(direct.moves))) return proof;
    // That look goes for planks one at a time; this one goes through every order and chooses the holes
    // afterwards.
    if (!direct.exhausted && model->TrappedScrews(*start) == 0) {
        OnePerScrewResult tight = OneMovePerScrew(*model, *start, stateBudget);
        if (tight.exhausted) proof.lowerBound = atStart + 1;
        if (settled(std::move(tight.moves))) return proof;
    }
    // The board without loose screws may need more moves than there are screws.
    const ExactOutcome relaxed = RelaxedExact(*model, *start, known, std::min(stateBudget, RELAXED_STATES));
    const int relaxedBound = relaxed.found ? static_cast<int>(relaxed.moves.size()) : relaxed.bound;
    proof.lowerBound = std::max(proof.lowerBound, relaxedBound);
    // Its plans as short as the bound, played on the real board with holes chosen from the whole plan.
    if (settled(RealizeWithin(*model, *start, proof.lowerBound, std::min(stateBudget, RELAXED_STATES))))
        return proof;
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
