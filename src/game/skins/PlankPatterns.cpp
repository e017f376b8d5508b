/*
 * Fills a plank with a repeating pattern by trying small shapes at the points of a grid and
 * joining those that fit into one mesh. PlankPatternMesh gets the grid spacing and a shape maker
 * from LayoutOf, tests each shape with Fill and hands the accepted ones to AppendPiece. A shape is
 * kept whole or dropped, never clipped at an edge. The name lookups read one table in both
 * directions, and nothing is remembered between calls.
 */
#include "game/skins/PlankPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace pinfall {

namespace {

// The size is written out, so a new pattern needs the 9 raised as well as a row here. A value
// without a row would be reported as "none" by PlankPatternName and could not be parsed.
constexpr std::array<std::pair<PlankPattern, std::string_view>, 9> kNames{{
    {PlankPattern::None, "none"},
    {PlankPattern::Stripes, "stripes"},
    {PlankPattern::Dots, "dots"},
    {PlankPattern::Checks, "checks"},
    {PlankPattern::Chevrons, "chevrons"},
    {PlankPattern::Crosses, "crosses"},
    {PlankPattern::Rings, "rings"},
    {PlankPattern::Triangles, "triangles"},
    {PlankPattern::Bars, "bars"},
}};

// Clearance between a pattern shape and the edge of the fill or a plank hole.
constexpr float kMargin = 0.035f;

// Even-odd test: a ray from p towards larger x flips the answer at every edge it crosses.
// Comparing both ends with the same strict > counts a shared corner once and skips horizontal
// edges, so the division never meets a zero height. An empty path returns false, as the loop does
// not run.
bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Shortest distance from p to the closed path. Clamping t keeps the nearest point on the segment
// instead of its endless line. A repeated point gives len2 of 0 and is measured as a single point;
// an empty path returns 1e9.
float DistanceToPath(const std::vector<Vec2>& poly, Vec2 p) {
    float best = 1e9f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[j], d = poly[i] - a;
        const float len2 = d.SqrLength();
        const float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Vec2::Distance(p, a + d * t));
    }
    return best;
}

// Holds references only, so both vectors must outlive it.
struct Fill {
    const std::vector<Vec2>& outer;
    const std::vector<std::vector<Vec2>>& cuts;

    // Whether a circle lies wholly inside the fill, clear of its edges and of the cut-outs by the
    // margin.
    bool Holds(Vec2 centre, float radius) const {
        // A dot of radius 0.075 needs its centre at least 0.11 from the outer path and from each
        // cut-out.
        const float clearance = radius + kMargin;
        if (!InsidePolygon(outer, centre) || DistanceToPath(outer, centre) < clearance) return false;
        for (auto& c : cuts)
            if (InsidePolygon(c, centre) || DistanceToPath(c, centre) < clearance) return false;
        return true;
    }
    // The bounding circle is centred on the mean of the corners, so the shape must have at least
    // one point.
    bool Holds(const std::vector<Vec2>& shape) const {
        Vec2 centre{};
        for (Vec2 p : shape) centre = centre + p;
        centre = centre * (1.0f / static_cast<float>(shape.size()));
        float radius = 0;
        for (Vec2 p : shape) radius = std::max(radius, Vec2::Distance(p, centre));
        // Most shapes are settled by their bounding circle: well inside, or off the fill.
        if (Holds(centre, radius)) return true;
        // Long shapes can fail the circle and still fit: a bar is 0.045 to either side but its
        // circle has a radius of about 0.284. For these the centre and then each corner must be
        // clear by the margin.
        if (!Holds(centre, 0)) return false;
        return std::all_of(shape.begin(), shape.end(), [&](Vec2 p) { return Holds(p, 0); });
    }
};

std::vector<Vec2> Moved(std::vector<Vec2> pts, Vec2 by) {
    for (auto& p : pts) p = p + by;
    return pts;
}

// The pattern's shapes around one grid point, as simple polygons (any winding).
using ShapeMaker = std::function<void(Vec2 at, int column, int row, std::vector<std::vector<Vec2>>& out)>;

