/*
 * Splits a simple outline into convex pieces of limited vertex count. DecomposeConvex first has
 * CleanPath weld points, drop flat corners and make the path counter-clockwise, which the later
 * turn tests depend on. A convex result is just halved until small enough; otherwise ears are
 * clipped into triangles, and neighbouring triangles are merged again while the union stays convex
 * and within the limit. Turn tests share a tolerance that grows with the size of the path.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace pinfall::geometry {

namespace {

// Twice the signed area of abc, positive for a left turn: (0,0), (1,0), (1,1) gives 1.
float Cross3(Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, c - b);
}

// Tolerance for "collinear" turns, relative to the size of the path.
float TurnEpsilon(const std::vector<Vec2>& p) {
    if (p.empty()) return 0;
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (Vec2 v : p) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    float s = std::max(maxX - minX, maxY - minY);
    // Cross products grow with the square of length, so the tolerance does too: a path 10 units
    // across gets 1e-4.
    return s * s * 1e-6f;
}

// Strictly inside or on the edges of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Vec2::Cross(b - a, p - a) >= -eps && Vec2::Cross(c - b, p - b) >= -eps &&
           Vec2::Cross(a - c, p - c) >= -eps;
}

// Valid for counter-clockwise polygons only, where a right turn beyond the tolerance is a dent;
// flat corners pass.
bool IndexPolygonConvex(const std::vector<int>& poly, const std::vector<Vec2>& v, float eps) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        if (Cross3(v[poly[i]], v[poly[(i + 1) % n]], v[poly[(i + 2) % n]]) < -eps) return false;
    }
    return true;
}

// Cuts a convex counter-clockwise polygon in halves along a diagonal until every piece is small.
void SplitConvex(const std::vector<Vec2>& poly, int maxVertices, std::vector<std::vector<Vec2>>& out) {
    int n = static_cast<int>(poly.size());
    if (n <= maxVertices) {
        out.push_back(poly);
        return;
    }
    // Both halves keep the two ends of the diagonal. Ten vertices with a limit of 8 give points 0
    // to 5 and points 5 to 9 plus 0, six each.
    int half = n / 2;
    std::vector<Vec2> a(poly.begin(), poly.begin() + half + 1);
    std::vector<Vec2> b(poly.begin() + half, poly.end());
    b.push_back(poly[0]);
    SplitConvex(a, maxVertices, out);
    SplitConvex(b, maxVertices, out);
}

}  // namespace

float SignedArea(const std::vector<Vec2>& path) {
    double a = 0;
    size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = path[i], q = path[(i + 1) % n];
        // Summed in double because large coordinates far from the origin nearly cancel. The total
        // is positive for a counter-clockwise path.
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

bool IsConvex(const std::vector<Vec2>& path) {
    size_t n = path.size();
    if (n < 3) return false;
    float eps = TurnEpsilon(path);
    bool pos = false, neg = false;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross3(path[i], path[(i + 1) % n], path[(i + 2) % n]);
        if (c > eps) pos = true;
        if (c < -eps) neg = true;
    }
    // Either winding is accepted, as only turns in both directions rule a path out; turns within
    // the tolerance count for neither.
    return !(pos && neg);
}

std::vector<Vec2> CleanPath(const std::vector<Vec2>& path, float weldDistance) {
    std::vector<Vec2> p;
    p.reserve(path.size());
    float weld2 = weldDistance * weldDistance;
    for (Vec2 v : path) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        // Measured from the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has drifted far enough.
        if (!p.empty() && (v - p.back()).SqrLength() <= weld2) continue;
        p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= weld2) p.pop_back();
    // Drop collinear points until none is left (each removal can expose another).
    float eps = TurnEpsilon(p);
    bool removed = true;
    while (removed && p.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t prev = (i + p.size() - 1) % p.size(), next = (i + 1) % p.size();
            if (std::fabs(Cross3(p[prev], p[i], p[next])) <= eps) {
                p.erase(p.begin() + static_cast<long>(i));
                removed = true;
                // Tests the point that slid into this slot next. At i = 0 the unsigned index wraps
                // round and the loop's increment brings it back to 0.
                --i;
            }
        }
    }
    if (p.size() >= 3 && SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

bool DecomposeConvex(const std::vector<Vec2>& path, int maxVertices, std::vector<std::vector<Vec2>>& out) {
    // SplitConvex relies on this: with a limit of 2 a triangle would split into a pair and another
    // triangle, without end.
    if (maxVertices < 3) maxVertices = 3;
    std::vector<Vec2> v = CleanPath(path);
    if (v.size() < 3) return false;
    float eps = TurnEpsilon(v);
    if (std::fabs(SignedArea(v)) <= eps) return false;
    if (IsConvex(v)) {
        SplitConvex(v, maxVertices, out);
        return true;
    }

    // Ear clipping into triangles of vertex indices.
    std::vector<int> ring(v.size());
    // Indices instead of points let the merge step recognise a shared edge by exact comparison.
    for (size_t i = 0; i < v.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> polys;
    bool ok = true;
    while (ring.size() > 3) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = v[ia], b = v[ib], c = v[ic];
            if (Cross3(a, b, c) <= eps) continue;  // reflex or flat: not an ear
            bool inside = false;
            for (size_t k = 0; k < n && !inside; ++k) {
                int ik = ring[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                Vec2 p = v[ik];
                // Where the outline touches itself, a vertex can lie exactly on a or c; counting
                // it as inside would block a valid ear.
                if ((p - a).SqrLength() < 1e-12f || (p - c).SqrLength() < 1e-12f) continue;
                inside = InTriangle(p, a, b, c, eps);
            }
            if (inside) continue;
            polys.push_back({ia, ib, ic});
            // Cutting off the tip b leaves the edge a-c in the ring. Each pass removes one vertex
            // or gives up, so the loop ends.
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            ok = false;  // crossing or degenerate outline
            break;
        }
    }
    if (ok && ring.size() == 3) {
        if (Cross3(v[ring[0]], v[ring[1]], v[ring[2]]) > eps) polys.push_back(ring);
    }

    // Hertel–Mehlhorn: merge neighbours across shared diagonals while convex and small enough.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t p = 0; p < polys.size() && !merged; ++p) {
            for (size_t q = p + 1; q < polys.size() && !merged; ++q) {
                auto& P = polys[p];
                auto& Q = polys[q];
                // The two shared vertices count once: two triangles make 3 + 3 - 2 = 4.
                if (static_cast<int>(P.size() + Q.size()) - 2 > maxVertices) continue;
                // Find edge a->b in P that appears as b->a in Q.
                for (size_t i = 0; i < P.size() && !merged; ++i) {
                    int a = P[i], b = P[(i + 1) % P.size()];
                    for (size_t j = 0; j < Q.size(); ++j) {
                        // Both polygons run counter-clockwise, so a shared edge appears in
                        // opposite directions.
                        if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
                        // P from b round to a, then Q from a round to b, without repeating a and b.
                        std::vector<int> m;
                        // For P = {0, 1, 2} and Q = {0, 2, 3} the shared edge is 2-0, so P gives
                        // 0, 1, 2 and Q adds 3.
                        for (size_t k = 0; k < P.size(); ++k) m.push_back(P[(i + 1 + k) % P.size()]);
                        for (size_t k = 2; k < Q.size(); ++k) m.push_back(Q[(j + k) % Q.size()]);
                        if (IndexPolygonConvex(m, v, eps)) {
                            P = std::move(m);
                            // Q is after P, so P keeps its index, but Q's reference now names
                            // another polygon or none. The loops therefore stop and the search
                            // starts over.
                            polys.erase(polys.begin() + static_cast<long>(q));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }

    for (auto& poly : polys) {
        std::vector<Vec2> piece;
        piece.reserve(poly.size());
        for (int i : poly) piece.push_back(v[i]);
        out.push_back(std::move(piece));
    }
    // False here can still come with pieces: the triangles clipped before the search got stuck are
    // merged and appended like the rest.
    return ok;
}

}  // namespace pinfall::geometry
