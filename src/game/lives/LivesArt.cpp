/*
 * Builds each picture as coloured triangles. Simple shapes, or outlines worked out here, get one
 * colour per vertex once their points are final, and where a picture has several parts they are
 * appended to one mesh from back to front. The result is handed out as a shared constant with its
 * bounds up to date, so several images can show it but none can alter it. Nothing is cached: each
 * call builds a new mesh.
 */
#include "game/lives/LivesArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pinfall::lives_art {

namespace {

// The classic heart curve, scaled to fill width × height and centred on its bounding box.
std::vector<Vec2> HeartPoints(float width, float height, int segments) {
    std::vector<Vec2> raw;
    raw.reserve(static_cast<size_t>(segments));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < segments; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(t);
        const Vec2 p{16 * s * s * s,
                     13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)};
        raw.push_back(p);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The box is measured from the sampled points, not from the formula, so the scaled samples
    // fill width and height.
    const Vec2 centre{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
    const float sx = width / (maxX - minX), sy = height / (maxY - minY);
    // Drop points that fall on top of each other (the dip at the top repeats the centre).
    std::vector<Vec2> out;
    for (const Vec2& p : raw) {
        const Vec2 q{(p.x - centre.x) * sx, (p.y - centre.y) * sy};
        if (out.empty() || (out.back() - q).SqrLength() > 1e-4f) out.push_back(q);
    }
    return out;
}

void Tint(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
}

// A ring along an ellipse, as a mesh with both edges as outlines so they are drawn smooth.
Mesh EllipseRing(Vec2 centre, float rx, float ry, float thickness, int segments) {
    Mesh m;
    const float h = thickness * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Even indices are the outer edge, odd ones the inner. The radii must be more than h, or
        // the inner edge folds over.
        m.positions.push_back({centre.x + (rx + h) * dir.x, centre.y + (ry + h) * dir.y});
        m.positions.push_back({centre.x + (rx - h) * dir.x, centre.y + (ry - h) * dir.y});
    }
    std::vector<std::uint32_t> outer, inner;
    for (int i = 0; i < segments; ++i) {
        auto o0 = static_cast<std::uint32_t>(2 * i), i0 = o0 + 1;
        // The modulo closes the ring: with 48 segments the last quad joins vertices 94 and 95 to 0
        // and 1.
        auto o1 = static_cast<std::uint32_t>(2 * ((i + 1) % segments)), i1 = o1 + 1;
        m.indices.insert(m.indices.end(), {o0, o1, i1, o0, i1, i0});
        outer.push_back(o0);
        // Put in at the front so the inner edge runs clockwise, against the outer one, as the
        // border of a hole.
        inner.insert(inner.begin(), i0);
    }
    m.outlines.push_back(std::move(outer));
    m.outlines.push_back(std::move(inner));
    m.ComputeBounds();
    return m;
}

