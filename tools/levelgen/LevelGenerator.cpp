#include "LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "solver/Geometry.h"
#include "solver/LevelCheck.h"
#include "solver/Solver.h"

namespace pinfall::levelgen {

namespace {

using solver::Distance;
using solver::Solid;
using solver::V2;

constexpr int COLUMNS = 8;
constexpr int ROWS = 9;
constexpr double GRID_LEFT = -3.5;
constexpr double GRID_BOTTOM = -3.4;
// The board is 8.4 x 10 centred at (0, 0.6); planks keep a little inside its edge.
constexpr double BOARD_MIN_X = -4.15, BOARD_MAX_X = 4.15, BOARD_MIN_Y = -4.35, BOARD_MAX_Y = 5.55;
// A plank this close to a point counts as over it (the hole test circle plus margins).
constexpr double COVER_DISTANCE = 0.45;
// Gap kept between planks of one layer.
constexpr double SAME_LAYER_GAP = 0.15;
// Boards that take the solver longer than this to settle are dropped: they are slow to check and their
// solutions tend to wander.
constexpr int GENERATION_STATE_CAP = 2000;

using Rng = std::mt19937;

int Pick(Rng& rng, int count) {
    return static_cast<int>(rng() % static_cast<unsigned>(count));
}
double Chance(Rng& rng) {
    return (rng() & 0xFFFFFF) / static_cast<double>(0x1000000);
}

V2 GridPoint(int cell) {
    return {GRID_LEFT + cell % COLUMNS, GRID_BOTTOM + cell / COLUMNS};
}

int CellAt(V2 p) {
    const double cx = p.x - GRID_LEFT;
    const double cy = p.y - GRID_BOTTOM;
    const long ix = std::lround(cx);
    const long iy = std::lround(cy);
    if (std::abs(cx - ix) > 1e-6 || std::abs(cy - iy) > 1e-6) return -1;
    if (ix < 0 || ix >= COLUMNS || iy < 0 || iy >= ROWS) return -1;
    return static_cast<int>(iy * COLUMNS + ix);
}

float Clean(double v) {
    return static_cast<float>(std::round(v * 10000) / 10000);
}

// How hard a stage of a level is.
struct Params {
    int planks = 2;
    int layers = 1;
    double customChance = 0;
    int maxNormalLength = 3;
    int freeHoles = 1;
    int hiddenHoles = 0;
    int minMoves = 2;
    bool rejectNaive = false;
    double uprightChance = 0.5;
};

// Custom shapes in the order players meet them, with the first level index each may appear on.
const std::pair<PlankType, int> CUSTOM_SHAPES[] = {
    {PlankType::Custom_shape_Square_small, 6}, {PlankType::Custom_shape_Rect, 8},
    {PlankType::Custom_shape_L, 10},           {PlankType::Custom_shape_Dot, 12},
    {PlankType::Custom_shape_Plus, 14},        {PlankType::Custom_shape_Triangle, 16},
    {PlankType::Custom_shape_U, 18},           {PlankType::Custom_shape_Square_big, 20},
    {PlankType::Custom_shape_Rhombus, 22},     {PlankType::Custom_size_Circle, 24},
    {PlankType::Custom_size_Donut, 26},        {PlankType::Custom_size_C, 28},
    {PlankType::Custom_shape_E, 30},           {PlankType::Custom_shape_Star, 32},
};

Params ParamsFor(int index, Rng& rng) {
    Params p;
    if (index < 5) {
        // Gentle start: one layer of short straight planks and an obvious way through.
        p.planks = index < 3 ? 2 : 3;
        p.maxNormalLength = 3;
        p.freeHoles = index < 3 ? 2 : 1;
        p.minMoves = 2 + index / 2;
        return p;
    }
    p.planks = std::min(3 + index / 12 + Pick(rng, 2), 7);
    p.layers = std::min(1 + index / 12 + Pick(rng, 2), 4);
    p.layers = std::min(p.layers, p.planks);
    p.customChance = std::min(0.45, 0.04 * (index - 4));
    p.maxNormalLength = std::min(6, 3 + index / 6);
    p.freeHoles = 2 + Pick(rng, 3);
    p.hiddenHoles = std::min(index / 10, 3) + Pick(rng, 2);
    p.minMoves = std::min(4 + index / 12, 10);
    p.rejectNaive = true;
    p.uprightChance = 0.7;
    return p;
}

int StageCount(int index) {
    if (index < 12) return 1;
    if (index < 30) return index % 3 == 2 ? 2 : 1;
    if (index < 60) return index % 5 == 4 ? 3 : (index % 2 == 1 ? 2 : 1);
    return index % 3 == 0 ? 3 : 2;
}

struct Placed {
    PlankType type;
    int layer;
    V2 position;
    int rotation;  // degrees, a multiple of 90
    std::vector<V2> localHoles;
    std::vector<int> holeCells;
    Solid solid;
};

Solid ShapeSolid(const PlankShapeData& shape, V2 position, double angle) {
    Solid local;
    if (shape.colliderType == ColliderType::Primitive) {
        for (const PlankColliderPiece& piece : shape.colliders) {
            if (piece.kind == PlankColliderPiece::Kind::Circle) {
                local.pieces.push_back({{{piece.center.x, piece.center.y}}, piece.radius});
                continue;
            }
            PlankShapeData single;
            single.colliders = {piece};
            solver::Piece solid;
            const auto polygons = single.ColliderPolygons();
            for (Float2 p : polygons.front()) solid.points.push_back({p.x, p.y});
            local.pieces.push_back(std::move(solid));
        }
    } else {
        for (const auto& path : shape.polygonPaths) {
            solver::Piece solid;
            for (Float2 p : path) solid.points.push_back({p.x, p.y});
            local.pieces.push_back(std::move(solid));
        }
    }
    return solver::Transform(local, angle, position);
}

PlankType PickType(int index, const Params& params, Rng& rng) {
    if (Chance(rng) < params.customChance) {
        std::vector<PlankType> open;
        for (auto [type, from] : CUSTOM_SHAPES) {
            if (index >= from) open.push_back(type);
        }
        if (!open.empty()) {
            // Newly met shapes come up a little more often.
            const int pick =
                std::max(Pick(rng, static_cast<int>(open.size())), Pick(rng, static_cast<int>(open.size())));
            return open[pick];
        }
    }
    // Straight planks of two to four units are the backbone; the longest are rarer.
    static const int weights[] = {1, 4, 4, 3, 2, 1};
    int total = 0;
    for (int len = 1; len <= params.maxNormalLength; ++len) total += weights[len - 1];
    int roll = Pick(rng, total);
    for (int len = 1; len <= params.maxNormalLength; ++len) {
        roll -= weights[len - 1];
        if (roll < 0) return static_cast<PlankType>(len);
    }
    return PlankType::Normal_size_2;
}

std::vector<int> PickHoleSlots(const PlankShapeData& shape, Rng& rng) {
    const int slots = static_cast<int>(shape.holeSlots.size());
    if (slots <= 1) return {0};
    std::vector<int> chosen;
    if (NormalPlankLength(shape.type) > 0) {
        chosen = {0, slots - 1};
        for (int i = 1; i < slots - 1; ++i) {
            if (Chance(rng) < 0.2) chosen.push_back(i);
        }
        std::sort(chosen.begin(), chosen.end());
        return chosen;
    }
    // Custom shapes: two or three holes, none at the centre of mass, where a lone screw would leave the
    // plank spinning with no telling where it stops.
    const Float2 com = shape.CentreOfMass();
    std::vector<int> candidates;
    for (int i = 0; i < slots; ++i) {
        const Float2 s = shape.holeSlots[i];
        if (std::hypot(s.x - com.x, s.y - com.y) > 0.3) candidates.push_back(i);
    }
    std::shuffle(candidates.begin(), candidates.end(), rng);
    const int count = std::min<int>(static_cast<int>(candidates.size()), Chance(rng) < 0.6 ? 2 : 3);
    chosen.assign(candidates.begin(), candidates.begin() + count);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

bool HasHoleAt(const Placed& plank, int cell) {
    return std::find(plank.holeCells.begin(), plank.holeCells.end(), cell) != plank.holeCells.end();
}

// One attempt at a stage; empty when the pieces would not go together.
std::optional<StageData> BuildStage(int index, const Params& params, const PlankShapeDatabase& shapes,
                                    Rng& rng) {
    std::vector<Placed> placed;
    std::set<int> screws;
    for (int k = 0; k < params.planks; ++k) {
        const int layer = k * params.layers / params.planks;
        bool done = false;
        for (int attempt = 0; attempt < 60 && !done; ++attempt) {
            Placed plank;
            plank.type = PickType(index, params, rng);
            const PlankShapeData* shape = shapes.Get(plank.type);
            if (!shape || shape->holeSlots.empty()) continue;
            plank.layer = layer;
            // Upright planks hang almost where they are when one screw goes; flat ones swing through half a
            // circle, so they are the rarer kind.
            plank.rotation = NormalPlankLength(plank.type) > 0 ? (Chance(rng) < params.uprightChance ? 90 : 0)
                                                               : 90 * Pick(rng, 4);
            const double angle = plank.rotation * std::numbers::pi / 180;
            const std::vector<int> slots = PickHoleSlots(*shape, rng);
            const V2 anchorSlot{shape->holeSlots[slots[0]].x, shape->holeSlots[slots[0]].y};
            plank.position = GridPoint(Pick(rng, COLUMNS * ROWS)) - solver::Rotate(anchorSlot, angle);
            plank.position = {std::round(plank.position.x * 1e4) / 1e4,
                              std::round(plank.position.y * 1e4) / 1e4};
            bool onGrid = true;
            for (int slot : slots) {
                const V2 local{shape->holeSlots[slot].x, shape->holeSlots[slot].y};
                const int cell = CellAt(plank.position + solver::Rotate(local, angle));
                onGrid = onGrid && cell >= 0;
                plank.localHoles.push_back(local);
                plank.holeCells.push_back(cell);
            }
            if (!onGrid) continue;
            plank.solid = ShapeSolid(*shape, plank.position, angle);
            const solver::Box& b = plank.solid.bounds;
            if (b.minX < BOARD_MIN_X || b.maxX > BOARD_MAX_X || b.minY < BOARD_MIN_Y || b.maxY > BOARD_MAX_Y)
                continue;

            bool fits = true;
            for (const Placed& other : placed) {
                if (other.layer == plank.layer && Distance(other.solid, plank.solid) < SAME_LAYER_GAP)
                    fits = false;
            }
            // A screw already on the board must not end up inside the new plank.
            for (int cell : screws) {
                if (!HasHoleAt(plank, cell) && Distance(plank.solid, GridPoint(cell)) < COVER_DISTANCE)
                    fits = false;
            }
            if (!fits) continue;
            // Holes that can take a screw now: no plank underneath covers them without a hole of its own.
            std::vector<int> open;
            for (int cell : plank.holeCells) {
                bool free = true;
                for (const Placed& other : placed) {
                    if (!HasHoleAt(other, cell) && Distance(other.solid, GridPoint(cell)) < COVER_DISTANCE)
                        free = false;
                }
                if (free) open.push_back(cell);
            }
            const int needed = std::min<int>(2, static_cast<int>(plank.holeCells.size()));
            std::vector<int> chosen;
            for (int cell : open) {
                if (screws.count(cell) || Chance(rng) < 0.3) chosen.push_back(cell);
            }
            if (static_cast<int>(chosen.size()) < needed) {
                for (int cell : open) {
                    if (static_cast<int>(chosen.size()) >= needed) break;
                    if (std::find(chosen.begin(), chosen.end(), cell) == chosen.end()) chosen.push_back(cell);
                }
            }
            if (static_cast<int>(chosen.size()) < needed) continue;
            screws.insert(chosen.begin(), chosen.end());
            placed.push_back(std::move(plank));
            done = true;
        }
        if (!done) return std::nullopt;
    }

    std::set<int> holeCells;
    for (const Placed& plank : placed) holeCells.insert(plank.holeCells.begin(), plank.holeCells.end());
    std::vector<int> uncovered;
    std::vector<int> covered;
    for (int cell = 0; cell < COLUMNS * ROWS; ++cell) {
        if (holeCells.count(cell)) continue;
        bool under = false;
        for (const Placed& plank : placed)
            under = under || Distance(plank.solid, GridPoint(cell)) < COVER_DISTANCE;
        (under ? covered : uncovered).push_back(cell);
    }
    std::shuffle(uncovered.begin(), uncovered.end(), rng);
    // Spare holes low down and at the sides keep parked screws out of the way of falling planks.
    std::stable_sort(uncovered.begin(), uncovered.end(), [](int a, int b) {
        auto rank = [](int cell) {
            const int row = cell / COLUMNS;
            const int column = cell % COLUMNS;
            return std::min(row, 2) + (column == 0 || column == COLUMNS - 1 ? 0 : 1);
        };
        return rank(a) < rank(b);
    });
    if (uncovered.size() > 6) std::shuffle(uncovered.begin(), uncovered.begin() + 6, rng);
    std::shuffle(covered.begin(), covered.end(), rng);
    for (int i = 0; i < params.freeHoles && i < static_cast<int>(uncovered.size()); ++i)
        holeCells.insert(uncovered[i]);
    for (int i = 0; i < params.hiddenHoles && i < static_cast<int>(covered.size()); ++i)
        holeCells.insert(covered[i]);

    StageData stage;
    // Holes in reading order: top row first, left to right.
    std::vector<int> ordered(holeCells.begin(), holeCells.end());
    std::sort(ordered.begin(), ordered.end(), [](int a, int b) {
        return a / COLUMNS != b / COLUMNS ? a / COLUMNS > b / COLUMNS : a % COLUMNS < b % COLUMNS;
    });
    for (int cell : ordered) {
        const V2 p = GridPoint(cell);
        stage.holePositions.emplace_back(Float3{Clean(p.x), Clean(p.y), 0.0f}, screws.count(cell) > 0);
    }
    for (const Placed& plank : placed) {
        std::vector<Float3> offsets;
        for (V2 h : plank.localHoles) offsets.push_back({Clean(h.x), Clean(h.y), 0.0f});
        stage.planksData.emplace_back(plank.type, plank.layer,
                                      Float3{Clean(plank.position.x), Clean(plank.position.y), 0.0f},
                                      Float3{0.0f, 0.0f, static_cast<float>(plank.rotation)},
                                      Float3{1.0f, 1.0f, 1.0f}, std::move(offsets));
    }
    return stage;
}

}  // namespace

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

LevelData GenerateLevel(int index, unsigned seed, const PlankShapeDatabase& shapes, GeneratorStats& stats) {
    LevelData level = index == 0 ? TutorialLevel() : LevelData{};
    if (index > 0) {
        std::seed_seq sequence{seed, static_cast<unsigned>(index), 0x5eedu};
        Rng rng(sequence);
        const int stageCount = StageCount(index);
        solver::SolverSettings settings;
        settings.stateCap = GENERATION_STATE_CAP;
        for (int s = 0; s < stageCount; ++s) {
            // Earlier stages of a long level are a little lighter.
            Params params = ParamsFor(std::max(1, index - 3 * (stageCount - 1 - s)), rng);
            std::optional<StageData> accepted;
            for (int attempt = 0; !accepted; ++attempt) {
                ++stats.attempts;
                if (attempt >= 3000) {
                    throw std::runtime_error("level " + std::to_string(index + 1) +
                                             ": no acceptable board found");
                }
                // When a recipe keeps failing, ease it off rather than spin.
                if (attempt > 0 && attempt % 150 == 0) {
                    params.planks = std::max(2, params.planks - 1);
                    params.minMoves = std::max(2, params.minMoves - 1);
                    if (attempt >= 450) params.rejectNaive = false;
                }
                auto stage = BuildStage(index, params, shapes, rng);
                if (!stage) continue;
                const solver::SolveResult result = solver::SolveStage(*stage, shapes, settings);
                if (!result.solvable || static_cast<int>(result.moves.size()) < params.minMoves) {
                    ++stats.rejectedUnsolvable;
                    continue;
                }
                if (params.rejectNaive && solver::NaivePlayerClears(*stage, shapes, settings)) {
                    ++stats.rejectedTooEasy;
                    continue;
                }
                accepted = std::move(stage);
            }
            level.stages.push_back(std::move(*accepted));
        }
    }
    level.useInRandomizer = index >= 10;
    // A few levels run on a clock of their own.
    if (index >= 16 && index % 17 == 16) {
        for (StageData& stage : level.stages)
            stage.timerOverride = {true, 150.0f + 30.0f * (level.stages.size() - 1)};
    }
    if (level.stages.size() >= 3) level.overrideLevelReward = {true, 80};
    switch (index) {
        case 4:
            level.powerUpsReward = {{PUType::DestroyPlank, 1}};
            break;
        case 14:
            level.powerUpsReward = {{PUType::AddExtraHole, 1}};
            break;
        case 24:
            level.powerUpsReward = {{PUType::RemoveScrew, 1}};
            break;
        case 34:
            level.powerUpsReward = {{PUType::Timer, 1}};
            break;
        default:
            break;
    }
    solver::FillAuthoringFields(level, solver::CheckLevel(level, shapes));
    return level;
}

}  // namespace pinfall::levelgen
