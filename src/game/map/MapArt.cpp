/*
 * Turns the map's shape descriptions into flat coloured meshes. ShapeMesh picks a builder by kind,
 * and the builders stack simple parts into one mesh through Add, which bakes the colour into the
 * vertices. Parts appended later lie over earlier ones, so the order of the Add calls is the
 * painting order, from shadow to highlight. Paths take a separate route: ChunkPath collects
 * control points, SmoothLine rounds them and LineMesh gives the result a width. The functions keep
 * no state, so equal input gives an equal mesh.
 */
#include "game/map/MapArt.h"

#include <cmath>
#include <numbers>

namespace pinfall::map_art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Color Shade(Color c, float k) {
    return Color{c.r * k, c.g * k, c.b * k, c.a};
}
Color Lighten(Color c, float t) {
    return Color::Lerp(c, Color{1, 1, 1, c.a}, t);
}

// Moves the part by the given offset and tints it as a whole. Parts are therefore built around
// their own origin and placed here.
void Add(Mesh& out, const Mesh& part, Color colour, Vec2 at = {}) {
    out.Append(part, Affine2::Translation(at), colour);
}

// A radius of zero or less gives a plain four-cornered polygon. A larger one is capped at half the
// shorter side, so a 4 by 2 rectangle with radius 3 gets radius 1 and becomes a pill.
Mesh Rect(float w, float h, float radius) {
    if (radius <= 0) {
        const float x = w * 0.5f, y = h * 0.5f;
        return shapes::Polygon({{-x, -y}, {x, -y}, {x, y}, {-x, y}});
    }
    return shapes::RoundedRect(w, h, std::min(radius, std::min(w, h) * 0.5f));
}

// A mound standing on its foot: the upper half of an ellipse.
Mesh Dome(float w, float h) {
    // The angle runs from 0 to pi in 40 steps, giving 41 points from the right end of the foot
    // over the top to the left end. The polygon closes along the flat foot. Here h is the full
    // height, while w is halved into a radius.
    std::vector<Vec2> pts;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const float a = kPi * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({w * 0.5f * std::cos(a), h * std::sin(a)});
    }
    return shapes::Polygon(pts);
}

// The centre of the shape is the middle of the hill's foot, not of its bulk. The darker full-size
// dome stays visible as a rim around the slightly smaller one: with a height of 10, the top 0.7 is
// rim.
Mesh Hill(const MapShape& s) {
    Mesh m;
    const float w = s.size.x, h = s.size.y;
    Add(m, Dome(w, h), Shade(s.color, 0.9f), s.center);
    Add(m, Dome(w * 0.94f, h * 0.93f), s.color, s.center);
    // The lit crest, up and to the left.
    Add(m, shapes::Ellipse(w * 0.2f, h * 0.12f), Lighten(s.color, 0.22f).WithAlpha(0.7f),
        s.center + Vec2{-w * 0.14f, h * 0.72f});
    return m;
}

// Everything scales from the width; the height in size.y is not read. The shape's centre is where
// the trunk meets the ground.
Mesh Tree(const MapShape& s) {
    const Color crown = s.hasColor ? s.color : Color::FromHex("#4E9B4E");
    const Color trunk = Color::FromHex("#8A5A3B");
    const float w = s.size.x, r = w * 0.5f;
    Mesh m;
    Add(m, shapes::Ellipse(w * 0.42f, w * 0.12f), Color{0, 0, 0, 0.14f}, s.center + Vec2{w * 0.05f, 0});
    Add(m, Rect(w * 0.2f, w * 0.5f, w * 0.05f), trunk, s.center + Vec2{0, w * 0.25f});
    // The crown's lowest point is at 0.45 w while the trunk ends at 0.5 w, so the two overlap and
    // no gap shows. For a width of 2 the crown's centre is 1.9 above the ground and its top 2.9.
    const Vec2 c = s.center + Vec2{0, w * 0.45f + r};
    Add(m, shapes::Circle(r), Shade(crown, 0.85f), c + Vec2{0, -w * 0.04f});
    Add(m, shapes::Circle(r * 0.95f), crown, c);
    Add(m, shapes::Circle(r * 0.4f), Lighten(crown, 0.2f).WithAlpha(0.8f), c + Vec2{-r * 0.32f, r * 0.32f});
    return m;
}

