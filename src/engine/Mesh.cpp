/*
 * Builds triangle meshes for flat shapes: a loop of points is made or taken in, cut into triangles
 * and returned with its indices and bounds. Polygons, rounded rectangles and capsules share one
 * path, which turns the loop counter-clockwise, triangulates it and keeps it as the outline.
 * Ellipses, rings and strokes write their triangles directly, as their vertex layout is known
 * beforehand. A polygon with holes is first joined into a single path, so the same triangulator
 * can serve it. Bounds are worked out last in each builder, once the positions are final.
 */
#include "engine/Mesh.h"

#include <cmath>

namespace pinfall {

// Has to run again after positions change. The box starts at the first point, not at zero, so a
// mesh lying away from the origin does not stretch to it: x from 2 to 5 gives x 2 and width 3.
void Mesh::ComputeBounds() {
    // There is no first point to start from here, so an empty mesh gets the default rectangle.
    if (positions.empty()) {
        bounds = {};
        return;
    }
    float x0 = positions[0].x, x1 = x0, y0 = positions[0].y, y1 = y0;
    for (auto& p : positions) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    bounds = {x0, y0, x1 - x0, y1 - y0};
}

void Mesh::Append(const Mesh& o, const Affine2& where, Color tint) {
    // Taken before any vertex is added: the indices copied from o count from its own first vertex
    // and are raised by this. Appending to 4 vertices turns the triangle 0, 1, 2 into 4, 5, 6.
    auto base = static_cast<std::uint32_t>(positions.size());
    // Colours stay empty while both meshes are uncoloured and the tint is white, since empty
    // already means white.
    bool hadColors = !colors.empty() || tint != Color::White() || !o.colors.empty();
    // Colours go by vertex index, so older vertices without one are filled with white first. With
    // 4 plain vertices and 3 tinted ones coming, the list grows to 4 here and ends at 7.
    if (hadColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::White());
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(where.Apply(o.positions[i]));
        if (hadColors) colors.push_back((o.colors.empty() ? Color::White() : o.colors[i]) * tint);
    }
    for (auto i : o.indices) indices.push_back(base + i);
    for (auto& loop : o.outlines) {
        std::vector<std::uint32_t> l;
        l.reserve(loop.size());
        for (auto i : loop) l.push_back(base + i);
        outlines.push_back(std::move(l));
    }
    ComputeBounds();
}