// The grid step and the maker that draws around each grid point; a null maker means there is no
// pattern.
struct Layout {
    Vec2 period;
    float rowShift;  // x offset of every other row, in periods
    ShapeMaker make;
};

Layout LayoutOf(PlankPattern pattern) {
    switch (pattern) {
        case PlankPattern::Stripes:
            return {{0.26f, 0.62f}, 0, [](Vec2 at, int, int, auto& out) {
                        // A stripe spans 0.55 in x, more than the 0.26 period, yet neighbours stay
                        // apart because they lean alike: at one height each is 0.11 wide, leaving
                        // 0.15 between them. Changing lean keeps that gap, changing w does not.
                        const float w = 0.055f, h = 0.27f, lean = 0.22f;
                        out.push_back(
                            Moved({{-lean - w, -h}, {-lean + w, -h}, {lean + w, h}, {lean - w, h}}, at));
                    }};
        case PlankPattern::Dots:
            return {{0.27f, 0.25f}, 0.5f, [](Vec2 at, int, int, auto& out) {
                        out.push_back(shapes::CirclePoints(at, 0.075f, 14));
                    }};
        case PlankPattern::Checks:
            return {{0.19f, 0.19f}, 0, [](Vec2 at, int column, int row, auto& out) {
                        // Only even sums draw, which gives the checkerboard. Squares are 0.17 wide
                        // on a 0.19 step.
                        if ((column + row) % 2 != 0) return;
                        const float s = 0.085f;
                        out.push_back(Moved({{-s, -s}, {s, -s}, {s, s}, {-s, s}}, at));
                    }};
        case PlankPattern::Chevrons:
            return {{0.3f, 0.66f}, 0, [](Vec2 at, int, int, auto& out) {
                        // Neighbours nest: the tip reaches x = 0.2, past the next chevron's back
                        // corners at 0.17, but at mid-height that next one only starts at 0.43.
                        const float t = 0.07f, d = 0.13f, h = 0.26f;
                        out.push_back(
                            Moved({{-d, -h}, {-d + t, -h}, {d + t, 0}, {-d + t, h}, {-d, h}, {d, 0}}, at));
                    }};
        case PlankPattern::Crosses:
            return {{0.3f, 0.3f}, 0.5f, [](Vec2 at, int, int, auto& out) {
                        const float a = 0.1f, t = 0.032f;
                        out.push_back(Moved({{-t, -a},
                                             {t, -a},
                                             {t, -t},
                                             {a, -t},
                                             {a, t},
                                             {t, t},
                                             {t, a},
                                             {-t, a},
                                             {-t, t},
                                             {-a, t},
                                             {-a, -t},
                                             {-t, -t}},
                                            at));
                    }};
        case PlankPattern::Rings:
            return {{0.3f, 0.3f}, 0.5f, [](Vec2 at, int, int, auto& out) {
                        // Drawn as a ring: the outer circle here, the inner one cut by the caller.
                        out.push_back(shapes::CirclePoints(at, 0.1f, 16));
                    }};
        case PlankPattern::Triangles:
            return {{0.27f, 0.27f}, 0.5f, [](Vec2 at, int, int, auto& out) {
                        const float s = 0.1f;
                        out.push_back(Moved({{-s, -s * 0.8f}, {s, -s * 0.8f}, {0, s * 0.95f}}, at));
                    }};
        case PlankPattern::Bars:
            return {{0.22f, 0.7f}, 0, [](Vec2 at, int, int, auto& out) {
                        const float w = 0.045f, h = 0.28f;
                        out.push_back(Moved({{-w, -h}, {w, -h}, {w, h}, {-w, h}}, at));
                    }};
        case PlankPattern::None:
            break;
    }
    return {{1, 1}, 0, nullptr};
}

