#pragma once

#include <vector>

namespace pinfall::solver {

// Plain 2D maths of the stage model, in board units and radians, double precision.
struct V2 {
    double x = 0;
    double y = 0;
};

inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, double s) {
    return {a.x * s, a.y * s};
}
double Length(V2 v);
V2 Rotate(V2 v, double angle);

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    bool Overlaps(const Box& other, double margin) const {
        return minX - margin <= other.maxX && other.minX - margin <= maxX && minY - margin <= other.maxY &&
               other.minY - margin <= maxY;
    }
    double DistanceTo(V2 p) const;
};

// A solid piece: the polygon of its points (three or more; simple, not necessarily convex), or the segment
// or single point they make, grown by `radius`. Circles are points with a radius.
struct Piece {
    std::vector<V2> points;
    double radius = 0;
};

// A union of pieces with its bounding box.
struct Solid {
    std::vector<Piece> pieces;
    Box bounds;

    void UpdateBounds();
};

bool PointInPolygon(V2 p, const std::vector<V2>& polygon);
double PointSegmentDistance(V2 p, V2 a, V2 b);
double SegmentDistance(V2 a0, V2 a1, V2 b0, V2 b1);

// Gap between two pieces or solids; zero or less when they touch or overlap.
double Distance(const Piece& piece, V2 p);
double Distance(const Piece& a, const Piece& b);
double Distance(const Solid& solid, V2 p);
double Distance(const Solid& a, const Solid& b);

// The solid turned by `angle` about the origin and then moved by `offset`.
Solid Transform(const Solid& solid, double angle, V2 offset);
// The region the solid covers while it slides down by `depth` (each piece's convex hull with its shifted
// copy, so concave pieces grow a little: the safe side for a collision test).
Solid ExtrudeDown(const Solid& solid, double depth);
std::vector<V2> ConvexHull(std::vector<V2> points);

}  // namespace pinfall::solver