namespace shapes {

// About 48 segments per unit of radius, held to 24 to 96: radius 0.25 asks for 12 and gets 24,
// radius 1 gets 48, and from radius 2 on it is 96.
static int SegmentsFor(float radius) {
    // Enough segments that the chord error stays tiny at phone sizes.
    return std::clamp(static_cast<int>(std::ceil(radius * 48.0f)), 24, 96);
}

// Shoelace sum over the closed loop, positive when it runs counter-clockwise. The unit square from
// the origin gives crosses 0, 1, 1, 0 and so area 1. An empty loop gives 0. Callers here use the
// sign to settle the winding.
float SignedArea(const std::vector<Vec2>& pts) {
    float a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += Vec2::Cross(pts[i], pts[(i + 1) % n]);
    return a * 0.5f;
}

std::vector<Vec2> CirclePoints(Vec2 c, float r, int segments) {
    std::vector<Vec2> pts;
    pts.reserve(segments);
    // Stops one step short of the full turn: the loop closes by itself, and a repeated first point
    // would add an edge of no length.
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Works on a list of indices rather than on the points, so the result refers to the caller's order
// whatever the winding. When no vertex has to be dropped, n points give n - 2 triangles, all
// counter-clockwise.
std::vector<std::uint32_t> Triangulate(const std::vector<Vec2>& input) {
    std::vector<std::uint32_t> out;
    size_t n = input.size();
    if (n < 3) return out;
    std::vector<std::uint32_t> idx(n);
    bool ccw = SignedArea(input) > 0;
    // The ear tests below read a left turn as convex, which holds for a counter-clockwise walk, so
    // a clockwise loop is walked backwards: for n = 4 the list is 3, 2, 1, 0.
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(ccw ? i : n - 1 - i);
    auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        float d1 = Vec2::Cross(b - a, p - a), d2 = Vec2::Cross(c - b, p - b), d3 = Vec2::Cross(a - c, p - c);
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    };
    // A strictly convex loop (rounded rectangles, circles, capsules: most of what the UI draws)
    // needs no search: clipping ears from the front cuts the same fan around the last vertex.
    // Every turn to the left and one turn in all (a star drawn in one stroke turns twice).
    bool convex = true;
    // Left turns alone do not prove a simple loop. The turn angles of one add up to 2 pi, while a
    // five-pointed star drawn in one stroke adds up to 4 pi and goes on to the search.
    double turning = 0;
    for (size_t i = 0; i < n && convex; ++i) {
        Vec2 a = input[idx[(i + n - 1) % n]], b = input[idx[i]], c = input[idx[(i + 1) % n]];
        const float cross = Vec2::Cross(b - a, c - b);
        convex = cross > 1e-9f;
        turning += std::atan2(cross, Vec2::Dot(b - a, c - b));
    }
    if (convex && std::abs(turning - 2 * kPi) < 0.1) {
        out.reserve((n - 2) * 3);
        // For n = 4 this adds (3, 0, 1) and the line after the loop adds (1, 2, 3), in places of
        // idx. The last triangle is written apart to keep the corner order of the general path.
        for (size_t k = 0; k + 3 < n; ++k) out.insert(out.end(), {idx[n - 1], idx[k], idx[k + 1]});
        out.insert(out.end(), {idx[n - 3], idx[n - 2], idx[n - 1]});
        return out;
    }
    size_t guard = 0;
    // Each pass takes one index out, by clipping or by dropping, so n - 3 passes are enough and n
    // * n is just a ceiling.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            size_t ip = (i + idx.size() - 1) % idx.size(), in = (i + 1) % idx.size();
            Vec2 a = input[idx[ip]], b = input[idx[i]], c = input[idx[in]];
            if (Vec2::Cross(b - a, c - b) <= 1e-9f) continue;  // reflex or flat
            bool empty = true;
            for (size_t k = 0; k < idx.size() && empty; ++k) {
                if (k == ip || k == i || k == in) continue;
                Vec2 p = input[idx[k]];
                // A path with joined holes visits its join points twice. The inside test counts
                // the border as inside, so without this skip a twin of a corner would block an ear
                // that is really free.
                if (p == a || p == b || p == c) continue;
                if (inside(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {idx[ip], idx[i], idx[in]});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate input: drop a flat vertex and go on.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Common end of the shapes that are one closed loop. The winding is settled before triangulating,
// so outline and triangles both run counter-clockwise. Fewer than 3 points leave the indices empty
// but keep positions and outline.
static Mesh FromLoop(std::vector<Vec2> pts) {
    Mesh m;
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    m.positions = std::move(pts);
    m.indices = Triangulate(m.positions);
    std::vector<std::uint32_t> loop(m.positions.size());
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::uint32_t>(i);
    m.outlines.push_back(std::move(loop));
    m.ComputeBounds();
    return m;
}

Mesh Polygon(const std::vector<Vec2>& points) {
    return FromLoop(points);
}

Mesh PolygonWithHoles(const std::vector<Vec2>& outerIn, const std::vector<std::vector<Vec2>>& holesIn) {
    if (holesIn.empty()) return FromLoop(outerIn);
    Mesh m;
    std::vector<Vec2> outer = outerIn;
    if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
    // Positions: the outer loop, then each hole (clockwise).
    m.positions = outer;
    std::vector<std::uint32_t> outerLoop(outer.size());
    for (size_t i = 0; i < outer.size(); ++i) outerLoop[i] = static_cast<std::uint32_t>(i);
    m.outlines.push_back(outerLoop);
    std::vector<std::uint32_t> poly = outerLoop;  // the joined path as position indices
    std::vector<std::vector<std::uint32_t>> holeLoops;
    // Each hole is a copy, so turning it leaves the caller's path alone. Holes run clockwise,
    // against the outer loop, which keeps the filled side on the left all along the joined path.
    for (auto hole : holesIn) {
        if (hole.size() < 3) continue;
        if (SignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
        auto base = static_cast<std::uint32_t>(m.positions.size());
        std::vector<std::uint32_t> loop;
        for (size_t i = 0; i < hole.size(); ++i) {
            m.positions.push_back(hole[i]);
            loop.push_back(base + static_cast<std::uint32_t>(i));
        }
        m.outlines.push_back(loop);
        holeLoops.push_back(loop);
    }
    // Join holes rightmost first: from the hole's rightmost point to the nearest path point to its
    // right whose join does not cross the path.
    auto maxX = [&](const std::vector<std::uint32_t>& loop) {
        float x = -1e30f;
        for (auto i : loop) x = std::max(x, m.positions[i].x);
        return x;
    };
    // A hole is joined towards its right, so those further right must already be part of the path
    // to be available as targets and to be seen by the crossing test.
    std::sort(holeLoops.begin(), holeLoops.end(), [&](auto& a, auto& b) { return maxX(a) > maxX(b); });
    // Tells whether the segment p to q properly cuts an edge of the path: the ends of each must
    // lie on different sides of the other. Edges that share a point with it are passed over, since
    // they touch at the join itself.
    auto crosses = [&](Vec2 p, Vec2 q) {
        for (size_t k = 0; k < poly.size(); ++k) {
            Vec2 a = m.positions[poly[k]], b = m.positions[poly[(k + 1) % poly.size()]];
            if (a == p || b == p || a == q || b == q) continue;
            float d1 = Vec2::Cross(q - p, a - p), d2 = Vec2::Cross(q - p, b - p);
            float d3 = Vec2::Cross(b - a, p - a), d4 = Vec2::Cross(b - a, q - a);
            if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return true;
        }
        return false;
    };
    for (auto& loop : holeLoops) {
        size_t mi = 0;
        for (size_t i = 1; i < loop.size(); ++i)
            if (m.positions[loop[i]].x > m.positions[loop[mi]].x) mi = i;
        Vec2 mp = m.positions[loop[mi]];
        size_t best = 0;
        float bestD = 1e30f;
        for (size_t k = 0; k < poly.size(); ++k) {
            Vec2 p = m.positions[poly[k]];
            float d = (p - mp).SqrLength();
            if (p.x >= mp.x - 1e-6f && d < bestD && !crosses(mp, p)) {
                bestD = d;
                best = k;
            }
        }
        // The path runs to the join point, goes round the hole and back to where it entered, then
        // starts again from the join point. Both ends of the join thus appear twice: 4 outer and 4
        // hole points give a path of 10 and 8 triangles.
        std::vector<std::uint32_t> joined(poly.begin(), poly.begin() + static_cast<long>(best) + 1);
        for (size_t i = 0; i <= loop.size(); ++i) joined.push_back(loop[(mi + i) % loop.size()]);
        joined.insert(joined.end(), poly.begin() + static_cast<long>(best), poly.end());
        poly = std::move(joined);
    }
    std::vector<Vec2> pts;
    pts.reserve(poly.size());
    for (auto i : poly) pts.push_back(m.positions[i]);
    // The triangulator answers in places of the joined path. Looking them up in poly leads doubled
    // points back to one shared vertex.
    for (auto i : Triangulate(pts)) m.indices.push_back(poly[i]);
    m.ComputeBounds();
    return m;
}

// Each corner is worked out from the unmoved path, so a point already shifted does not affect its
// neighbour. Fewer than 3 points come back as they are.
std::vector<Vec2> Inset(const std::vector<Vec2>& path, float distance) {
    size_t n = path.size();
    std::vector<Vec2> out(path);
    if (n < 3) return out;
    bool ccw = SignedArea(path) > 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = path[(i + n - 1) % n], cur = path[i], next = path[(i + 1) % n];
        Vec2 e1 = (cur - prev).Normalized(), e2 = (next - cur).Normalized();
        // Inward is to the left of a counter-clockwise edge.
        Vec2 n1{-e1.y, e1.x}, n2{-e2.y, e2.x};
        if (!ccw) {
            n1 = -n1;
            n2 = -n2;
        }
        Vec2 bis = (n1 + n2).Normalized();
        // This is the cosine of half the turn, and dividing by it moves both edges by the full
        // distance. At a right angle it is 0.707, so the corner travels 1.414 times the distance.
        // Corners sharper than about 39 degrees reach the limit of 3.
        float c = Vec2::Dot(bis, n1);
        float len = c > 1e-3f ? distance / c : distance;
        len = std::min(len, distance * 3.0f);
        out[i] = cur + bis * len;
    }
    return out;
}

// Vertex 0 is the centre and the rim starts at 1. With 24 segments the last triangle is 0, 24, 1,
// closing the fan. The outline leaves the centre out.
Mesh Ellipse(float rx, float ry, int segments) {
    if (segments <= 0) segments = SegmentsFor(std::max(rx, ry));
    Mesh m;
    m.positions.push_back({0, 0});
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        m.positions.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    std::vector<std::uint32_t> loop;
    for (int i = 0; i < segments; ++i) {
        auto a = static_cast<std::uint32_t>(1 + i), b = static_cast<std::uint32_t>(1 + (i + 1) % segments);
        m.indices.insert(m.indices.end(), {0u, a, b});
        loop.push_back(a);
    }
    m.outlines.push_back(std::move(loop));
    m.ComputeBounds();
    return m;
}

Mesh Circle(float radius, int segments) {
    return Ellipse(radius, radius, segments);
}

// Outer and inner points alternate, so step i owns vertices 2i and 2i + 1. Each step makes two
// triangles with the next; with 24 segments the last step joins 46 and 47 to 0 and 1.
Mesh Ring(float outer, float inner, int segments) {
    if (segments <= 0) segments = SegmentsFor(outer);
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        m.positions.push_back({outer * std::cos(a), outer * std::sin(a)});
        m.positions.push_back({inner * std::cos(a), inner * std::sin(a)});
    }
    std::vector<std::uint32_t> outerLoop, innerLoop;
    for (int i = 0; i < segments; ++i) {
        auto o0 = static_cast<std::uint32_t>(2 * i), i0 = o0 + 1;
        auto o1 = static_cast<std::uint32_t>(2 * ((i + 1) % segments)), i1 = o1 + 1;
        m.indices.insert(m.indices.end(), {o0, o1, i1, o0, i1, i0});
        outerLoop.push_back(o0);
        innerLoop.insert(innerLoop.begin(), i0);  // clockwise: the inside edge faces inwards
    }
    m.outlines.push_back(std::move(outerLoop));
    m.outlines.push_back(std::move(innerLoop));
    m.ComputeBounds();
    return m;
}

static std::vector<Vec2> RoundedRectPoints(float w, float h, float r, int seg) {
    // The radius can't exceed half the shorter side, or the corner centres would pass each other.
    r = std::max(0.0f, std::min(r, std::min(w, h) * 0.5f));
    std::vector<Vec2> pts;
    float hx = w * 0.5f - r, hy = h * 0.5f - r;
    Vec2 centres[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= seg; ++i) {
            float a = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(seg)) * kPi * 0.5f;
            Vec2 p{centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)};
            // With radius 0 all points of a corner fall together, and this keeps one of them.
            // Points closer than 1e-5 to the one before are left out, as edges without length have
            // no direction to turn from.
            if (pts.empty() || (pts.back() - p).SqrLength() > 1e-10f) pts.push_back(p);
        }
    }
    return pts;
}

