/*
 * Measures gaps between shapes built from points grown by a radius, and makes moved or swept
 * copies of them. A solid's gap is the smallest over its pieces; a pair of pieces is compared by
 * bare points and edges first, and the radii come off at the end. Transform and ExtrudeDown leave
 * their input alone and refresh the bounds of the copy. Code that edits a solid's pieces itself
 * must call UpdateBounds, since the distance functions neither read nor update the box.
 */
#include "solver/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pinfall::solver {

double Length(V2 v) {
    // (std::hypot guards against overflow, which board distances never come near, at many times the cost)
    return std::sqrt(v.x * v.x + v.y * v.y);
}

V2 Rotate(V2 v, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// On each axis at most one difference is positive, so a point inside gives 0. With minX 0, maxX 4
// and p.x 7, dx is max(-7, 0, 3) = 3.
double Box::DistanceTo(V2 p) const {
    const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
    const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
    return std::sqrt(dx * dx + dy * dy);
}

void Solid::UpdateBounds() {
    // Starts inside out so that the first point sets all four sides; a solid without points keeps
    // this inverted box.
    bounds = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const Piece& piece : pieces) {
        for (V2 p : piece.points) {
            bounds.minX = std::min(bounds.minX, p.x - piece.radius);
            bounds.minY = std::min(bounds.minY, p.y - piece.radius);
            bounds.maxX = std::max(bounds.maxX, p.x + piece.radius);
            bounds.maxY = std::max(bounds.maxY, p.y + piece.radius);
        }
    }
}

// Even-odd rule: each edge crossed by a ray from p towards larger x flips the answer.
bool PointInPolygon(V2 p, const std::vector<V2>& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const V2 a = polygon[i];
        const V2 b = polygon[j];
        // The first test also keeps the division from being by zero, as a level edge never passes
        // it. Its strict comparison on one side counts a corner at the height of p once, not
        // twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

namespace {

// Squared distances, so that a search for the nearest pair takes one square root at the end.
double PointSegmentDistance2(V2 p, V2 a, V2 b) {
    const V2 d = b - a;
    const double len2 = d.x * d.x + d.y * d.y;
    // A segment of zero length is measured as the point a; single-point pieces rely on this.
    double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const V2 e = p - (a + d * t);
    return e.x * e.x + e.y * e.y;
}

double Cross(V2 o, V2 a, V2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True only for a proper crossing. Touching or collinear segments give false, and SegmentDistance2
// then gets their zero from an end point lying on the other segment.
bool SegmentsCross(V2 a0, V2 a1, V2 b0, V2 b1) {
    const double d1 = Cross(b0, b1, a0);
    const double d2 = Cross(b0, b1, a1);
    const double d3 = Cross(a0, a1, b0);
    const double d4 = Cross(a0, a1, b1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double SegmentDistance2(V2 a0, V2 a1, V2 b0, V2 b1) {
    if (SegmentsCross(a0, a1, b0, b1)) return 0;
    return std::min({PointSegmentDistance2(a0, b0, b1), PointSegmentDistance2(a1, b0, b1),
                     PointSegmentDistance2(b0, a0, a1), PointSegmentDistance2(b1, a0, a1)});
}

template <typename F>
void ForEachEdge(const std::vector<V2>& points, F&& f) {
    const std::size_t n = points.size();
    if (n == 1) {
        f(points[0], points[0]);
    } else if (n == 2) {
        f(points[0], points[1]);
    } else {
        // The modulo closes the outline. Without points f is never called, so the callers' minimum
        // stays at its huge start value.
        for (std::size_t i = 0; i < n; ++i) f(points[i], points[(i + 1) % n]);
    }
}

// Gap between the bare point sets (polygon areas, segments or points), before the radii.
double CoreDistance(const Piece& a, const Piece& b) {
    // A piece wholly inside a polygon may be far from its outline, so containment is tested before
    // the edges.
    if (a.points.size() >= 3) {
        for (V2 p : b.points) {
            if (PointInPolygon(p, a.points)) return 0;
        }
    }
    if (b.points.size() >= 3) {
        for (V2 p : a.points) {
            if (PointInPolygon(p, b.points)) return 0;
        }
    }
    double best = std::numeric_limits<double>::max();
    ForEachEdge(a.points, [&](V2 a0, V2 a1) {
        ForEachEdge(b.points, [&](V2 b0, V2 b1) { best = std::min(best, SegmentDistance2(a0, a1, b0, b1)); });
    });
    return std::sqrt(best);
}

}  // namespace

double PointSegmentDistance(V2 p, V2 a, V2 b) {
    return std::sqrt(PointSegmentDistance2(p, a, b));
}

double SegmentDistance(V2 a0, V2 a1, V2 b0, V2 b1) {
    return std::sqrt(SegmentDistance2(a0, a1, b0, b1));
}

double Distance(const Piece& piece, V2 p) {
    double core = 0;
    // Inside a polygon the core gap is 0, so the result is -radius however deep p lies.
    if (piece.points.size() < 3 || !PointInPolygon(p, piece.points)) {
        double best = std::numeric_limits<double>::max();
        ForEachEdge(piece.points, [&](V2 a, V2 b) { best = std::min(best, PointSegmentDistance2(p, a, b)); });
        core = std::sqrt(best);
    }
    return core - piece.radius;
}

double Distance(const Piece& a, const Piece& b) {
    return CoreDistance(a, b) - a.radius - b.radius;
}

double Distance(const Solid& solid, V2 p) {
    double best = std::numeric_limits<double>::max();
    for (const Piece& piece : solid.pieces) best = std::min(best, Distance(piece, p));
    return best;
}

double Distance(const Solid& a, const Solid& b) {
    double best = std::numeric_limits<double>::max();
    for (const Piece& pa : a.pieces) {
        for (const Piece& pb : b.pieces) {
            best = std::min(best, Distance(pa, pb));
            // Stops at the first touching pair, so a negative result is not necessarily the
            // deepest overlap.
            if (best <= 0) return best;
        }
    }
    return best;
}

Solid Transform(const Solid& solid, double angle, V2 offset) {
    Solid result;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (const Piece& piece : solid.pieces) {
        Piece moved{{}, piece.radius};
        moved.points.reserve(piece.points.size());
        for (V2 p : piece.points)
            moved.points.push_back({p.x * c - p.y * s + offset.x, p.x * s + p.y * c + offset.y});
        result.pieces.push_back(std::move(moved));
    }
    result.UpdateBounds();
    return result;
}

// Builds the lower chain left to right, then the upper chain back, counterclockwise with y up.
// Dropping turns of zero as well removes points along an edge: (1,0) goes between (0,0) and (2,0).
// Points all on one line shrink to two, which a Piece treats as a segment.
std::vector<V2> ConvexHull(std::vector<V2> points) {
    std::sort(points.begin(), points.end(),
              [](V2 a, V2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<V2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // t keeps the finished lower chain from being popped.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

Solid ExtrudeDown(const Solid& solid, double depth) {
    Solid result;
    for (const Piece& piece : solid.pieces) {
        std::vector<V2> points = piece.points;
        // A single point becomes two, turning a circle into an upright capsule.
        for (V2 p : piece.points) points.push_back({p.x, p.y - depth});
        result.pieces.push_back({ConvexHull(std::move(points)), piece.radius});
    }
    result.UpdateBounds();
    return result;
}

}  // namespace pinfall::solver