MeshPtr Finish(Mesh&& mesh) {
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

MeshPtr HeartMesh(float width, float height) {
    Mesh out;
    Mesh rim = shapes::Polygon(HeartPoints(width, height, 96));
    Tint(rim, kHeartRim);
    out.Append(rim);

    // The face sits a little inside the rim and lifted, so the rim reads as a soft lower edge.
    const float inset = std::max(4.0f, width * 0.06f);
    // At width 100 the inset is 6 and the face 88 wide; below about 67 the floor of 4 applies.
    // Width and height must both be more than twice the inset.
    Mesh face = shapes::Polygon(HeartPoints(width - inset * 2, height - inset * 2, 96));
    face.colors.resize(face.positions.size());
    for (size_t i = 0; i < face.positions.size(); ++i) {
        const float t = (face.positions[i].y + height * 0.5f) / height;
        face.colors[i] = Color::Lerp(kHeartBottom, kHeartTop, std::clamp(t, 0.0f, 1.0f));
    }
    // At width 100 the lift is 2.1, which leaves 8.1 of rim below the face and 3.9 above.
    out.Append(face, Affine2::Translation({0, inset * 0.35f}));

    Mesh shine = shapes::Ellipse(width * 0.13f, height * 0.085f, 24);
    Tint(shine, Color{1, 1, 1, 0.55f});
    out.Append(shine, Affine2::TRS({-width * 0.24f, height * 0.22f}, 35, {1, 1}));
    return Finish(std::move(out));
}

// Each loop is centred 0.85 rx off the middle, so the sign is 2 × 1.85 rx + thickness wide, hence
// the 3.7. Width 120 and thickness 9 give rx 30, centres at 25.5 and a reach of 25.5 + 30 + 4.5 =
// 60.
MeshPtr InfinityMesh(float width, float height, float thickness, Color color) {
    // The loops overlap a little where they cross, so the sign reads as one stroke.
    const float rx = (width - thickness) / 3.7f;
    const float ry = (height - thickness) * 0.5f;
    Mesh out;
    for (float side : {-1.0f, 1.0f}) {
        Mesh loop = EllipseRing({side * rx * 0.85f, 0}, rx, ry, thickness, 48);
        Tint(loop, color);
        out.Append(loop);
    }
    return Finish(std::move(out));
}

MeshPtr PlusMesh(float size, float thickness, Color color) {
    const float r = thickness * 0.5f;
    Mesh out;
    // The end centres stand back by r so the round tips end at size / 2: size 40 and thickness 8
    // put them at 16, and 16 + 4 = 20.
    Mesh bar = shapes::Capsule({-(size * 0.5f - r), 0}, {size * 0.5f - r, 0}, r);
    Tint(bar, color);
    out.Append(bar);
    out.Append(bar, Affine2::TRS({0, 0}, 90, {1, 1}));
    return Finish(std::move(out));
}

MeshPtr PlayMesh(float size, Color color) {
    // A triangle (counter-clockwise) whose corners are arcs around points set in from the corners.
    const float r = size * 0.1f;
    const Vec2 corners[3] = {{-size * 0.3f, size * 0.4f}, {-size * 0.3f, -size * 0.4f}, {size * 0.42f, 0}};
    auto outwardNormal = [](Vec2 from, Vec2 to) {
        const Vec2 d = (to - from).Normalized();
        return Vec2{d.y, -d.x};
    };
    std::vector<Vec2> pts;
    for (int c = 0; c < 3; ++c) {
        const Vec2 prev = corners[(c + 2) % 3], here = corners[c], next = corners[(c + 1) % 3];
        const Vec2 a = (prev - here).Normalized(), b = (next - here).Normalized();
        const float half = std::acos(std::clamp(Vec2::Dot(a, b), -1.0f, 1.0f)) * 0.5f;
        // At r / sin(half) along the bisector the arc touches both edges; for a right angle that
        // is 1.41 r from the corner.
        const Vec2 centre = here + (a + b).Normalized() * (r / std::sin(half));
        const Vec2 n0 = outwardNormal(prev, here);
        const float from = std::atan2(n0.y, n0.x);
        // The arc turns from the incoming edge's normal to the outgoing one's, 180 degrees less
        // the corner's angle.
        const float sweep = kPi - 2 * half;
        for (int i = 0; i <= 6; ++i) {
            const float ang = from + sweep * static_cast<float>(i) / 6;
            pts.push_back(centre + Vec2{std::cos(ang), std::sin(ang)} * r);
        }
    }
    Mesh tri = shapes::Polygon(pts);
    Tint(tri, color);
    return Finish(std::move(tri));
}

MeshPtr CrossMesh(float size, float thickness, Color color) {
    const float r = thickness * 0.5f;
    // 0.7071 is 1 / √2, the x and y share of a diagonal length, so each bar measures size from tip
    // to tip along the diagonal.
    const float d = (size * 0.5f - r) * 0.7071f;
    Mesh out;
    Mesh bar = shapes::Capsule({-d, -d}, {d, d}, r);
    Tint(bar, color);
    out.Append(bar);
    out.Append(bar, Affine2::TRS({0, 0}, 90, {1, 1}));
    return Finish(std::move(out));
}

}  // namespace pinfall::lives_art
