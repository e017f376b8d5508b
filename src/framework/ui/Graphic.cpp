/*
 * Shared base for drawable UI elements: it supplies their rectangle, hit area, final colour and
 * the layer, order and clip of their render items. Two free helpers compute clip and bounds
 * rectangles.
 */
#include "framework/ui/Graphic.h"

#include <algorithm>

#include "framework/tween/Tween.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

RectTransform* Graphic::rectTransform() {
    if (!rect_) rect_ = EnsureRect(gameObject());
    return rect_;
}

bool Graphic::HitTest(Vec2 local) {
    return rectTransform()->rect().Contains(local);
}

std::uint64_t Graphic::DrawStamp() const {
    // The counter is shared by all graphics and each call gives a new number, so a stamp kept
    // earlier does not match and the graphic counts as changed.
    static std::uint64_t fresh = 0;
    return ++fresh;
}

void Graphic::OnDestroy() {
    Tween::KillTweensOf(static_cast<const void*>(this));
}

Color Graphic::DrawColor(const UIDrawState& state) const {
    Color c = color_ * tint;
    c.a *= state.alpha;
    return c;
}

RenderItem Graphic::BaseItem(const UIDrawState& state, int order) const {
    RenderItem item;
    item.layer = state.layer;
    item.order = order;
    item.clip = state.clip;
    item.clipRect = state.clipRect;
    return item;
}

Rect PixelBounds(const Affine2& m, Rect r) {
    // All four corners are needed because a rotation moves the extremes: {0, 0, 2, 1} turned 90°
    // counterclockwise gives {-1, 0, 1, 2}.
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that are apart or only touch give zero size, not a negative one.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pinfall