// Mesh::Append without working the bounds out again each time (a pattern has many pieces).
void AppendPiece(Mesh& out, const Mesh& piece, const Affine2& where, Color tone) {
    // Piece indices count from the piece's own first vertex, so the offset has to be read before
    // any vertex is added: with 28 vertices present, index 3 becomes 31. The tone replaces the
    // piece's own colours.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (Vec2 p : piece.positions) {
        out.positions.push_back(where.Apply(p));
        out.colors.push_back(tone);
    }
    for (auto i : piece.indices) out.indices.push_back(base + i);
    for (auto& loop : piece.outlines) {
        auto& l = out.outlines.emplace_back();
        for (auto i : loop) l.push_back(base + i);
    }
}

}  // namespace

std::string_view PlankPatternName(PlankPattern pattern) {
    for (auto& [p, name] : kNames)
        if (p == pattern) return name;
    return "none";
}

// Matching is exact and case-sensitive. An unknown name gives nullopt, which a caller can tell
// from "none", a valid name for PlankPattern::None.
std::optional<PlankPattern> ParsePlankPattern(std::string_view name) {
    for (auto& [p, n] : kNames)
        if (n == name) return p;
    return std::nullopt;
}

Color PatternToneFor(Color c) {
    // Green weighs most: pure green gives 0.7152 and gets the darkening tone, pure red gives
    // 0.2126 and gets the lightening one.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.42f ? Color(0.56f, 0.56f, 0.56f, 0.92f) : Color(1.9f, 1.9f, 1.9f, 0.9f);
}

Mesh PlankPatternMesh(PlankPattern pattern, const std::vector<Vec2>& fillOuter,
                      const std::vector<std::vector<Vec2>>& fillCuts, Color tone) {
    Mesh out;
    Layout layout = LayoutOf(pattern);
    // Also guards the fillOuter[0] reads below against an empty path.
    if (!layout.make || fillOuter.size() < 3) return out;
    Vec2 lo = fillOuter[0], hi = fillOuter[0];
    for (Vec2 p : fillOuter) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Fill fill{fillOuter, fillCuts};
    // The grid is centred on the plank's origin, so a plank's pattern sits the same way whatever
    // its length.
    const int rows =
        static_cast<int>(std::ceil(std::max(std::fabs(lo.y), std::fabs(hi.y)) / layout.period.y)) + 1;
    // The grid is symmetric, so the farther side decides. With dots and a fill from -1 to 1, 1 /
    // 0.27 rounds up to 4 and the extra one makes 5; a shifted row then starts at -1.215, still
    // beyond the left edge.
    const int columns =
        static_cast<int>(std::ceil(std::max(std::fabs(lo.x), std::fabs(hi.x)) / layout.period.x)) + 1;
    // This local shares its name with the shapes namespace; shapes::Ring below still resolves,
    // since a name before :: is looked up only among namespaces and types.
    std::vector<std::vector<Vec2>> shapes;
    for (int row = -rows; row <= rows; ++row) {
        // Odd negative rows leave -1, so testing against 0 alternates the shift on both sides of
        // the origin.
        const float shift = (row % 2 != 0) ? layout.rowShift * layout.period.x : 0.0f;
        for (int column = -columns; column <= columns; ++column) {
            const Vec2 at{static_cast<float>(column) * layout.period.x + shift,
                          static_cast<float>(row) * layout.period.y};
            // The list is reused, so without this the shapes of earlier grid points would be added
            // again.
            shapes.clear();
            // Adding 1000 to both leaves the parity of their sum alone, so the checkerboard is
            // unchanged.
            layout.make(at, column + 1000, row + 1000, shapes);
            for (auto& shape : shapes) {
                if (!fill.Holds(shape)) continue;
                if (pattern == PlankPattern::Rings) {
                    // The circle from LayoutOf only served as the fit test. The 0.1 and 16 here
                    // repeat its values and must change together with them.
                    AppendPiece(out, shapes::Ring(0.1f, 0.055f, 16), Affine2::Translation(at), tone);
                } else {
                    AppendPiece(out, shapes::Polygon(shape), {}, tone);
                }
            }
        }
    }
    // AppendPiece leaves the bounds stale, so they are worked out once here.
    out.ComputeBounds();
    return out;
}

}  // namespace pinfall
