#include "LevelGenerator.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <ctime>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "PlankOutline.h"
#include "solver/Geometry.h"
#include "solver/LevelCheck.h"
#include "solver/Solver.h"
#include "solver/StageModel.h"

namespace pinfall::levelgen {

namespace {

using solver::Distance;
using solver::Length;
using solver::Move;
using solver::Solid;
using solver::V2;
using Rng = std::mt19937;

constexpr int COLUMNS = 8;
constexpr int ROWS = 10;
constexpr int CELLS = COLUMNS * ROWS;
constexpr double GRID_LEFT = -3.5;
constexpr double GRID_BOTTOM = -3.9;
// The board is 8.4 x 10 centred at (0, 0.6); planks keep a little inside its edge.
constexpr double BOARD_MIN_X = -4.15, BOARD_MAX_X = 4.15, BOARD_MIN_Y = -4.35, BOARD_MAX_Y = 5.55;
// Gap kept between planks of one layer, and between a plank and a screw it does not take.
constexpr double SAME_LAYER_GAP = 0.15;
constexpr double SCREW_GAP = 0.45;
// A plank this close to a hole covers it.
constexpr double COVER_DISTANCE = 0.45;
// Proposals in a row that may fail before a stage settles for the planks it has.
constexpr int MISSES_PER_PLANK = 300;
// The solver's budget for a generated stage: boards it does not clear within it are drawn again.
constexpr int QUICK_STATE_CAP = 4000;
// Share of a companion, and of a plank behind it, that must show.
constexpr double MIN_SHOWN = 0.5;
// Draws per companion plank wanted.
constexpr int COMPANION_TRIES = 12;
// Steps of the search for where parked screws move on, per plank put in.
constexpr int PARK_BUDGET = 200;

using Cells = std::bitset<CELLS>;

int Pick(Rng& rng, int count) {
    return static_cast<int>(rng() % static_cast<unsigned>(count));
}
double Chance(Rng& rng) {
    return (rng() & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// A plank type drawn by weight (the weights are positive).
PlankType PickWeighted(Rng& rng, const std::vector<std::pair<PlankType, int>>& types) {
    int total = 0;
    for (auto [type, weight] : types) total += weight;
    int roll = Pick(rng, total);
    for (auto [type, weight] : types) {
        roll -= weight;
        if (roll < 0) return type;
    }
    return types.back().first;
}

V2 GridPoint(int cell) {
    return {GRID_LEFT + cell % COLUMNS, GRID_BOTTOM + cell / COLUMNS};
}

// Grid cell at `p` (within `tolerance`), or -1.
int CellAt(V2 p, double tolerance = 1e-6) {
    const double cx = p.x - GRID_LEFT;
    const double cy = p.y - GRID_BOTTOM;
    const long ix = std::lround(cx);
    const long iy = std::lround(cy);
    if (std::abs(cx - ix) > tolerance || std::abs(cy - iy) > tolerance) return -1;
    if (ix < 0 || ix >= COLUMNS || iy < 0 || iy >= ROWS) return -1;
    return static_cast<int>(iy * COLUMNS + ix);
}

// Holes in reading order: top row first, left to right.
std::vector<int> CellsInReadingOrder(const Cells& holes) {
    std::vector<int> ordered;
    for (int c = 0; c < CELLS; ++c) {
        if (holes.test(c)) ordered.push_back(c);
    }
    std::sort(ordered.begin(), ordered.end(), [](int a, int b) {
        return a / COLUMNS != b / COLUMNS ? a / COLUMNS > b / COLUMNS : a % COLUMNS < b % COLUMNS;
    });
    return ordered;
}

// Planks in layer order, as the stage loader lays them; planks of one layer keep their order.
void AddPlanksByLayer(StageData& stage, std::vector<PlankLevelData> planks) {
    std::stable_sort(planks.begin(), planks.end(), [](const PlankLevelData& a, const PlankLevelData& b) {
        return a.PlankLayer() < b.PlankLayer();
    });
    for (PlankLevelData& plank : planks) stage.planksData.push_back(std::move(plank));
}

float Clean(double v) {
    return static_cast<float>(std::round(v * 10000) / 10000);
}

// Plank types in the order players meet them, with the first level index each may appear on.
const std::pair<PlankType, int> UNLOCKS[] = {
    {PlankType::Normal_size_2, 0},
    {PlankType::Normal_size_1, 1},
    {PlankType::Normal_size_3, 3},
    {PlankType::Normal_size_4, 11},
    {PlankType::Custom_shape_Square_small, 14},
    {PlankType::Custom_shape_Dot, 18},
    {PlankType::Normal_size_5, 22},
    {PlankType::Custom_shape_Rect, 26},
    {PlankType::Custom_shape_L, 30},
    {PlankType::Custom_shape_Triangle, 35},
    {PlankType::Custom_shape_Plus, 40},
    {PlankType::Normal_size_6, 45},
    {PlankType::Custom_shape_U, 50},
    {PlankType::Custom_size_C, 56},
    {PlankType::Custom_shape_Square_big, 62},
    {PlankType::Custom_shape_Rhombus, 68},
    {PlankType::Custom_size_Circle, 74},
    {PlankType::Custom_size_Donut, 80},
    {PlankType::Custom_shape_E, 86},
    {PlankType::Custom_shape_Star, 92},
};

// A local outline turned by a multiple of 90 degrees, kept per type and turn.
struct ShapeCache {
    const PlankShapeDatabase& shapes;
    std::map<std::pair<PlankType, int>, Solid> solids;

    const Solid& Get(PlankType type, int rotation) {
        auto key = std::make_pair(type, rotation);
        if (auto it = solids.find(key); it != solids.end()) return it->second;
        return solids
            .emplace(key, solver::Transform(LocalOutline(*shapes.Get(type)),
                                            rotation * std::numbers::pi / 180, {0, 0}))
            .first->second;
    }
};

Solid Moved(const Solid& solid, V2 offset) {
    Solid moved = solid;
    for (solver::Piece& piece : moved.pieces) {
        for (V2& p : piece.points) p = p + offset;
    }
    moved.UpdateBounds();
    return moved;
}

struct Placed {
    PlankType type = PlankType::Normal_size_2;
    int layer = 0;
    V2 position;
    int rotation = 0;            // degrees, a multiple of 90
    std::vector<V2> localHoles;  // pinned holes first, then spare ones
    std::vector<int> pins;       // cells of the holes with a screw at the start
    std::vector<int> spares;     // cells of its holes without one
    Solid solid;
    // Once it is on the board: the cells it covers, its spare holes left out, and the cells a screw would
    // touch it in.
    Cells covered;
    Cells near;
    double extent = 0;
    // Moves of parked screws out of the way, then the moves that take the plank off: played once every
    // plank put in after it has gone.
    std::vector<Move> before;
    std::vector<Move> removal;
};

PlankLevelData ToLevelData(const Placed& plank) {
    std::vector<Float3> offsets;
    // screwsPositions lists every hole of the plank.
    for (V2 h : plank.localHoles) offsets.push_back({Clean(h.x), Clean(h.y), 0.0f});
    return PlankLevelData(
        plank.type, plank.layer, Float3{Clean(plank.position.x), Clean(plank.position.y), 0.0f},
        Float3{0.0f, 0.0f, static_cast<float>(plank.rotation)}, Float3{1.0f, 1.0f, 1.0f}, std::move(offsets));
}

// The board model over every grid cell, for the planks given and the screws in `screws`.
StageData GridStage(const std::vector<const Placed*>& planks, const Cells& screws) {
    StageData stage;
    for (int cell = 0; cell < CELLS; ++cell) {
        const V2 p = GridPoint(cell);
        stage.holePositions.emplace_back(Float3{Clean(p.x), Clean(p.y), 0.0f}, screws.test(cell));
    }
    for (const Placed* plank : planks) stage.planksData.push_back(ToLevelData(*plank));
    return stage;
}

// Would a screw at `cell` stand where the plank drops once it hangs from `pivot`? (Its swing is left
// to the board model.)
bool InDropZone(V2 pivot, V2 cell) {
    return std::abs(cell.x - pivot.x) < 0.95 && cell.y < pivot.y;
}

class StageBuilder {
public:
    StageBuilder(const StageRecipe& recipe, const PlankShapeDatabase& shapes, Rng& rng, GeneratorStats& stats)
        : recipe_(recipe), shapes_(shapes), cache_{shapes, {}}, rng_(rng), stats_(stats) {}

    std::optional<StageData> Build() {
        int misses = 0;
        while (static_cast<int>(planks_.size()) < recipe_.planks && misses < MISSES_PER_PLANK) {
            ++stats_.proposals;
            if (TryAddPlank()) {
                misses = 0;
            } else {
                ++misses;
            }
        }
        const int room = recipe_.planks - static_cast<int>(planks_.size());
        const int most = static_cast<int>(recipe_.companionShare * recipe_.planks);
        if (room > 0 && most > 0) AddCompanions(std::min(room, most));
        const int least = std::max({1, recipe_.planks * 3 / 4, recipe_.fewest});
        if (static_cast<int>(planks_.size() + companions_.size()) < least) {
            ++stats_.shortBoards;
            return std::nullopt;
        }
        auto stage = Finish();
        if (!stage) ++stats_.brokenBoards;
        return stage;
    }

private:
    PlankType PickType() { return PickWeighted(rng_, recipe_.types); }

    // Which hole slots of a shape get screws: the two ends of a straight plank (now and then a middle
    // one too), two or three slots of a custom shape away from its centre of mass, the one slot of a dot.
    std::vector<int> PickSlots(const PlankShapeData& shape) {
        const int slots = static_cast<int>(shape.holeSlots.size());
        if (slots <= 1) return {0};
        if (NormalPlankLength(shape.type) > 0) {
            std::vector<int> chosen{0, slots - 1};
            if (slots > 3 && Chance(rng_) < 0.15) chosen.push_back(1 + Pick(rng_, slots - 2));
            return chosen;
        }
        const Float2 com = shape.CentreOfMass();
        std::vector<int> candidates;
        for (int i = 0; i < slots; ++i) {
            const Float2 s = shape.holeSlots[i];
            if (std::hypot(s.x - com.x, s.y - com.y) > 0.3) candidates.push_back(i);
        }
        std::shuffle(candidates.begin(), candidates.end(), rng_);
        const int count = std::min<int>(static_cast<int>(candidates.size()), Chance(rng_) < 0.75 ? 2 : 3);
        return {candidates.begin(), candidates.begin() + count};
    }

    bool Covers(const Placed& plank, int cell, double distance) const {
        const V2 q = GridPoint(cell);
        return plank.solid.bounds.DistanceTo(q) < distance && Distance(plank.solid, q) < distance;
    }

    // A plank that fits on the board as it now starts, with the order its screws leave in; nothing when
    // the draw does not fit.
    struct Proposal {
        Placed plank;
        std::vector<int> order;
        V2 pivot;
    };

    // Draws a few planks that fit and tries the highest first: planks go in below the screws in their
    // way, so the board packs from the top down.
    bool TryAddPlank() {
        std::vector<Proposal> proposals;
        for (int draw = 0; draw < 24 && proposals.size() < 6; ++draw) {
            if (auto proposal = Propose()) proposals.push_back(std::move(*proposal));
        }
        std::stable_sort(proposals.begin(), proposals.end(),
                         [](const Proposal& a, const Proposal& b) { return a.pivot.y > b.pivot.y; });
        for (Proposal& proposal : proposals) {
            if (Place(proposal)) return true;
        }
        return false;
    }

    std::optional<Proposal> Propose() {
        Placed plank;
        plank.type = PickType();
        const PlankShapeData* shape = shapes_.Get(plank.type);
        if (!shape || shape->holeSlots.empty()) return std::nullopt;
        // One-screw pieces fit anywhere; a board packed with them would be dense in name only.
        if (shape->holeSlots.size() == 1) {
            const auto single = std::count_if(planks_.begin(), planks_.end(), [](const Placed& p) {
                return p.pins.size() + p.spares.size() == 1;
            });
            // At most a third of the board so far, this one included.
            if (3 * (single + 1) > static_cast<long>(planks_.size()) + 1) return std::nullopt;
        }
        const bool straight = NormalPlankLength(plank.type) > 0;
        plank.rotation = straight ? (Chance(rng_) < recipe_.uprightChance ? 90 : 0) : 90 * Pick(rng_, 4);
        const double angle = plank.rotation * std::numbers::pi / 180;
        const std::vector<int> slots = PickSlots(*shape);

        // Anchor the first slot on a hole a later move needs now and then, so that planks share holes.
        std::vector<int> free;
        for (int c = 0; c < CELLS; ++c) {
            if (!screws_.test(c)) free.push_back(c);
        }
        int anchor = free[Pick(rng_, static_cast<int>(free.size()))];
        if (Chance(rng_) < recipe_.reuseChance) {
            std::vector<int> reusable;
            for (int c = 0; c < CELLS; ++c) {
                if (targets_.test(c) && !screws_.test(c)) reusable.push_back(c);
            }
            // (a hole a later move fills is free now: the plank's screw leaves it first)
            if (!reusable.empty()) anchor = reusable[Pick(rng_, static_cast<int>(reusable.size()))];
        }
        const V2 anchorSlot{shape->holeSlots[slots[0]].x, shape->holeSlots[slots[0]].y};
        plank.position = GridPoint(anchor) - solver::Rotate(anchorSlot, angle);
        plank.position = {std::round(plank.position.x * 1e4) / 1e4, std::round(plank.position.y * 1e4) / 1e4};
        for (int slot : slots) {
            const V2 local{shape->holeSlots[slot].x, shape->holeSlots[slot].y};
            const int cell = CellAt(plank.position + solver::Rotate(local, angle));
            if (cell < 0 || screws_.test(cell)) return std::nullopt;
            plank.localHoles.push_back(local);
            plank.pins.push_back(cell);
        }
        // Now and then a spare hole or two: screws may be parked there while the plank stays.
        for (int slot = 0; slot < static_cast<int>(shape->holeSlots.size()); ++slot) {
            if (std::find(slots.begin(), slots.end(), slot) != slots.end() ||
                Chance(rng_) >= recipe_.spareChance)
                continue;
            const V2 local{shape->holeSlots[slot].x, shape->holeSlots[slot].y};
            const int cell = CellAt(plank.position + solver::Rotate(local, angle));
            if (cell < 0 || screws_.test(cell) || SpareOwner(cell) >= 0) continue;
            plank.localHoles.push_back(local);
            plank.spares.push_back(cell);
        }
        plank.solid = Moved(cache_.Get(plank.type, plank.rotation), plank.position);
        const solver::Box& b = plank.solid.bounds;
        if (b.minX < BOARD_MIN_X || b.maxX > BOARD_MAX_X || b.minY < BOARD_MIN_Y || b.maxY > BOARD_MAX_Y)
            return std::nullopt;
        for (const solver::Piece& piece : plank.solid.pieces) {
            for (V2 p : piece.points) {
                for (int pin : plank.pins)
                    plank.extent = std::max(plank.extent, Length(p - GridPoint(pin)) + piece.radius);
            }
        }

        // The lowest screws go first; the plank then hangs from the highest one and drops.
        std::vector<int> order(plank.pins.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), rng_);
        std::stable_sort(order.begin(), order.end(), [&](int a, int c) {
            return GridPoint(plank.pins[a]).y < GridPoint(plank.pins[c]).y;
        });
        const V2 pivot = GridPoint(plank.pins[order.back()]);

        // No screw of the board inside it, none in the way of its drop; no pin of its own under another
        // plank.
        for (int c = 0; c < CELLS; ++c) {
            if (!screws_.test(c)) continue;
            if (Covers(plank, c, SCREW_GAP) || InDropZone(pivot, GridPoint(c))) return std::nullopt;
        }
        for (const Placed& other : planks_) {
            for (int pin : plank.pins) {
                if (other.near.test(pin)) return std::nullopt;
            }
        }

        // A layer where it touches no plank: the front layers for the planks that go first.
        const int layers = recipe_.layers;
        const int preferred =
            std::min(layers - 1, static_cast<int>(planks_.size()) * layers / std::max(1, recipe_.planks));
        std::vector<int> layerOrder(layers);
        for (int l = 0; l < layers; ++l) layerOrder[l] = l;
        std::shuffle(layerOrder.begin(), layerOrder.end(), rng_);
        std::stable_sort(layerOrder.begin(), layerOrder.end(),
                         [&](int a, int c) { return std::abs(a - preferred) < std::abs(c - preferred); });
        plank.layer = FirstLayerWithRoom(plank, layerOrder);
        if (plank.layer < 0) return std::nullopt;

        return Proposal{std::move(plank), std::move(order), pivot};
    }

    bool Place(const Proposal& proposal) {
        parkBudget_ = PARK_BUDGET;
        Placed plank = proposal.plank;
        const std::vector<int>& order = proposal.order;
        const V2 pivot = proposal.pivot;
        // Where its screws go: free holes clear of every plank but the ones whose spare holes they fill,
        // and of its own drop; a screw moves on again before a later move needs its hole.
        std::vector<int> candidates;
        for (int c = 0; c < CELLS; ++c) {
            if (screws_.test(c)) continue;
            if (std::find(plank.pins.begin(), plank.pins.end(), c) != plank.pins.end()) continue;
            if (Covers(plank, c, COVER_DISTANCE + 0.1) || InDropZone(pivot, GridPoint(c))) continue;
            candidates.push_back(c);
        }
        std::shuffle(candidates.begin(), candidates.end(), rng_);
        const int segment = static_cast<int>(planks_.size());
        std::vector<Cells> busy = busy_;
        busy.emplace_back();
        std::vector<std::vector<Move>> before(planks_.size());
        std::size_t found = 0;
        for (int c : candidates) {
            if (found == order.size()) break;
            if (OpenAt(c, segment - 1, busy) && Park(c, segment - 1, busy, before, 0)) {
                plank.removal.push_back({plank.pins[order[found]], c});
                busy.back().set(c);
                ++found;
            }
        }
        if (found < order.size()) return false;
        return CheckAndAdd(std::move(plank), std::move(busy), std::move(before));
    }

    // Companions: planks that share two screws of a plank on the board from another layer. They hang and
    // drop with it, so they need no screw of their own, only room: nothing of theirs may cover a hole a
    // screw stands in or goes to while they are on the board, nor meet a plank of their layer. Each one is
    // played through the whole solution in the board model before it stays.
    void AddCompanions(int wanted) {
        // Per segment: the holes screws stand in or move to from the start of the stage until then.
        std::vector<Cells> used(planks_.size());
        Cells sofar = screws_;
        for (std::size_t j = planks_.size(); j-- > 0;) {
            for (const auto* moves : {&planks_[j].before, &planks_[j].removal}) {
                for (const Move& move : *moves) sofar.set(move.to);
            }
            used[j] = sofar;
        }
        for (int attempt = 0; attempt < wanted * COMPANION_TRIES; ++attempt) {
            if (static_cast<int>(companions_.size()) >= wanted) break;
            auto companion = ProposeCompanion(used);
            if (!companion) continue;
            ++stats_.modelChecks;
            companions_.push_back(std::move(*companion));
            if (ReplayClears()) {
                ++stats_.companions;
            } else {
                companions_.pop_back();
            }
        }
    }

    std::optional<Placed> ProposeCompanion(const std::vector<Cells>& used) {
        const int host = Pick(rng_, static_cast<int>(planks_.size()));
        const std::vector<int>& pins = planks_[host].pins;
        if (pins.size() < 2) return std::nullopt;
        const int first = Pick(rng_, static_cast<int>(pins.size()));
        int second = Pick(rng_, static_cast<int>(pins.size()) - 1);
        if (second >= first) ++second;
        const V2 a = GridPoint(pins[first]);
        const V2 span = GridPoint(pins[second]) - a;

        Placed plank;
        plank.type = PickType();
        const PlankShapeData* shape = shapes_.Get(plank.type);
        if (!shape || shape->holeSlots.size() < 2) return std::nullopt;
        // Every turn and pair of hole slots that lines two of its holes up with the two screws.
        struct Fit {
            int rotation, from, to;
        };
        std::vector<Fit> fits;
        const int slots = static_cast<int>(shape->holeSlots.size());
        for (int rotation = 0; rotation < 360; rotation += 90) {
            const double angle = rotation * std::numbers::pi / 180;
            for (int i = 0; i < slots; ++i) {
                for (int j = 0; j < slots; ++j) {
                    if (i == j) continue;
                    const V2 d = solver::Rotate({shape->holeSlots[j].x - shape->holeSlots[i].x,
                                                 shape->holeSlots[j].y - shape->holeSlots[i].y},
                                                angle);
                    if (Length(d - span) < 1e-6) fits.push_back({rotation, i, j});
                }
            }
        }
        if (fits.empty()) return std::nullopt;
        const Fit fit = fits[Pick(rng_, static_cast<int>(fits.size()))];
        plank.rotation = fit.rotation;
        const double angle = fit.rotation * std::numbers::pi / 180;
        const V2 from{shape->holeSlots[fit.from].x, shape->holeSlots[fit.from].y};
        const V2 to{shape->holeSlots[fit.to].x, shape->holeSlots[fit.to].y};
        plank.position = a - solver::Rotate(from, angle);
        plank.position = {std::round(plank.position.x * 1e4) / 1e4, std::round(plank.position.y * 1e4) / 1e4};
        plank.localHoles = {from, to};
        plank.pins = {pins[first], pins[second]};
        plank.solid = Moved(cache_.Get(plank.type, plank.rotation), plank.position);
        const solver::Box& b = plank.solid.bounds;
        if (b.minX < BOARD_MIN_X || b.maxX > BOARD_MAX_X || b.minY < BOARD_MIN_Y || b.maxY > BOARD_MAX_Y)
            return std::nullopt;
        for (int c = 0; c < CELLS; ++c) {
            if (used[host].test(c) && c != plank.pins[0] && c != plank.pins[1] && Covers(plank, c, SCREW_GAP))
                return std::nullopt;
        }
        // A layer where it touches no plank, never its host's (they would collide).
        std::vector<int> layers;
        for (int l = 0; l < recipe_.layers; ++l) {
            if (l != planks_[host].layer) layers.push_back(l);
        }
        std::shuffle(layers.begin(), layers.end(), rng_);
        plank.layer = FirstLayerWithRoom(plank, layers);
        if (plank.layer < 0) return std::nullopt;
        // It shows, and it hides no plank behind it: a plank under another is there in name only.
        if (ShownShare(plank, &plank) < MIN_SHOWN) return std::nullopt;
        for (const auto* group : {&planks_, &companions_}) {
            for (const Placed& other : *group) {
                if (other.layer < plank.layer && other.solid.bounds.Overlaps(plank.solid.bounds, 0) &&
                    ShownShare(other, &plank) < MIN_SHOWN)
                    return std::nullopt;
            }
        }
        return plank;
    }

    // The first of `layers` where the plank keeps its distance from every plank of that layer, or -1.
    int FirstLayerWithRoom(const Placed& plank, const std::vector<int>& layers) const {
        for (int l : layers) {
            bool fits = true;
            for (const auto* group : {&planks_, &companions_}) {
                for (const Placed& other : *group) {
                    if (other.layer == l && other.solid.bounds.Overlaps(plank.solid.bounds, SAME_LAYER_GAP) &&
                        Distance(other.solid, plank.solid) < SAME_LAYER_GAP)
                        fits = false;
                }
            }
            if (fits) return l;
        }
        return -1;
    }

    // Share of the plank's area that no plank in front of it covers, with `extra` on the board too.
    double ShownShare(const Placed& plank, const Placed* extra) const {
        int inside = 0, shown = 0;
        const solver::Box& b = plank.solid.bounds;
        for (double x = b.minX + 0.1; x < b.maxX; x += 0.2) {
            for (double y = b.minY + 0.1; y < b.maxY; y += 0.2) {
                if (Distance(plank.solid, {x, y}) > 0) continue;
                ++inside;
                bool hidden = false;
                auto hides = [&](const Placed& other) {
                    return &other != &plank && other.layer > plank.layer &&
                           other.solid.bounds.DistanceTo({x, y}) <= 0 && Distance(other.solid, {x, y}) <= 0;
                };
                for (const auto* group : {&planks_, &companions_}) {
                    for (const Placed& other : *group) hidden = hidden || hides(other);
                }
                if (extra && extra != &plank) hidden = hidden || hides(*extra);
                shown += !hidden;
            }
        }
        return inside > 0 ? static_cast<double>(shown) / inside : 1;
    }

    // The whole solution, played on the board of every grid cell with all planks and companions.
    bool ReplayClears() {
        std::vector<const Placed*> all;
        for (const auto* group : {&planks_, &companions_}) {
            for (const Placed& plank : *group) all.push_back(&plank);
        }
        std::string why;
        auto model = solver::StageModel::Build(GridStage(all, screws_), shapes_, {}, why);
        if (!model) return false;
        auto state = model->InitialState(why);
        if (!state) return false;
        for (std::uint8_t pose : state->poses) {
            if (pose != 0) return false;
        }
        for (auto it = planks_.rbegin(); it != planks_.rend() && state; ++it) {
            for (const auto* moves : {&it->before, &it->removal}) {
                for (const Move& move : *moves) {
                    if (!state) break;
                    state = model->Apply(*state, move);
                }
            }
        }
        return state && model->IsCleared(*state);
    }

    // The plank whose spare hole is at `cell`, or -1.
    int SpareOwner(int cell) const {
        for (std::size_t k = 0; k < planks_.size(); ++k) {
            const auto& spares = planks_[k].spares;
            if (std::find(spares.begin(), spares.end(), cell) != spares.end()) return static_cast<int>(k);
        }
        return -1;
    }

    // Can a screw go into `cell` while the planks up to `segment` are on the board: no screw there, and
    // no plank over it but one with a spare hole there?
    bool OpenAt(int cell, int segment, const std::vector<Cells>& busy) const {
        return segment < 0 || (!busy[segment].test(cell) && !coveredUpTo_[segment].test(cell));
    }

    // A screw arrives in `cell` before segment `from` (segments count down to 0, the last plank to go).
    // It stays until a segment needs the hole (or the plank whose spare hole it is goes); then, at the
    // start of that segment, it moves on to a hole that is open there, and so on. Marks where it stands
    // in `busy` and adds the moves on to `before`.
    bool Park(int cell, int from, std::vector<Cells>& busy, std::vector<std::vector<Move>>& before,
              int depth) {
        // A bounded search: dense boards offer many ways on, and a hopeless plank should fail fast.
        if (--parkBudget_ < 0) return false;
        int leave = -1;
        for (int j = from; j >= 0 && leave < 0; --j) {
            if (busy[j].test(cell)) leave = j;
        }
        // A spare hole of a plank still on the board: the screw leaves before that plank does.
        const int owner = SpareOwner(cell);
        if (owner <= from) leave = std::max(leave, owner);
        for (int j = from; j > leave; --j) busy[j].set(cell);
        if (leave < 0) return true;
        if (leave == from && depth > 0) return false;
        if (depth >= 4) return false;
        // Somewhere free from that segment on, high up first.
        std::vector<int> next;
        for (int c = 0; c < CELLS; ++c) {
            // Free already in the segment before, so that the moves at the start of this one need no
            // particular order among themselves.
            if (c != cell && !busy[leave + 1].test(c) && OpenAt(c, leave, busy)) next.push_back(c);
        }
        std::shuffle(next.begin(), next.end(), rng_);
        std::stable_sort(next.begin(), next.end(), [](int a, int b) { return a / COLUMNS > b / COLUMNS; });
        int tries = 0;
        for (int c : next) {
            if (++tries > 12) break;
            std::vector<Cells> trial = busy;
            std::vector<std::vector<Move>> trialBefore = before;
            if (Park(c, leave, trial, trialBefore, depth + 1)) {
                // The move happens before the segment's own moves, so the hole counts as busy there.
                trial[leave].set(c);
                // Ahead of the moves already planned there: one of them may be headed for this hole.
                trialBefore[leave].insert(trialBefore[leave].begin(), {cell, c});
                busy = std::move(trial);
                before = std::move(trialBefore);
                return true;
            }
        }
        return false;
    }

    // Plays the plank's removal in the board model over the screws of the board, with the planks of its
    // layer; keeps it when every move is safe and the board left behind is the one before it.
    bool CheckAndAdd(Placed plank, std::vector<Cells> busy, std::vector<std::vector<Move>> before) {
        ++stats_.modelChecks;
        std::vector<const Placed*> nearby{&plank};
        for (const Placed& other : planks_) {
            if (other.layer == plank.layer) nearby.push_back(&other);
        }
        Cells start = screws_;
        for (int pin : plank.pins) start.set(pin);
        const StageData stage = GridStage(nearby, start);
        std::string why;
        auto model = solver::StageModel::Build(stage, shapes_, {}, why);
        if (!model) return false;
        auto state = model->InitialState(why);
        if (!state) return false;
        for (std::uint8_t pose : state->poses) {
            if (pose != 0) return false;
        }
        Cells swept;
        for (const Move& move : plank.removal) {
            state = model->Apply(*state, move);
            if (!state) return false;
            for (int sweep : model->LastSweeps()) {
                for (int c = 0; c < CELLS; ++c) {
                    if (!swept.test(c) && model->SweepHitsScrew(sweep, c)) swept.set(c);
                }
            }
        }
        if (state->poses[0] != solver::StageModel::GONE) return false;
        for (std::size_t k = 1; k < state->poses.size(); ++k) {
            if (state->poses[k] != 0) return false;
        }
        // Its own segment: the screws of the board stay, its holes and sweeps must be clear.
        Cells& mine = busy.back();
        mine |= start;
        mine |= swept;
        for (const Move& move : plank.removal) {
            mine.set(move.to);
            targets_.set(move.to);
        }
        for (std::size_t k = 0; k < planks_.size(); ++k) {
            planks_[k].before.insert(planks_[k].before.begin(), before[k].begin(), before[k].end());
            for (const Move& move : before[k]) targets_.set(move.to);
        }
        busy_ = std::move(busy);
        screws_ = start;
        for (int c = 0; c < CELLS; ++c) {
            if (Covers(plank, c, COVER_DISTANCE)) plank.covered.set(c);
            if (Covers(plank, c, SCREW_GAP)) plank.near.set(c);
        }
        for (int spare : plank.spares) plank.covered.reset(spare);
        coveredUpTo_.push_back(coveredUpTo_.empty() ? plank.covered : coveredUpTo_.back() | plank.covered);
        planks_.push_back(std::move(plank));
        return true;
    }

    std::optional<StageData> Finish() {
        Cells holes = screws_;
        holes |= targets_;
        // Spare holes: open ones low on the board or at its sides, and some under planks.
        std::vector<int> openCells, coveredCells;
        for (int c = 0; c < CELLS; ++c) {
            if (holes.test(c)) continue;
            bool under = !coveredUpTo_.empty() && (coveredUpTo_.back().test(c) || SpareOwner(c) >= 0);
            for (const Placed& companion : companions_) under = under || Covers(companion, c, COVER_DISTANCE);
            (under ? coveredCells : openCells).push_back(c);
        }
        std::shuffle(openCells.begin(), openCells.end(), rng_);
        std::shuffle(coveredCells.begin(), coveredCells.end(), rng_);
        for (int i = 0; i < recipe_.spareHoles && i < static_cast<int>(openCells.size()); ++i)
            holes.set(openCells[i]);
        for (int i = 0; i < recipe_.hiddenHoles && i < static_cast<int>(coveredCells.size()); ++i)
            holes.set(coveredCells[i]);

        StageData stage;
        const std::vector<int> ordered = CellsInReadingOrder(holes);
        std::array<int, CELLS> holeOf{};
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const V2 p = GridPoint(ordered[i]);
            holeOf[ordered[i]] = static_cast<int>(i);
            stage.holePositions.emplace_back(Float3{Clean(p.x), Clean(p.y), 0.0f}, screws_.test(ordered[i]));
        }
        std::vector<PlankLevelData> planks;
        for (const auto* group : {&planks_, &companions_}) {
            for (const Placed& plank : *group) planks.push_back(ToLevelData(plank));
        }
        AddPlanksByLayer(stage, std::move(planks));

        // The whole solution once more on the finished board: the last plank put in goes first.
        std::string why;
        auto model = solver::StageModel::Build(stage, shapes_, {}, why);
        if (!model) return std::nullopt;
        auto state = model->InitialState(why);
        for (auto it = planks_.rbegin(); it != planks_.rend() && state; ++it) {
            for (const auto* moves : {&it->before, &it->removal}) {
                for (const Move& move : *moves) {
                    if (!state) break;
                    state = model->Apply(*state, {holeOf[move.from], holeOf[move.to]});
                }
            }
        }
        if (!state || !model->IsCleared(*state)) return std::nullopt;
        return stage;
    }

    const StageRecipe& recipe_;
    const PlankShapeDatabase& shapes_;
    ShapeCache cache_;
    Rng& rng_;
    GeneratorStats& stats_;
    std::vector<Placed> planks_;
    std::vector<Placed> companions_;
    Cells screws_;   // screws on the board as it now starts
    Cells targets_;  // holes the solution moves screws into
    // Per segment (the moves of one plank, counted down to 0 for the last plank to go): holes a screw
    // must not newly stand in while it runs: screws already there, targets, and where planks swing or
    // drop.
    std::vector<Cells> busy_;
    // Per plank: the cells covered by it or by any plank put in before it, spare holes left out.
    std::vector<Cells> coveredUpTo_;
    int parkBudget_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Layered boards (levels 21 on): planks are laid forwards, on several layers and across each other, with
// only the holes their screws stand in plus a few free ones, some of them under planks, and now and then
// a loose screw below a plank. Such boards are not built from a known solution: the solver judges each
// one, proves its minimum and measures it, and the stage keeps the candidate whose score is nearest the
// target curve (TargetScore).
namespace {

// A placed plank of a layered board.
struct Laid {
    PlankType type = PlankType::Normal_size_2;
    int layer = 0;
    V2 position;
    double rotation = 0;         // degrees
    std::vector<V2> localHoles;  // in the plank's frame
    std::vector<int> cells;      // the grid cell under each hole (its screw's base hole)
    Solid solid;
};

PlankLevelData ToLevelData(const Laid& plank) {
    std::vector<Float3> offsets;
    for (V2 h : plank.localHoles) offsets.push_back({Clean(h.x), Clean(h.y), 0.0f});
    return PlankLevelData(
        plank.type, plank.layer, Float3{Clean(plank.position.x), Clean(plank.position.y), 0.0f},
        Float3{0.0f, 0.0f, Clean(plank.rotation)}, Float3{1.0f, 1.0f, 1.0f}, std::move(offsets));
}

// Grid cell within a little of `p` (turned planks land a few ten-thousandths off), or -1.
int CellNear(V2 p) {
    return CellAt(p, 2e-3);
}

class LayeredBuilder {
public:
    LayeredBuilder(const LayeredRecipe& recipe, const PlankShapeDatabase& shapes, Rng& rng)
        : recipe_(recipe), shapes_(shapes), rng_(rng) {}

    std::optional<StageData> Build() {
        for (int miss = 0; static_cast<int>(planks_.size()) < recipe_.planks && miss < 40;) {
            if (!AddPlank()) ++miss;
        }
        if (static_cast<int>(planks_.size()) < std::max(2, recipe_.planks * 3 / 4)) return std::nullopt;
        return Finish();
    }

private:
    PlankType PickType() { return PickWeighted(rng_, recipe_.types); }

    // Holes and turn for a plank of `shape`: a straight plank gets a hole near each end, or (slanted)
    // two holes an integer step of the grid apart along it; a custom shape gets two or three of its slots
    // away from its centre of mass, turned by a quarter turn.
    bool PickHoles(const PlankShapeData& shape, Laid& plank) {
        const int slots = static_cast<int>(shape.holeSlots.size());
        auto slot = [&](int i) { return V2{shape.holeSlots[i].x, shape.holeSlots[i].y}; };
        if (NormalPlankLength(shape.type) > 0) {
            const int span = slots - 1;
            if (span >= 2 && Chance(rng_) < recipe_.slantChance) {
                std::vector<std::pair<int, int>> steps;
                for (int a = 1; a <= span; ++a) {
                    for (int b = 1; b <= span; ++b) {
                        if (a * a + b * b <= span * span && a * a + b * b >= (span - 1) * (span - 1))
                            steps.push_back({a, b});
                    }
                }
                if (!steps.empty()) {
                    auto [a, b] = steps[Pick(rng_, static_cast<int>(steps.size()))];
                    if (Chance(rng_) < 0.5) a = -a;
                    const double half = std::sqrt(static_cast<double>(a * a + b * b)) / 2;
                    plank.localHoles = {{-half, 0}, {half, 0}};
                    plank.rotation =
                        std::atan2(static_cast<double>(b), static_cast<double>(a)) * 180 / std::numbers::pi;
                    return true;
                }
            }
            int first = 0, last = span;
            // Now and then a plank reaching past one of its screws.
            if (span >= 3 && Chance(rng_) < 0.25)
                (Chance(rng_) < 0.5 ? first : last) += Chance(rng_) < 0.5 ? 1 : -1;
            first = std::clamp(first, 0, span);
            last = std::clamp(last, 0, span);
            if (first >= last) return false;
            plank.localHoles = {slot(first), slot(last)};
            if (span >= 4 && Chance(rng_) < 0.2) plank.localHoles.push_back(slot((first + last) / 2));
            plank.rotation = Chance(rng_) < recipe_.uprightChance ? 90 : 0;
            return true;
        }
        if (slots == 1) {
            plank.localHoles = {slot(0)};
        } else {
            const Float2 com = shape.CentreOfMass();
            std::vector<int> candidates;
            for (int i = 0; i < slots; ++i) {
                if (std::hypot(shape.holeSlots[i].x - com.x, shape.holeSlots[i].y - com.y) > 0.3)
                    candidates.push_back(i);
            }
            if (candidates.size() < 2) return false;
            std::shuffle(candidates.begin(), candidates.end(), rng_);
            const int count = std::min<int>(static_cast<int>(candidates.size()), Chance(rng_) < 0.75 ? 2 : 3);
            for (int i = 0; i < count; ++i) plank.localHoles.push_back(slot(candidates[i]));
        }
        plank.rotation = 90 * Pick(rng_, 4);
        return true;
    }

    // Cells a plank covers: within a screw's reach of its outline.
    bool Near(const Laid& plank, int cell, double distance) const {
        const V2 q = GridPoint(cell);
        return plank.solid.bounds.DistanceTo(q) < distance && Distance(plank.solid, q) < distance;
    }

    // Points of a 0.2 grid inside both outlines (enough to tell a real overlap from a touch).
    static int SharedPoints(const Laid& a, const Laid& b, int enough) {
        if (!a.solid.bounds.Overlaps(b.solid.bounds, 0)) return 0;
        const solver::Box& box = a.solid.bounds;
        int inside = 0;
        for (double x = box.minX + 0.1; x < box.maxX && inside < enough; x += 0.2) {
            for (double y = box.minY + 0.1; y < box.maxY && inside < enough; y += 0.2) {
                inside += Distance(a.solid, {x, y}) <= 0 && Distance(b.solid, {x, y}) <= 0;
            }
        }
        return inside;
    }

    std::optional<Laid> Propose() {
        Laid plank;
        plank.type = PickType();
        const PlankShapeData* shape = shapes_.Get(plank.type);
        if (!shape || shape->holeSlots.empty() || !PickHoles(*shape, plank)) return std::nullopt;
        const double angle = plank.rotation * std::numbers::pi / 180;
        const V2 first = solver::Rotate(plank.localHoles[0], angle);
        const V2 anchor = GridPoint(Pick(rng_, CELLS));
        plank.position = anchor - first;
        plank.position = {std::round(plank.position.x * 1e4) / 1e4, std::round(plank.position.y * 1e4) / 1e4};
        for (V2 h : plank.localHoles) {
            const int cell = CellNear(plank.position + solver::Rotate(h, angle));
            if (cell < 0) return std::nullopt;
            plank.cells.push_back(cell);
        }
        plank.solid = solver::Transform(LocalOutline(*shape), angle, plank.position);
        const solver::Box& b = plank.solid.bounds;
        if (b.minX < BOARD_MIN_X || b.maxX > BOARD_MAX_X || b.minY < BOARD_MIN_Y || b.maxY > BOARD_MAX_Y)
            return std::nullopt;
        // No screw of the board inside it but in one of its own holes, and none of its screws inside a
        // plank without a hole there.
        for (const Laid& other : planks_) {
            for (int cell : other.cells) {
                const bool mine =
                    std::find(plank.cells.begin(), plank.cells.end(), cell) != plank.cells.end();
                if (!mine && Near(plank, cell, SCREW_GAP)) return std::nullopt;
            }
            for (int cell : plank.cells) {
                const bool theirs =
                    std::find(other.cells.begin(), other.cells.end(), cell) != other.cells.end();
                if (!theirs && Near(other, cell, SCREW_GAP)) return std::nullopt;
            }
        }
        // A layer with room: above the planks it lies across where it can be, so the board stacks up.
        std::vector<int> layers;
        for (int l = 0; l < recipe_.layers; ++l) {
            bool fits = true;
            for (const Laid& other : planks_) {
                if (other.layer == l && other.solid.bounds.Overlaps(plank.solid.bounds, SAME_LAYER_GAP) &&
                    Distance(other.solid, plank.solid) < SAME_LAYER_GAP)
                    fits = false;
            }
            if (fits) layers.push_back(l);
        }
        if (layers.empty()) return std::nullopt;
        std::shuffle(layers.begin(), layers.end(), rng_);
        auto lying = [&](int layer) {
            int count = 0;
            for (const Laid& other : planks_)
                count += other.layer < layer && SharedPoints(plank, other, 2) >= 2;
            return count;
        };
        std::stable_sort(layers.begin(), layers.end(), [&](int a, int c) { return lying(a) > lying(c); });
        plank.layer = layers.front();
        return plank;
    }

    // Draws planks and keeps the one that lies across most of the board (ties: the first drawn).
    bool AddPlank() {
        std::optional<Laid> best;
        int bestWeight = -1;
        for (int draw = 0, found = 0; draw < 200 && found < recipe_.choices; ++draw) {
            auto plank = Propose();
            if (!plank) continue;
            ++found;
            int weight = 0;
            for (const Laid& other : planks_) {
                if (other.layer != plank->layer && SharedPoints(*plank, other, 2) >= 2)
                    weight += recipe_.overlapWeight;
                for (int cell : plank->cells)
                    weight += std::find(other.cells.begin(), other.cells.end(), cell) != other.cells.end();
            }
            if (weight > bestWeight) {
                bestWeight = weight;
                best = std::move(plank);
            }
        }
        if (!best) return false;
        planks_.push_back(std::move(*best));
        return true;
    }

    std::optional<StageData> Finish() {
        Cells screws, covered, below;
        for (const Laid& plank : planks_) {
            for (int cell : plank.cells) screws.set(cell);
        }
        for (int c = 0; c < CELLS; ++c) {
            if (screws.test(c)) continue;
            const V2 p = GridPoint(c);
            for (const Laid& plank : planks_) {
                if (Near(plank, c, SCREW_GAP)) covered.set(c);
                const solver::Box& b = plank.solid.bounds;
                if (p.y < b.minY && p.x > b.minX - 0.3 && p.x < b.maxX + 0.3) below.set(c);
            }
        }
        std::vector<int> open, under, inWay;
        for (int c = 0; c < CELLS; ++c) {
            if (screws.test(c)) continue;
            if (covered.test(c)) {
                // Only holes well inside a plank: one at its edge is neither open nor shut for sure.
                bool deep = false;
                for (const Laid& plank : planks_) deep = deep || Distance(plank.solid, GridPoint(c)) < -0.4;
                if (deep) under.push_back(c);
            } else {
                (below.test(c) ? inWay : open).push_back(c);
            }
        }
        std::shuffle(open.begin(), open.end(), rng_);
        std::shuffle(under.begin(), under.end(), rng_);
        std::shuffle(inWay.begin(), inWay.end(), rng_);
        Cells holes = screws, loose;
        int hidden = std::min<int>(recipe_.hiddenHoles, static_cast<int>(under.size()));
        for (int i = 0; i < hidden; ++i) holes.set(under[i]);
        // The rest of the free holes in the open, some of them in a plank's way.
        std::vector<int> rest = open;
        rest.insert(rest.end(), inWay.begin(), inWay.end());
        std::shuffle(rest.begin(), rest.end(), rng_);
        int put = 0;
        for (int c : rest) {
            if (put >= recipe_.freeHoles + recipe_.extraHoles - hidden) break;
            holes.set(c);
            ++put;
        }
        for (int c : inWay) {
            if (static_cast<int>(loose.count()) >= recipe_.looseScrews) break;
            if (holes.test(c)) continue;
            holes.set(c);
            loose.set(c);
        }
        StageData stage;
        const std::vector<int> ordered = CellsInReadingOrder(holes);
        for (int c : ordered) {
            const V2 p = GridPoint(c);
            stage.holePositions.emplace_back(Float3{Clean(p.x), Clean(p.y), 0.0f},
                                             screws.test(c) || loose.test(c));
        }
        std::vector<PlankLevelData> planks;
        for (const Laid& plank : planks_) planks.push_back(ToLevelData(plank));
        AddPlanksByLayer(stage, std::move(planks));
        // The board must stand still at the start.
        std::string why;
        auto model = solver::StageModel::Build(stage, shapes_, {}, why);
        if (!model) return std::nullopt;
        auto state = model->InitialState(why);
        if (!state) return std::nullopt;
        for (std::uint8_t pose : state->poses) {
            if (pose != 0) return std::nullopt;
        }
        return stage;
    }

    const LayeredRecipe& recipe_;
    const PlankShapeDatabase& shapes_;
    Rng& rng_;
    std::vector<Laid> planks_;
};

}  // namespace

int StageCountFor(int index) {
    if (index < 10) return 1;
    // From level 101 on, two stages a level and three in the last two hundred (boards with this few holes
    // stay smallish); a breather has one stage fewer.
    if (index >= 100) return (index >= 300 ? 3 : 2) - (IsBreather(index) ? 1 : 0);
    if (index < 50) return index % 3 == 0 ? 3 : 2;
    return index % 4 == 0 ? 3 : 2;
}

// 0 up to level 300, rising to 1 at level 400 and staying there: how far a level has come towards the
// densest boards.
static double DenseRamp(int index) {
    return std::clamp((index - 300) / 100.0, 0.0, 1.0);
}

StageRecipe RecipeFor(int index, int stage, int stageCount, Rng& rng) {
    StageRecipe r;
    for (auto [type, from] : UNLOCKS) {
        if (index < from) continue;
        // Newly met types come up more often for a while.
        const int age = index - from;
        // Small pieces pack dense late boards; long planks and big shapes stay the spice.
        const int length = NormalPlankLength(type);
        int weight = length > 0 ? (length <= 2 ? 6 : length == 3 ? 4 : 2) : 2;
        if (type == PlankType::Custom_shape_Dot || type == PlankType::Custom_shape_Square_small) weight = 5;
        r.types.push_back({type, age < 15 ? std::max(weight, 6) : weight});
    }
    // A breather in the middle of every ten.
    const bool breather = index >= 10 && index % 10 == 5;
    // Earlier stages of a level are a little lighter than its last one.
    const double stageFactor = 1.0 - (0.15 - 0.10 * DenseRamp(index)) * (stageCount - 1 - stage);
    double planks;
    if (index < 10) {
        planks = 2 + index * 0.4;
        r.layers = std::min(3, 1 + index / 3);
        r.spareHoles = index < 4 ? 2 : 1;
        r.reuseChance = 0.2;
    } else if (index < 50) {
        planks = 5 + (index - 10) * 0.15;
        r.layers = 2 + (index - 10) / 14;
        r.spareHoles = 1;
        r.hiddenHoles = 1;
        r.reuseChance = 0.5;
    } else {
        // A slow climb to about thirteen planks by level 300, then a steeper one through the fourth
        // hundred into the last, which packs the board as far as it goes (about 15 to 20 planks,
        // companions included: every screw needs a place out of the way of the planks still to fall).
        const double t = std::min(1.0, (index - 50) / 450.0);
        planks = 9.5 + 7 * t;
        // From about where the slow climb stands at level 300 (13.4) to the last hundred's 18.5.
        if (index >= 300) planks = 13.4 + 5.1 * DenseRamp(index) + 2 * std::max(0, index - 400) / 100.0;
        r.layers = 4 + static_cast<int>(std::lround(3 * t));
        r.spareHoles = Pick(rng, 2);
        r.hiddenHoles = 1 + Pick(rng, 2);
        r.reuseChance = 0.6 + 0.3 * t;
    }
    planks = planks * stageFactor + Pick(rng, 3) - 1;
    if (breather) planks *= 0.6;
    r.planks = std::max(2, static_cast<int>(std::lround(planks)));
    r.layers = std::max(1, std::min(r.layers, r.planks));
    if (breather) r.layers = std::max(1, r.layers - 1);
    r.uprightChance = 0.65;
    if (index >= 300) r.companionShare = 0.25 * DenseRamp(index);
    if (index >= 300 && !breather)
        r.fewest = std::min(r.planks, static_cast<int>(std::lround(12 + 3 * DenseRamp(index))));
    return r;
}

bool IsBreather(int index) {
    return index >= 10 && index % 10 == 5;
}

double TargetScore(int index) {
    const int n = index + 1;
    const double target =
        n <= 100 ? 24 * std::pow(50.0 / 24, (n - 21) / 79.0) : 50 * std::pow(1.3, (n - 100) / 100.0);
    return IsBreather(index) ? 0.65 * target : target;
}

LayeredRecipe LayeredRecipeFor(int index, int planks, Rng& rng) {
    LayeredRecipe r;
    for (auto [type, from] : UNLOCKS) {
        // A one-screw dot reads as a lifted screw's ring: layered boards leave it out.
        if (index < from || type == PlankType::Custom_shape_Dot) continue;
        // Short straight planks clear dense boards best (they swing little); longer ones and custom shapes
        // are the spice, a little more of it late.
        const int length = NormalPlankLength(type);
        int weight = length > 0 ? (length <= 2 ? 18 : length == 3 ? 6 : length == 4 ? 4 : 3) : 1;
        if (length == 0 && index >= 200) weight = 2;
        r.types.push_back({type, weight});
    }
    r.planks = std::max(3, planks);
    r.layers = std::min(6, 4 + index / 150);
    // Free holes get fewer as levels go on: from five down to three in the last two hundred.
    r.freeHoles = index < 60 ? 5 : index < 150 ? 4 : 3;
    r.hiddenHoles = 1 + Pick(rng, 2);
    r.looseScrews = index < 100 ? Pick(rng, 2) : 1 + Pick(rng, 3);
    r.extraHoles = 20;
    r.slantChance = index < 40 ? 0 : 0.2;
    r.uprightChance = 0.85;
    // The last two hundred lay more planks across each other.
    if (index >= 300) {
        r.choices = 10;
        r.overlapWeight = 3;
    }
    return r;
}

std::optional<StageData> LayStage(const LayeredRecipe& recipe, const PlankShapeDatabase& shapes, Rng& rng) {
    return LayeredBuilder(recipe, shapes, rng).Build();
}

LevelData TutorialLevel() {
    StageData stage;
    // The screw lifts out of the second hole and goes up into the first; the plank then hangs from its
    // right screw, and moving that one lets it drop.
    stage.holePositions = {
        HoleData({0.0f, 2.6f, 0.0f}, false),
        HoleData({-1.0f, 0.6f, 0.0f}, true),
        HoleData({1.0f, 0.6f, 0.0f}, true),
    };
    stage.planksData = {PlankLevelData(PlankType::Normal_size_2, 0, {0.0f, 0.6f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                       {1.0f, 1.0f, 1.0f}, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}})};
    LevelData level;
    level.stages = {stage};
    level.useInRandomizer = false;
    return level;
}

std::optional<StageData> GenerateStage(const StageRecipe& recipe, const PlankShapeDatabase& shapes, Rng& rng,
                                       GeneratorStats& stats) {
    StageBuilder builder(recipe, shapes, rng, stats);
    return builder.Build();
}

namespace {

// Booster rewards: two levels soon after each booster unlocks (displayed unlock levels 3, 6, 10 and 14),
// then one every 25 levels, in turn.
std::vector<PUPrice> RewardsFor(int index) {
    const int displayed = index + 1;
    const std::pair<PUType, int> unlocks[] = {
        {PUType::DestroyPlank, 3}, {PUType::AddExtraHole, 6}, {PUType::RemoveScrew, 10}, {PUType::Timer, 14}};
    std::vector<PUPrice> rewards;
    for (auto [type, at] : unlocks) {
        if (displayed == at + 2 || displayed == at + 5) rewards.push_back({type, 1});
    }
    if (displayed >= 25 && displayed % 25 == 0) {
        const auto [type, at] = unlocks[(displayed / 25) % 4];
        rewards.push_back({type, displayed % 100 == 0 ? 2 : 1});
    }
    return rewards;
}

// CPU time of the calling thread: what a stage costs, whatever else the machine is doing.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The quick solver's budget for a layered candidate, the proof budget (a quarter of the checker's: a
// minimum proven within it is the checker's minimum too, though the checker may reach it by another
// shortest answer and so sample other dead ends), and the candidates drawn a stage.
constexpr int LAYERED_QUICK_CAP = 5000;
constexpr long LAYERED_PROOF_BUDGET = 100000;
constexpr int LAYERED_ATTEMPTS = 800;
constexpr int LAYERED_KEEP = 3;
constexpr int LAYERED_KEEP_LAST = 5;
// A candidate whose score is more than 1.5 times off its aim (in either direction) counts only when
// nothing nearer turns up.
const double FAR_MISS = std::log(1.5);
// What a stage of levels 301-500 with fewer than half its planks lying across a lower one gives away
// against one with more (about 16 % in score).
const double THIN_COVER_MISS = 0.15;
// Draws without a kept candidate after which a stage tries one plank fewer.
constexpr int EASE_AFTER = 120;
// Planks a layered stage gets at most: bigger boards with this few holes hardly ever clear.
constexpr int MOST_PLANKS = 11;

// The first look at a laid board: most boards that clear at all clear within it.
constexpr int FIRST_LOOK_CAP = 2000;

// The stage without the free holes `drop` marks.
StageData WithoutHoles(const StageData& stage, const std::vector<bool>& drop) {
    StageData trial = stage;
    trial.holePositions.clear();
    for (std::size_t h = 0; h < stage.holePositions.size(); ++h) {
        if (!drop[h]) trial.holePositions.push_back(stage.holePositions[h]);
    }
    return trial;
}

// Free holes no move of `solution` goes into: the solution stays as it is without them.
std::vector<bool> UnusedFreeHoles(const StageData& stage, const solver::SolveResult& solution) {
    std::vector<bool> unused(stage.holePositions.size(), false);
    for (std::size_t h = 0; h < stage.holePositions.size(); ++h) unused[h] = !stage.holePositions[h].hasScrew;
    for (const Move& move : solution.moves) unused[move.to] = false;
    return unused;
}

int FreeHoles(const StageData& stage) {
    return static_cast<int>(std::count_if(stage.holePositions.begin(), stage.holePositions.end(),
                                          [](const HoleData& h) { return !h.hasScrew; }));
}

// Takes free holes out of a solvable stage until `keep` are left or none can go: first every hole the
// solver's answer does not use, then, one at a time in random order, holes whose loss still leaves an
// answer (and again the holes the new answer does not use). Tight boards make screws wait for holes and
// move twice. False when the stage has no quick answer at all.
bool Tighten(StageData& stage, int keep, const PlankShapeDatabase& shapes,
             const solver::SolverSettings& quick, Rng& rng) {
    solver::SolverSettings first = quick;
    first.stateCap = FIRST_LOOK_CAP;
    solver::SolveResult solution = solver::SolveStage(stage, shapes, first);
    if (!solution.solvable) return false;
    stage = WithoutHoles(stage, UnusedFreeHoles(stage, solution));
    while (FreeHoles(stage) > keep) {
        std::vector<int> free;
        for (int h = 0; h < static_cast<int>(stage.holePositions.size()); ++h) {
            if (!stage.holePositions[h].hasScrew) free.push_back(h);
        }
        std::shuffle(free.begin(), free.end(), rng);
        bool taken = false;
        for (int h : free) {
            std::vector<bool> drop(stage.holePositions.size(), false);
            drop[h] = true;
            StageData trial = WithoutHoles(stage, drop);
            solution = solver::SolveStage(trial, shapes, quick);
            if (!solution.solvable) continue;
            stage = WithoutHoles(trial, UnusedFreeHoles(trial, solution));
            taken = true;
            break;
        }
        if (!taken) break;
    }
    return true;
}

// Planks a first layered candidate gets for a stage aiming at `score`; later candidates steer by the
// scores measured.
int PlanksFor(double score) {
    return std::clamp(static_cast<int>(std::lround(2 + score / 5)), 3, MOST_PLANKS);
}

// The stages of layered level `index`: for each, candidates are laid and the solver judges them; of the
// ones with a proven minimum the stage keeps the one whose score is nearest its share of what the level
// still aims at (the last stage takes what is left, so the level's sum lands near TargetScore).
std::vector<StageData> LayeredStages(int index, int stageCount, const PlankShapeDatabase& shapes, Rng& rng,
                                     GeneratorStats& stats) {
    const double target = TargetScore(index);
    std::vector<double> weights(stageCount, 0.8);
    weights.back() = 1.0;
    double left = target;
    std::vector<StageData> stages;
    solver::SolverSettings quick;
    quick.stateCap = LAYERED_QUICK_CAP;
    for (int s = 0; s < stageCount; ++s) {
        double weightLeft = 0;
        for (int j = s; j < stageCount; ++j) weightLeft += weights[j];
        const double want = std::max(3.0, left * weights[s] / weightLeft);
        // Boards grow with the levels: four planks at least up to level 200, five from level 201 on.
        const int fewest = std::clamp(3 + index / 100, 4, 5) - (IsBreather(index) ? 1 : 0);
        // The last stage, which lands the level's sum, looks at more candidates.
        const int keep = s + 1 == stageCount ? LAYERED_KEEP_LAST : LAYERED_KEEP;
        std::optional<StageData> best;
        solver::StageCheckResult bestCheck;
        double bestScore = 0, bestMiss = 1e9;
        // A second pass, when the first finds nothing, takes boards two planks smaller with a hole more.
        for (int pass = 0; pass < 2 && !best; ++pass) {
            const int least = std::max(3, fewest - 2 * pass);
            int planks = std::max(least, PlanksFor(want));
            // From level 301 on, two stages in three keep to the recipe's free holes exactly.
            const int spare = pass + (index < 300 || s == 1 ? 1 : 0);
            int found = 0, sinceFound = 0;
            for (int attempt = 0; attempt < LAYERED_ATTEMPTS; ++attempt) {
                // A size that keeps failing eases off: one plank fewer.
                if (++sinceFound > EASE_AFTER) {
                    planks = std::max(least, planks - 1);
                    sinceFound = 0;
                }
                const LayeredRecipe recipe = LayeredRecipeFor(index, planks, rng);
                std::optional<StageData> stage = LayStage(recipe, shapes, rng);
                ++stats.proposals;
                if (!stage) continue;
                ++stats.modelChecks;
                if (!Tighten(*stage, recipe.freeHoles, shapes, quick, rng)) {
                    ++stats.restarts;
                    continue;
                }
                if (FreeHoles(*stage) > recipe.freeHoles + spare) continue;
                const solver::StageCheckResult check =
                    solver::CheckStage(*stage, s, shapes, {}, true, LAYERED_PROOF_BUDGET);
                if (!check.solve.solvable || !check.difficulty || !check.difficulty->minimumProven) continue;
                sinceFound = 0;
                double miss = std::abs(std::log(std::max(check.score, 0.1) / want));
                // From level 101 on a stage makes the player park at least two screws; one that does not
                // is kept only when nothing else turns up.
                // So is one more than half as far again from its aim. From level 301 on, a stage where
                // fewer than half the planks lie across a lower one must be nearer its aim to be kept.
                if (index >= 100 && check.difficulty->parkingMoves < 2) {
                    miss += 10;
                } else if (miss < FAR_MISS) {
                    ++found;
                }
                if (index >= 300 && CoveringShare(*stage, shapes) < 0.5) miss += THIN_COVER_MISS;
                if (miss < bestMiss) {
                    bestMiss = miss;
                    bestScore = check.score;
                    best = std::move(stage);
                    bestCheck = check;
                }
                if (check.score < 0.85 * want) {
                    planks = std::min(planks + 1, MOST_PLANKS);
                } else if (check.score > 1.2 * want) {
                    planks = std::max(least, planks - 1);
                }
                if (found >= keep || (found * 2 >= keep && bestMiss < 0.04)) break;
            }
        }
        if (!best)
            throw std::runtime_error("level " + std::to_string(index + 1) + ": no layered board found");
        left = std::max(0.15 * target, left - bestScore);
        ++stats.stages;
        stats.checks.push_back(std::move(bestCheck));
        stages.push_back(std::move(*best));
    }
    return stages;
}
}  // namespace

LevelData GenerateLevel(int index, unsigned seed, const PlankShapeDatabase& shapes, GeneratorStats& stats) {
    LevelData level = index == 0 ? TutorialLevel() : LevelData{};
    if (index >= FIRST_LAYERED) {
        std::seed_seq sequence{seed, static_cast<unsigned>(index), 0x1a7e5u};
        Rng rng(sequence);
        const double started = ThreadSeconds();
        level.stages = LayeredStages(index, StageCountFor(index), shapes, rng, stats);
        stats.stageSeconds.push_back(ThreadSeconds() - started);
    } else if (index > 0) {
        std::seed_seq sequence{seed, static_cast<unsigned>(index), 0x5eedu};
        Rng rng(sequence);
        const int stageCount = StageCountFor(index);
        solver::SolverSettings quick;
        quick.stateCap = QUICK_STATE_CAP;
        for (int s = 0; s < stageCount; ++s) {
            const double started = ThreadSeconds();
            StageRecipe recipe = RecipeFor(index, s, stageCount, rng);
            std::optional<StageData> stage;
            for (int attempt = 0; !stage; ++attempt) {
                if (attempt >= 40) {
                    throw std::runtime_error("level " + std::to_string(index + 1) + ": no board found");
                }
                if (attempt > 0) ++stats.restarts;
                // A recipe that keeps failing eases off rather than spin.
                if (attempt > 0 && attempt % 4 == 0) recipe.planks = std::max(2, recipe.planks - 1);
                if (attempt > 0 && attempt % 8 == 0) recipe.fewest = std::max(0, recipe.fewest - 1);
                recipe.fewest = std::min(recipe.fewest, recipe.planks);
                stage = GenerateStage(recipe, shapes, rng, stats);
                // The solver, on its own, must find a way too, quickly and without wandering (an answer
                // many times the screws to move): the checker, the hints and the autoplay bot solve
                // every stage again.
                if (stage) {
                    const solver::SolveResult check = solver::SolveStage(*stage, shapes, quick);
                    if (!check.solvable || static_cast<int>(check.moves.size()) > 2 * check.lowerBound + 10)
                        stage.reset();
                }
            }
            ++stats.stages;
            stats.stageSeconds.push_back(ThreadSeconds() - started);
            level.stages.push_back(std::move(*stage));
        }
    }
    level.useInRandomizer = index >= 10;
    for (StageData& stage : level.stages) {
        // Dense boards get more time than the game-wide countdown.
        const int planks = static_cast<int>(stage.planksData.size());
        if (planks > 12) stage.timerOverride = {true, static_cast<float>(60 + 5 * planks)};
    }
    if (level.stages.size() >= 3) level.overrideLevelReward = {true, 80};
    level.powerUpsReward = RewardsFor(index);
    return level;
}

}  // namespace pinfall::levelgen
