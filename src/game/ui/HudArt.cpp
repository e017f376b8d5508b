#include "game/ui/HudArt.h"

#include <cmath>
#include <memory>
#include <vector>

#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall::hud_art {

namespace {
MeshPtr Finish(Mesh m, Color color) {
    m.colors.assign(m.positions.size(), color);
    m.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(m));
}
}  // namespace

MeshPtr ReplayArrowMesh(float size, float thickness, Color color) {
    const float head = thickness * 1.1f;  // half the width of the arrow head
    const float r = size * 0.5f - head;   // the arc's centre line
    // From the upper right, clockwise round to the top, leaving a gap where the head points.
    const float start = kPi * 0.5f - 0.55f, sweep = -kPi * 1.55f;
    std::vector<Vec2> arc;
    for (int i = 0; i <= 48; ++i) {
        const float a = start + sweep * static_cast<float>(i) / 48;
        arc.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Mesh m = shapes::Stroke(arc, thickness, false);
    m.Append(shapes::Circle(thickness * 0.5f, 12), Affine2::TRS(arc.front(), 0, {1, 1}));
    // The head at the arc's end, across the line, pointing on along the turn.
    const float end = start + sweep;
    const Vec2 out{std::cos(end), std::sin(end)};
    const Vec2 along{out.y, -out.x};  // clockwise tangent
    const Vec2 base = arc.back();
    m.Append(shapes::Polygon({base + out * head, base + along * (head * 1.5f), base - out * head}));
    return Finish(std::move(m), color);
}

MeshPtr ClockMesh(float size, float thickness, Color color) {
    const float r = size * 0.5f;
    Mesh m = shapes::Ring(r, r - thickness, 40);
    const float hand = thickness * 0.9f;
    m.Append(shapes::Capsule({0, 0}, {0, r * 0.55f}, hand * 0.5f));
    m.Append(shapes::Capsule({0, 0}, {r * 0.42f, r * 0.12f}, hand * 0.5f));
    return Finish(std::move(m), color);
}

void PauseMark(GameObject* parent, float size) {
    const float barW = size * 0.15f, barH = size * 0.44f;
    for (float x : {-size * 0.13f, size * 0.13f}) {
        Image* bar = ui_style::MakeImage(parent, "Bar", {barW, barH}, Color::White(), ImageShape::RoundedRect,
                                         barW * 0.35f);
        bar->rectTransform()->SetAnchoredPosition({x, 0});
        bar->raycastTarget = false;
    }
}

}  // namespace pinfall::hud_art
