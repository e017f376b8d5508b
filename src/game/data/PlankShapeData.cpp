/*
 * Turns the collider of a plank shape into closed polygons and into a centre of mass, and looks
 * shapes up by type. Both calculations branch on colliderType: polygon paths are used as stored,
 * while primitive pieces go through PieceToPolygon. The centre is found by adding up area and
 * first moments part by part and dividing once at the end.
 */
#include "game/data/PlankShapeData.h"

#include <cmath>
#include <numbers>

namespace pinfall {

std::string_view PlankColliderPieceKindName(PlankColliderPiece::Kind kind) {
    switch (kind) {
        case PlankColliderPiece::Kind::Circle:
            return "Circle";
        case PlankColliderPiece::Kind::Box:
            return "Box";
        case PlankColliderPiece::Kind::Polygon:
            return "Polygon";
    }
    return {};
}

namespace {

std::vector<Float2> PieceToPolygon(const PlankColliderPiece& piece, int circleSegments) {
    std::vector<Float2> points;
    switch (piece.kind) {
        case PlankColliderPiece::Kind::Circle:
            // The corners lie on the circle, so the polygon sits slightly inside it; zero segments
            // give no points.
            for (int i = 0; i < circleSegments; ++i) {
                const double a = 2.0 * std::numbers::pi * i / circleSegments;
                points.push_back({piece.center.x + piece.radius * static_cast<float>(std::cos(a)),
                                  piece.center.y + piece.radius * static_cast<float>(std::sin(a))});
            }
            break;
        case PlankColliderPiece::Kind::Box: {
            const double a = piece.angle * std::numbers::pi / 180.0;
            const float c = static_cast<float>(std::cos(a));
            const float s = static_cast<float>(std::sin(a));
            const float hx = piece.size.x / 2;
            const float hy = piece.size.y / 2;
            // Each corner is turned about the box centre and then moved there: at 90 degrees the
            // corner (-2, -1) of a 4 by 2 box lands at (1, -2) from the centre.
            for (auto [x, y] :
                 {std::pair{-hx, -hy}, std::pair{hx, -hy}, std::pair{hx, hy}, std::pair{-hx, hy}}) {
                points.push_back({piece.center.x + x * c - y * s, piece.center.y + x * s + y * c});
            }
            break;
        }
        case PlankColliderPiece::Kind::Polygon:
            points = piece.points;
            break;
    }
    return points;
}

// Signed area and first moments of a closed path (shoelace).
void AddPathMoments(const std::vector<Float2>& path, double& area, double& mx, double& my) {
    // The modulo joins the last point to the first. The unit square with a corner at the origin
    // gives area 1 and moments 0.5 and 0.5; a clockwise path gives the same numbers negated, and
    // an empty path adds nothing.
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Float2 p = path[i];
        const Float2 q = path[(i + 1) % path.size()];
        const double cross = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
        area += cross / 2;
        mx += (p.x + q.x) * cross / 6;
        my += (p.y + q.y) * cross / 6;
    }
}

}  // namespace

std::vector<std::vector<Float2>> PlankShapeData::ColliderPolygons(int circleSegments) const {
    std::vector<std::vector<Float2>> result;
    // Stored paths are returned as a copy, and circleSegments has no effect on them.
    if (colliderType == ColliderType::Polygon) return polygonPaths;
    for (const PlankColliderPiece& piece : colliders) result.push_back(PieceToPolygon(piece, circleSegments));
    return result;
}

Float2 PlankShapeData::CentreOfMass() const {
    double area = 0, mx = 0, my = 0;
    if (colliderType == ColliderType::Polygon) {
        for (const auto& path : polygonPaths) {
            double a = 0, x = 0, y = 0;
            AddPathMoments(path, a, x, y);
            // Paths are solid whichever way they wind.
            const double sign = a < 0 ? -1.0 : 1.0;
            // Area and moments are flipped together; flipping the area alone would throw the
            // centre to the other side of the origin.
            area += sign * a;
            mx += sign * x;
            my += sign * y;
        }
    } else {
        for (const PlankColliderPiece& piece : colliders) {
            if (piece.kind == PlankColliderPiece::Kind::Circle) {
                // The exact circle area is used, so the result does not depend on a segment count.
                const double a = std::numbers::pi * piece.radius * piece.radius;
                area += a;
                mx += a * piece.center.x;
                my += a * piece.center.y;
                continue;
            }
            double a = 0, x = 0, y = 0;
            // Circles have already been handled above, so the segment count of 0 is never used.
            AddPathMoments(PieceToPolygon(piece, 0), a, x, y);
            const double sign = a < 0 ? -1.0 : 1.0;
            area += sign * a;
            mx += sign * x;
            my += sign * y;
        }
    }
    // Without any area there is nothing to divide by, and the origin is returned.
    if (area <= 0) return {};
    return {static_cast<float>(mx / area), static_cast<float>(my / area)};
}

// A linear search in which the first match wins. The pointer leads into the shapes vector, so it
// must not be kept across changes to that vector.
const PlankShapeData* PlankShapeDatabase::Get(PlankType type) const {
    for (const PlankShapeData& shape : shapes) {
        if (shape.type == type) return &shape;
    }
    return nullptr;
}

}  // namespace pinfall