Mesh Bush(const MapShape& s) {
    const Color leaf = s.hasColor ? s.color : Color::FromHex("#5DAE55");
    const float w = s.size.x;
    Mesh m;
    Add(m, shapes::Ellipse(w * 0.55f, w * 0.12f), Color{0, 0, 0, 0.12f}, s.center);
    const Vec2 blobs[] = {{-w * 0.26f, w * 0.2f}, {w * 0.26f, w * 0.2f}, {0, w * 0.32f}};
    const float radii[] = {w * 0.26f, w * 0.26f, w * 0.32f};
    // All three dark blobs go in before the bright ones. Finishing one blob at a time would lay a
    // dark edge across its bright neighbour.
    for (int i = 0; i < 3; ++i) Add(m, shapes::Circle(radii[i]), Shade(leaf, 0.88f), s.center + blobs[i]);
    for (int i = 0; i < 3; ++i)
        Add(m, shapes::Circle(radii[i] * 0.9f), leaf, s.center + blobs[i] + Vec2{0, w * 0.02f});
    Add(m, shapes::Circle(w * 0.1f), Lighten(leaf, 0.22f).WithAlpha(0.8f),
        s.center + Vec2{-w * 0.08f, w * 0.45f});
    return m;
}

Mesh Cloud(const MapShape& s) {
    const Color white = s.hasColor ? s.color : Color{1, 1, 1, 0.92f};
    const float w = s.size.x;
    Mesh m;
    // The radius is half the bar's height, so its ends are full half circles. This faint copy,
    // shifted right and down, is the cloud's shadow and has to come before the white parts.
    Add(m, Rect(w * 0.95f, w * 0.26f, w * 0.13f), Color{0.2f, 0.35f, 0.5f, 0.08f},
        s.center + Vec2{0.05f * w, -0.06f * w});
    Add(m, Rect(w * 0.95f, w * 0.26f, w * 0.13f), white, s.center);
    Add(m, shapes::Circle(w * 0.2f), white, s.center + Vec2{-w * 0.2f, w * 0.12f});
    Add(m, shapes::Circle(w * 0.26f), white, s.center + Vec2{w * 0.08f, w * 0.17f});
    Add(m, shapes::Circle(w * 0.15f), white, s.center + Vec2{w * 0.3f, w * 0.06f});
    return m;
}

Mesh Pond(const MapShape& s) {
    const Color water = s.hasColor ? s.color : Color::FromHex("#5BB8E6");
    const float rx = s.size.x * 0.5f, ry = s.size.y * 0.5f;
    Mesh m;
    // The sandy shore is a fixed 0.22 by 0.18 picture units wide, so it does not grow with the
    // pond as the water layers do.
    Add(m, shapes::Ellipse(rx + 0.22f, ry + 0.18f), Color::FromHex("#E9D9A6"), s.center);
    Add(m, shapes::Ellipse(rx, ry), Shade(water, 0.9f), s.center);
    Add(m, shapes::Ellipse(rx * 0.92f, ry * 0.86f), water, s.center + Vec2{0, ry * 0.06f});
    Add(m, shapes::Ellipse(rx * 0.55f, ry * 0.4f), Lighten(water, 0.25f),
        s.center + Vec2{-rx * 0.2f, ry * 0.2f});
    const Color ripple{1, 1, 1, 0.75f};
    Add(m, shapes::Capsule({-rx * 0.15f, 0}, {rx * 0.15f, 0}, 0.05f), ripple,
        s.center + Vec2{rx * 0.3f, -ry * 0.25f});
    Add(m, shapes::Capsule({-rx * 0.1f, 0}, {rx * 0.1f, 0}, 0.04f), ripple,
        s.center + Vec2{-rx * 0.35f, ry * 0.35f});
    return m;
}

Mesh Flowers(const MapShape& s) {
    // The shape's own colour replaces just the first of the three petal colours. The five flowers
    // cycle through them, so flowers 0 and 3 match, as do 1 and 4.
    const Color petals[] = {s.hasColor ? s.color : Color::FromHex("#F7F3E8"), Color::FromHex("#F7A1C4"),
                            Color::FromHex("#FFE27A")};
    const float w = s.size.x;
    // A fixed scatter so every copy of the chunk looks the same.
    const Vec2 spots[] = {{-0.35f, 0.1f}, {0.05f, 0.3f}, {0.32f, -0.05f}, {-0.1f, -0.28f}, {0.38f, 0.34f}};
    Mesh m;
    for (int i = 0; i < 5; ++i) {
        const Vec2 c = s.center + spots[i] * w;
        const float r = w * 0.07f;
        for (int k = 0; k < 5; ++k) {
            // Five petals sit 72 degrees apart, and each further flower is turned by another 0.3
            // radians so they do not all face the same way.
            const float a = 2 * kPi * static_cast<float>(k) / 5.0f + 0.3f * static_cast<float>(i);
            Add(m, shapes::Circle(r), petals[i % 3], c + Vec2{std::cos(a), std::sin(a)} * r * 1.1f);
        }
        Add(m, shapes::Circle(r * 0.8f), Color::FromHex("#F2B233"), c);
    }
    return m;
}

}  // namespace

