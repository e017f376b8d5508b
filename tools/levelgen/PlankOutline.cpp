/*
 * Turns plank collider shapes into solid outlines and measures how many planks of a stage lie over
 * lower ones. A shape becomes a solid in its own frame, scale, rotation and position then carry it
 * onto the board, and the covering share samples pairs of those placed solids on a grid. The
 * functions keep no state between calls.
 */
#include "PlankOutline.h"

#include <numbers>

namespace pinfall::levelgen {

using solver::Solid;

Solid LocalOutline(const PlankShapeData& shape) {
    Solid local;
    if (shape.colliderType == ColliderType::Primitive) {
        for (const PlankColliderPiece& piece : shape.colliders) {
            if (piece.kind == PlankColliderPiece::Kind::Circle) {
                local.pieces.push_back({{{piece.center.x, piece.center.y}}, piece.radius});
                continue;
            }
            // Wrapped in a shape of its own, so front() is this piece's polygon; circles skip this
            // and keep an exact radius.
            PlankShapeData single;
            single.colliders = {piece};
            solver::Piece solid;
            const auto polygons = single.ColliderPolygons();
            for (Float2 p : polygons.front()) solid.points.push_back({p.x, p.y});
            local.pieces.push_back(std::move(solid));
        }
    } else {
        for (const auto& path : shape.ColliderPolygons()) {
            solver::Piece solid;
            for (Float2 p : path) solid.points.push_back({p.x, p.y});
            local.pieces.push_back(std::move(solid));
        }
    }
    local.UpdateBounds();
    return local;
}

Solid PlacedOutline(const PlankShapeData& shape, const PlankLevelData& plank) {
    Solid local = LocalOutline(shape);
    const double scale = plank.scale.x;
    for (solver::Piece& piece : local.pieces) {
        for (solver::V2& p : piece.points) p = p * scale;
        // A negative scale mirrors the points, but a radius has to stay positive.
        piece.radius *= std::abs(scale);
    }
    return solver::Transform(local, plank.rotation.z * std::numbers::pi / 180,
                             {plank.position.x, plank.position.y});
}

double CoveringShare(const StageData& stage, const PlankShapeDatabase& shapes) {
    const auto& planks = stage.planksData;
    if (planks.empty()) return 0;
    std::vector<Solid> outlines;
    std::vector<bool> known;
    for (const PlankLevelData& plank : planks) {
        const PlankShapeData* shape = shapes.Get(plank.plankType);
        known.push_back(shape != nullptr);
        // An empty solid keeps `outlines` and `known` in step with the plank indices.
        outlines.push_back(shape ? PlacedOutline(*shape, plank) : Solid{});
    }
    int covering = 0;
    for (std::size_t a = 0; a < planks.size(); ++a) {
        if (!known[a]) continue;
        bool covers = false;
        for (std::size_t b = 0; b < planks.size() && !covers; ++b) {
            if (!known[b] || planks[b].plankLayer >= planks[a].plankLayer ||
                !outlines[a].bounds.Overlaps(outlines[b].bounds, 0))
                continue;
            const solver::Box& box = outlines[a].bounds;
            int inside = 0;
            // Samples sit at cell centres: a box from 0 to 1 gives x = 0.1, 0.3, 0.5, 0.7 and 0.9.
            // The scan stops at the second shared point, which settles the answer.
            for (double x = box.minX + 0.1; x < box.maxX && inside < 2; x += 0.2) {
                for (double y = box.minY + 0.1; y < box.maxY && inside < 2; y += 0.2) {
                    inside += solver::Distance(outlines[a], {x, y}) <= 0 &&
                              solver::Distance(outlines[b], {x, y}) <= 0;
                }
            }
            covers = inside >= 2;
        }
        covering += covers;
    }
    // One covering plank out of four gives 0.25; planks of unknown shape still count among the
    // four.
    return static_cast<double>(covering) / static_cast<double>(planks.size());
}

}  // namespace pinfall::levelgen
