/*
 * Turns a label into a text item in screen pixels, and tests and answers taps on a round slot in
 * world units. Both take their size from the object's transform, so scaling a chunk scales its
 * text and its tap area alike.
 */
#include "game/map/MapWidgets.h"

#include <cmath>

#include "engine/Camera.h"

namespace pinfall {

void MapLabel::SetText(std::string_view text) {
    text_ = std::string(text);
    runs_.assign(1, TextRun{text_, Color::White(), false});
}

void MapLabel::SetColor(Color c) {
    color = c;
}

void MapLabel::Collect(RenderList& list) {
    Camera* cam = Camera::main();
    if (!cam || runs_.empty() || color.a <= 0) return;
    const Affine2 toPixels = cam->WorldToPixels() * transform()->LocalToWorld().To2D();
    // The square root of the determinant is the length scale: at 100 pixels per unit it is 100,
    // and a font size of 0.5 becomes 50 pixels.
    const float scale = std::sqrt(std::fabs(toPixels.Determinant()));
    if (fontSize * scale < 0.5f) return;
    const Vec2 centre = toPixels.Apply({0, 0});
    RenderItem item;
    item.kind = RenderItem::Kind::Text;
    item.color = color;
    // The item points into this label, so the label and its runs must outlast the use of the list.
    item.runs = &runs_;
    item.fontPixels = fontSize * scale;
    item.box = {centre.x - boxSize.x * scale * 0.5f, centre.y - boxSize.y * scale * 0.5f, boxSize.x * scale,
                boxSize.y * scale};
    item.toPixels = toPixels;
    item.order = sortingOrder;
    item.depth = transform()->position().z;
    item.shadow = shadow;
    list.Add(item);
}

bool MapSlotButton::Contains(Vec2 world) const {
    if (!isActiveAndEnabled()) return false;
    const float r = radius * std::fabs(transform()->lossyScale().x);
    return Vec2::Distance(world, transform()->position().xy()) <= r;
}

void MapSlotButton::Click() {
    if (bounceTarget) {
        // A click during a bounce starts over from the resting size, not from the squeezed one.
        if (!bounce_.IsActive()) rest_ = bounceTarget->localScale();
        bounce_.Kill();
        bounce_ =
            Tween::PushScale(bounceTarget, rest_ * 0.9f, rest_, 0.06f, 0.18f, Ease::QuadOut, Ease::BackOut);
    }
    onClick.Invoke();
}

}  // namespace pinfall