// Fewer than three points come back unchanged, as there is no bend to round. Otherwise n points
// give (n - 1) * samplesPerSegment + 1: four points at 12 samples make 37. The curve passes
// through every input point.
std::vector<Vec2> SmoothLine(const std::vector<Vec2>& pts, int samplesPerSegment) {
    if (pts.size() < 3) return pts;
    std::vector<Vec2> out;
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // Catmull-Rom through the points; the ends repeat their neighbour's direction.
        const Vec2 p1 = pts[i], p2 = pts[i + 1];
        const Vec2 p0 = i > 0 ? pts[i - 1] : p1 - (p2 - p1);
        const Vec2 p3 = i + 2 < n ? pts[i + 2] : p2 + (p2 - p1);
        for (int k = 0; k < samplesPerSegment; ++k) {
            // t starts at 0 and stops short of 1, so a joint is produced once, by the segment that
            // starts there. The very last point has no such segment and is appended after the
            // loops.
            const float t = static_cast<float>(k) / static_cast<float>(samplesPerSegment);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    out.push_back(pts.back());
    return out;
}

// Depends on Stroke emitting two vertices per line point, the left at 2i and the right at 2i + 1.
// A change to that layout would scramble the outline. Three points give the loop 1, 3, 5, 4, 2, 0.
Mesh LineMesh(const std::vector<Vec2>& line, float width) {
    Mesh m = shapes::Stroke(line, width, false);
    // The stroke's two sides as one loop (counter-clockwise: down the right side, back up the left)
    // so the edges are drawn smooth.
    std::vector<std::uint32_t> loop;
    const auto n = static_cast<std::uint32_t>(line.size());
    for (std::uint32_t i = 0; i < n; ++i) loop.push_back(2 * i + 1);
    // The index is unsigned, so the test comes before the decrement; a plain i >= 0 condition
    // would always hold.
    for (std::uint32_t i = n; i-- > 0;) loop.push_back(2 * i);
    if (n >= 2) m.outlines.push_back(std::move(loop));
    return m;
}

// The picture's origin is its centre, so the edges lie at plus and minus half the height. The
// slots are joined in the order they are listed. For neighbours to meet, one chunk's pathExit must
// match the next one's pathEntry, which is not checked here.
std::vector<Vec2> ChunkPath(const MapChunkArt& chunk) {
    const float halfH = chunk.size.y * 0.5f;
    // The path crosses each edge upright (the points just outside hold it so), and reaches a little
    // past the edge, so neighbouring chunks meet without a kink or a seam.
    constexpr float beyond = 0.9f;
    std::vector<Vec2> pts;
    pts.push_back({chunk.pathEntry, -halfH - beyond});
    pts.push_back({chunk.pathEntry, -halfH});
    for (Vec2 p : chunk.levels) pts.push_back(p);
    pts.push_back({chunk.pathExit, halfH});
    pts.push_back({chunk.pathExit, halfH + beyond});
    return SmoothLine(pts, 12);
}

Mesh Glow(float radius, Color centre) {
    Mesh m = shapes::Circle(radius);
    // Each vertex gets the centre's colour at zero alpha, then vertex 0 gets the full colour, and
    // blending across the triangles makes the fade. This relies on Circle storing its middle point
    // first.
    m.colors.assign(m.positions.size(), centre.WithAlpha(0));
    if (!m.colors.empty()) m.colors[0] = centre;
    return m;
}

// Polygon and Stroke use their points as they are and ignore the shape's centre. Circle reads
// radius, while Rect and Ellipse read size as full width and height. A kind without a case here
// yields an empty mesh.
Mesh ShapeMesh(const MapShape& s) {
    Mesh m;
    switch (s.kind) {
        case MapShapeKind::Rect:
            Add(m, Rect(s.size.x, s.size.y, s.radius), s.color, s.center);
            break;
        case MapShapeKind::Circle:
            Add(m, shapes::Circle(s.radius), s.color, s.center);
            break;
        case MapShapeKind::Ellipse:
            Add(m, shapes::Ellipse(s.size.x * 0.5f, s.size.y * 0.5f), s.color, s.center);
            break;
        case MapShapeKind::Polygon:
            Add(m, shapes::Polygon(s.points), s.color);
            break;
        case MapShapeKind::Stroke:
            Add(m, LineMesh(SmoothLine(s.points, 12), s.width), s.color);
            break;
        case MapShapeKind::Hill:
            return Hill(s);
        case MapShapeKind::Tree:
            return Tree(s);
        case MapShapeKind::Bush:
            return Bush(s);
        case MapShapeKind::Cloud:
            return Cloud(s);
        case MapShapeKind::Pond:
            return Pond(s);
        case MapShapeKind::Flowers:
            return Flowers(s);
    }
    return m;
}

}  // namespace pinfall::map_art
