/*
 * Keeps a UI rectangle's anchors, pivot and size in agreement with the position of its engine
 * Transform. rect() derives the size from the parent's and caches it against two global counts,
 * one for rectangle changes and one for hierarchy changes. Sync reconciles the position in either
 * direction, and the setters run it before and after a change. World-space queries first bring the
 * whole chain of parents up to date through SyncChain.
 */
#include "framework/ui/RectTransform.h"

#include <cmath>

#include "framework/ui/Canvas.h"
#include "framework/ui/SafeArea.h"

namespace pinfall {

// written_ starts at zero, so a position already on the Transform is adopted by this first Sync as
// the anchored position.
void RectTransform::Awake() {
    RectsChanged();
    Sync();
}

// From the destructor: an element that was never active never gets OnDestroy.
RectTransform::~RectTransform() {
    RectsChanged();
    // The safe-area list holds bare pointers and would otherwise keep one to a destroyed element.
    SafeArea::Unregister(this);
}

// Looks at the direct parent alone; if that has no RectTransform, the element is sized as if its
// parent were zero by zero.
RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    if (rectChangesSeen_ == rectChanges_ && hierarchyChangesSeen_ == GameObject::hierarchyChanges())
        return rect_;
    Vec2 parentSize{};
    if (auto* p = parentRect()) parentSize = p->size();
    // With a parent 1080 wide, anchors 0 and 1 and a sizeDelta of -40, the width is 1040 and a
    // centred pivot puts the left edge at -520.
    float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    rect_ = {-pivot_.x * w, -pivot_.y * h, w, h};
    rectChangesSeen_ = rectChanges_;
    hierarchyChangesSeen_ = GameObject::hierarchyChanges();
    return rect_;
}

// The point in the parent's space that the anchored position is measured from. Between spread
// anchors it lies at the pivot's fraction: a centred parent 200 wide, anchors 0 and 1 and pivot
// 0.25 give x = -50.
Vec2 RectTransform::AnchorReference() const {
    auto* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
           anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.w * a.x, pr.y + pr.h * a.y};
}

void RectTransform::Sync() {
    Transform* t = transform();
    // Nothing it derives from changed since the last time: no rectangle, no parent, not the
    // Transform's position, not the anchored position.
    if (synced_.rects == rectChanges_ && synced_.hierarchy == GameObject::hierarchyChanges() &&
        synced_.version == t->version())
        return;
    Vec3 lp = t->localPosition();
    Vec2 ref = AnchorReference();
    // A position written on the Transform by other code wins over the remembered anchored position.
    if (lp.x != written_.x || lp.y != written_.y) anchored_ = {lp.x - ref.x, lp.y - ref.y};
    // If the reference moves from 100 to 150 while the anchored position stays 20, the Transform
    // goes from 120 to 170.
    Vec2 want = ref + anchored_;
    if (want.x != lp.x || want.y != lp.y) t->SetLocalPosition({want.x, want.y, lp.z});
    written_ = want;
    // The version is read after the write above, so this method's own move is not taken for an
    // outside one.
    synced_ = {rectChanges_, GameObject::hierarchyChanges(), t->version()};
}

// Parents go first, because each position depends on the parent's rectangle and the world matrix
// passes through every ancestor.
void RectTransform::SyncChain() {
    if (auto* p = parentRect()) {
        p->SyncChain();
    } else if (auto* c = gameObject()->GetComponent<Canvas>()) {
        c->RefreshRoot();
    }
    Sync();
}

// Changing anchors, pivot or size keeps the anchored position.
#define PINFALL_RECT_CHANGE(changed, stmt) \
    if (!(changed)) return;                \
    Sync();                                \
    stmt;                                  \
    RectsChanged();                        \
    Sync()

// The macro's first Sync adopts any position other code wrote while the old anchors still apply;
// otherwise that move would be measured from the new ones. The second Sync writes the position the
// new values give.
void RectTransform::SetAnchorMin(Vec2 a) {
    PINFALL_RECT_CHANGE(a != anchorMin_, anchorMin_ = a);
}
void RectTransform::SetAnchorMax(Vec2 a) {
    PINFALL_RECT_CHANGE(a != anchorMax_, anchorMax_ = a);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    PINFALL_RECT_CHANGE(min != anchorMin_ || max != anchorMax_, anchorMin_ = min; anchorMax_ = max);
}
void RectTransform::SetPivot(Vec2 p) {
    PINFALL_RECT_CHANGE(p != pivot_, pivot_ = p);
}
void RectTransform::SetSizeDelta(Vec2 s) {
    PINFALL_RECT_CHANGE(s != sizeDelta_, sizeDelta_ = s);
}
#undef PINFALL_RECT_CHANGE

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Sync();
    if (p == anchored_) return;
    anchored_ = p;
    // None of the three recorded values covers anchored_, so the record is reset; its zero cannot
    // match a rectangle count that starts at 1, and Sync runs in full.
    synced_ = {};
    Sync();
}

// Solves the formula in rect() for sizeDelta: a width of 1000 in a 1080 parent with anchors 0 and
// 1 needs -80.
void RectTransform::SetSize(Vec2 s) {
    Vec2 parentSize{};
    if (auto* p = parentRect()) parentSize = p->size();
    SetSizeDelta({s.x - parentSize.x * (anchorMax_.x - anchorMin_.x),
                  s.y - parentSize.y * (anchorMax_.y - anchorMin_.y)});
}

void RectTransform::Stretch() {
    // Settles a pending outside move first; left to the last Sync, it would replace the zero
    // anchored position set below.
    Sync();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchored_ = {0, 0};
    RectsChanged();
    Sync();
}

Affine2 RectTransform::LocalToWorld() {
    SyncChain();
    return transform()->LocalToWorld().To2D();
}

void RectTransform::GetWorldCorners(Vec2 out[4]) {
    Affine2 m = LocalToWorld();
    Rect r = rect();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.h});
    out[2] = m.Apply({r.x + r.w, r.y + r.h});
    out[3] = m.Apply({r.x + r.w, r.y});
}

Rect RectTransform::WorldRect() {
    Vec2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // All four corners are needed, since rotation can make any of them the extreme.
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldCenter() {
    Affine2 m = LocalToWorld();
    Rect r = rect();
    return m.Apply(r.Center());
}

bool RectTransform::WorldToLocal(Vec2 world, Vec2& local) {
    Affine2 m = LocalToWorld();
    // A matrix this close to flat has no usable inverse; local is left untouched.
    if (std::fabs(m.Determinant()) < 1e-12f) return false;
    local = m.Inverse().Apply(world);
    return true;
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

RectTransform* EnsureRect(GameObject* obj) {
    if (auto* rt = obj->GetComponent<RectTransform>()) return rt;
    return obj->AddComponent<RectTransform>();
}

RectTransform* CreateUIObject(std::string name, GameObject* parent) {
    return GameObject::Create(std::move(name), parent)->AddComponent<RectTransform>();
}

}  // namespace pinfall
