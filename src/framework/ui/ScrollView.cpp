/*
 * Moves a content rectangle inside a viewport by changing its anchored position, and keeps it
 * within the viewport's bounds. Drags and the glide after them both go through MoveContent, which
 * ends in Clamp; a jump to a normalized position clamps its input instead. Positions are read back
 * from the two rectangles each time, so the only state kept between frames is the drag flag and
 * the velocities. DragBy has an effect only between BeginDrag and EndDrag.
 */
#include "framework/ui/ScrollView.h"

#include <cmath>

#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIInput.h"

namespace pinfall {

void ScrollView::Awake() {
    EnsureRect(gameObject());
    if (!gameObject()->GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
}

// The content stays where it is, so a view enabled again starts at rest at the same position.
void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    UIInput::Forget(this);
}

// Content sits in the viewport's space; its rectangle's left/top edges are compared with the
// viewport's.
Vec2 ScrollView::Range() {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return {};
    Vec2 vs = view->size(), cs = content->size();
    return {std::max(0.0f, cs.x - vs.x), std::max(0.0f, cs.y - vs.y)};
}

namespace {
// Left edge and top edge of the content relative to the viewport's left and top edges.
Vec2 EdgeOffsets(RectTransform* view, RectTransform* content) {
    // Synced first, because the local position read below has to match the current layout.
    content->Sync();
    Rect vr = view->rect();
    Rect cr = content->rect();
    Vec3 lp = content->transform()->localPosition();
    Vec3 sc = content->transform()->localScale();
    float left = lp.x + cr.x * sc.x - vr.x;
    float top = (vr.y + vr.h) - (lp.y + (cr.y + cr.h) * sc.y);
    return {left, top};
}
}  // namespace

// With a 400 wide viewport and 1000 wide content the range is 600, so a left offset of 30 gives a
// fix of -30. The vertical fix has its sign turned, since the offset is measured downwards and
// positions upwards. An axis that hits its end loses its velocity, which ends the glide there.
void ScrollView::Clamp() {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return;
    Vec2 range = Range();
    Vec2 e = EdgeOffsets(view, content);
    Vec2 fix{};
    // Offsets run from 0 (start) to -range (end) horizontally; the top edge rises with scrolling.
    if (horizontal) {
        float x = std::clamp(e.x, -range.x, 0.0f);
        fix.x = x - e.x;
        if (fix.x != 0) velocity_.x = 0;
    }
    if (vertical) {
        float t = std::clamp(e.y, -range.y, 0.0f);
        fix.y = -(t - e.y);
        if (fix.y != 0) velocity_.y = 0;
    }
    if (fix.x != 0 || fix.y != 0) content->SetAnchoredPosition(content->anchoredPosition() + fix);
}

void ScrollView::MoveContent(Vec2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    content->SetAnchoredPosition(content->anchoredPosition() + delta);
    Clamp();
}

// Touching the view also catches a running glide, even when scrolling is disabled.
void ScrollView::BeginDrag() {
    dragging_ = scrollEnabled;
    velocity_ = {};
    lastDelta_ = {};
}

void ScrollView::DragBy(Vec2 screenPixels) {
    if (!dragging_ || !scrollEnabled) return;
    auto* c = gameObject()->GetComponentInParent<Canvas>();
    float s = c ? c->scaleFactor() : 1.0f;
    // At a scale factor of 2, a drag of 30 pixels moves the content 15 units.
    Vec2 d = s > 0 ? screenPixels / s : screenPixels;
    lastDelta_ = d;
    MoveContent(d);
    float dt = Engine::Get().time.unscaledDeltaTime;
    if (dt > 0) velocity_ = d / dt;
}

void ScrollView::EndDrag() {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

void ScrollView::Update() {
    if (dragging_ || !content) return;
    float dt = Engine::Get().time.unscaledDeltaTime;
    if (dt <= 0 || (velocity_.x == 0 && velocity_.y == 0)) return;
    // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
    // velocity of 1000 is about 135 after one second however many frames it took.
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
        velocity_ = {};
        return;
    }
    MoveContent(velocity_ * dt);
}

Vec2 ScrollView::normalizedPosition() {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return {};
    Vec2 range = Range();
    Vec2 e = EdgeOffsets(view, content);
    // Offsets are zero or negative while scrolling, hence the minus: -150 in a range of 600 gives
    // 0.25. An axis with nothing to scroll reports 0.
    return {range.x > 0 ? -e.x / range.x : 0.0f, range.y > 0 ? -e.y / range.y : 0.0f};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return;
    velocity_ = {};
    Vec2 range = Range();
    Vec2 e = EdgeOffsets(view, content);
    Vec2 want{-Clamp01(p.x) * range.x, -Clamp01(p.y) * range.y};
    Vec2 delta{horizontal ? want.x - e.x : 0.0f, vertical ? -(want.y - e.y) : 0.0f};
    content->SetAnchoredPosition(content->anchoredPosition() + delta);
}

}  // namespace pinfall