Mesh RoundedRect(float width, float height, float radius, int cornerSegments) {
    return FromLoop(RoundedRectPoints(width, height, radius, cornerSegments));
}

Mesh GradientRect(float width, float height, float radius, Color top, Color bottom) {
    Mesh m = RoundedRect(width, height, radius, 8);
    m.colors.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // Runs from 0 at the bottom edge to 1 at the top: at height 2, y = 0.5 gives 0.75. A
        // height of zero takes the bottom colour and avoids the division.
        float t = height > 0 ? (m.positions[i].y + height * 0.5f) / height : 0;
        m.colors[i] = Color::Lerp(bottom, top, t);
    }
    return m;
}

// Two half circles, from -90 to 90 degrees around b and from 90 to 270 around a, measured from the
// direction a to b. The straight sides are the edges between them. If a and b coincide the
// direction is taken as 0.
Mesh Capsule(Vec2 a, Vec2 b, float hw, int capSegments) {
    Vec2 d = (b - a);
    float len = d.Length();
    float ang = len > 1e-6f ? std::atan2(d.y, d.x) : 0.0f;
    std::vector<Vec2> pts;
    for (int i = 0; i <= capSegments; ++i) {  // cap around b
        float t = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(capSegments);
        pts.push_back({b.x + hw * std::cos(ang + t), b.y + hw * std::sin(ang + t)});
    }
    for (int i = 0; i <= capSegments; ++i) {  // cap around a
        float t = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(capSegments);
        pts.push_back({a.x + hw * std::cos(ang + t), a.y + hw * std::sin(ang + t)});
    }
    return FromLoop(pts);
}

