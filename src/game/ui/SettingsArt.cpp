/*
 * Builds the settings icons as flat geometry. Each builder lays out points as fractions of size,
 * turns them into small meshes through the shapes helpers, gives each piece one vertex colour and
 * appends it to a single mesh. Finish comes last in every builder, because it computes the bounds
 * and then hands the mesh out as shared and const. Nothing is cached here, so each call builds a
 * new mesh.
 */
#include "game/ui/SettingsArt.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace pinfall::settings_art {

namespace {

// Gives every vertex the same colour and replaces colours already there, so a piece must be tinted
// before it joins a mesh that holds other colours.
void Tint(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
}

MeshPtr Finish(Mesh&& mesh) {
    mesh.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

// Points of an arc around centre from angle a0 to a1 (degrees, counter-clockwise).
std::vector<Vec2> Arc(Vec2 centre, float radius, float a0, float a1, int segments) {
    std::vector<Vec2> out;
    // Both ends are included, so 6 segments from 0 to 90 degrees give 7 points, 15 degrees apart.
    // The count must be at least 1, as it is the divisor.
    for (int i = 0; i <= segments; ++i) {
        const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments)) * kPi / 180;
        out.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    return out;
}

void AddStroke(Mesh& out, const std::vector<Vec2>& points, float width, Color color, bool closed = false) {
    Mesh m = shapes::Stroke(points, width, closed);
    Tint(m, color);
    out.Append(m);
}

void AddShape(Mesh& out, Mesh m, Color color, const Affine2& where = {}) {
    Tint(m, color);
    out.Append(m, where);
}

}  // namespace

MeshPtr GearMesh(float size, Color color) {
    constexpr int kTeeth = 8;
    const float outer = size * 0.5f, root = size * 0.37f, hole = size * 0.15f;
    std::vector<Vec2> rim;
    // Each tooth: a flat top over a quarter of its pitch, flanks sloping down to the root circle.
    for (int t = 0; t < kTeeth; ++t) {
        // The pitch is 45 degrees. The tooth at c = 0 has its root corners at ±14.4 and its top
        // corners at ±7.65 degrees; the next one starts at 30.6, so the angles keep rising and the
        // rim never crosses itself.
        const float pitch = 360.0f / kTeeth, c = pitch * static_cast<float>(t);
        for (auto [angle, radius] :
             {std::pair{c - pitch * 0.32f, root}, std::pair{c - pitch * 0.17f, outer},
              std::pair{c + pitch * 0.17f, outer}, std::pair{c + pitch * 0.32f, root}}) {
            const float a = angle * kPi / 180;
            rim.push_back(Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    Mesh gear = shapes::PolygonWithHoles(rim, {shapes::CirclePoints({0, 0}, hole, 32)});
    Tint(gear, color);
    return Finish(std::move(gear));
}

MeshPtr SpeakerMesh(float size, Color color) {
    const float s = size;
    Mesh out;
    // The box and the cone as one outline, facing right.
    AddShape(out,
             shapes::Polygon({{-0.46f * s, -0.15f * s},
                              {-0.24f * s, -0.15f * s},
                              {0.02f * s, -0.38f * s},
                              {0.02f * s, 0.38f * s},
                              {-0.24f * s, 0.15f * s},
                              {-0.46f * s, 0.15f * s}}),
             color);
    AddStroke(out, Arc({0.02f * s, 0}, 0.2f * s, -45, 45, 16), 0.075f * s, color);
    AddStroke(out, Arc({0.02f * s, 0}, 0.36f * s, -48, 48, 20), 0.075f * s, color);
    return Finish(std::move(out));
}

MeshPtr MusicMesh(float size, Color color) {
    const float s = size;
    Mesh out;
    const float stem = 0.075f * s;
    // Two tilted note heads, their stems and the beam between the stem tops.
    for (float x : {-0.3f * s, 0.22f * s}) {
        const float y = x < 0 ? -0.3f * s : -0.2f * s;
        AddShape(out, shapes::Ellipse(0.15f * s, 0.11f * s, 28), color, Affine2::TRS({x, y}, 20, {1, 1}));
        const float sx = x + 0.115f * s;
        AddShape(out, shapes::RoundedRect(stem, 0.62f * s, stem * 0.3f, 2), color,
                 Affine2::Translation({sx, y + 0.3f * s}));
    }
    // At size 100 the beam's upper side climbs from 38 to 48, the same 10 units that part the two
    // note heads. The half stem added at each end brings it level with the outer sides of the
    // stems.
    const Vec2 a{-0.3f * s + 0.115f * s - stem * 0.5f, 0.36f * s},
        b{0.22f * s + 0.115f * s + stem * 0.5f, 0.46f * s};
    AddShape(
        out,
        shapes::Polygon(
            {{a.x, a.y - 0.1f * s}, {b.x, b.y - 0.1f * s}, {b.x, b.y + 0.02f * s}, {a.x, a.y + 0.02f * s}}),
        color);
    return Finish(std::move(out));
}

MeshPtr VibrationMesh(float size, Color color) {
    const float s = size;
    Mesh out;
    const float w = 0.36f * s, h = 0.7f * s, line = 0.07f * s;
    // The phone: a rounded frame and its button.
    std::vector<Vec2> frame;
    const float r = 0.08f * s;
    // Corners go counter-clockwise from the upper right, each arc starting 90 degrees after the
    // last. The straight sides are the gaps between arcs and the closed stroke adds the final one,
    // so another order would cross the frame.
    for (auto [cx, cy, a0] :
         {std::tuple{w * 0.5f - r, h * 0.5f - r, 0.0f}, std::tuple{-w * 0.5f + r, h * 0.5f - r, 90.0f},
          std::tuple{-w * 0.5f + r, -h * 0.5f + r, 180.0f},
          std::tuple{w * 0.5f - r, -h * 0.5f + r, 270.0f}}) {
        auto arc = Arc({cx, cy}, r, a0, a0 + 90, 6);
        frame.insert(frame.end(), arc.begin(), arc.end());
    }
    AddStroke(out, frame, line, color, true);
    AddShape(out, shapes::Circle(0.035f * s, 16), color, Affine2::Translation({0, -h * 0.5f + 0.1f * s}));
    // Shake marks: a short zigzag on each side.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (w * 0.5f + 0.11f * s);
        AddStroke(out,
                  {{x, 0.2f * s},
                   {x + side * 0.06f * s, 0.1f * s},
                   {x, 0},
                   {x + side * 0.06f * s, -0.1f * s},
                   {x, -0.2f * s}},
                  0.055f * s, color);
    }
    return Finish(std::move(out));
}

MeshPtr SlashMesh(float size, float thickness, Color color, Color edge) {
    // The bar lies at 45 degrees. At size 100 and thickness 10 its centre line reaches 45 from the
    // origin, so d is about 31.8, and the round cap brings the tip to 50.
    const float d = (size * 0.5f - thickness * 0.5f) * 0.7071f;
    Mesh out;
    // The edge goes in first so the bar covers it, leaving a rim of 0.22 of the thickness that
    // reaches past size / 2.
    AddShape(out, shapes::Capsule({-d, d}, {d, -d}, thickness * 0.5f + thickness * 0.22f), edge);
    AddShape(out, shapes::Capsule({-d, d}, {d, -d}, thickness * 0.5f), color);
    return Finish(std::move(out));
}

}  // namespace pinfall::settings_art