// Puts a left and a right vertex at each point, across the line from its previous to its next
// neighbour; an open end uses itself for the missing one. Fewer than 2 points give an empty mesh,
// and outlines stay empty.
Mesh Stroke(const std::vector<Vec2>& pts, float width, bool closed) {
    Mesh m;
    size_t n = pts.size();
    if (n < 2) return m;
    float hw = width * 0.5f;
    size_t count = closed ? n : n;
    for (size_t i = 0; i < count; ++i) {
        Vec2 prev = i > 0 ? pts[i - 1] : (closed ? pts[n - 1] : pts[i]);
        Vec2 next = i + 1 < n ? pts[i + 1] : (closed ? pts[0] : pts[i]);
        Vec2 t = (next - prev).Normalized();
        Vec2 nrm{-t.y, t.x};
        m.positions.push_back(pts[i] + nrm * hw);
        m.positions.push_back(pts[i] - nrm * hw);
    }
    // Four points make 3 quads when open and 4 when closed, the last joining vertices 6 and 7 to 0
    // and 1.
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        auto a = static_cast<std::uint32_t>(2 * i), b = static_cast<std::uint32_t>(2 * ((i + 1) % n));
        m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    m.ComputeBounds();
    return m;
}

}  // namespace shapes
}  // namespace pinfall
