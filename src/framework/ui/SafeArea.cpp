/*
 * Fits registered rectangles to the usable part of the screen by turning its pixel bounds into
 * anchor fractions. One shared State holds the list, the rectangle set by the caller and the
 * screen size last applied. SetSafeRect reapplies at once, while Refresh does so when the screen
 * size differs from the remembered one.
 */
#include "framework/ui/SafeArea.h"

#include <algorithm>

#include "engine/Engine.h"
#include "framework/ui/Graphic.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

namespace {
// The pointers are not owned; RectTransform's destructor removes them. A size of -1 makes the
// first Refresh with a real screen apply.
struct State {
    std::vector<RectTransform*> rects;
    Rect safe{};
    int width = -1, height = -1;
};
State& S() {
    static State s;
    return s;
}

Rect Effective() {
    Engine* e = Engine::Current();
    float w = e ? static_cast<float>(e->screenWidth) : 1080.0f,
          h = e ? static_cast<float>(e->screenHeight) : 1920.0f;
    Rect r = S().safe;
    // An empty safe rectangle stands for the whole screen.
    if (r.w <= 0 || r.h <= 0) return {0, 0, w, h};
    return Intersect(r, {0, 0, w, h});
}

void ApplyTo(RectTransform* rt) {
    Engine* e = Engine::Current();
    if (!e || e->screenWidth <= 0 || e->screenHeight <= 0) return;
    float w = static_cast<float>(e->screenWidth), h = static_cast<float>(e->screenHeight);
    Rect r = Effective();
    // On a 1000×2000 screen, a safe rectangle from y 100 with height 1800 gives anchors 0.05 to
    // 0.95. The result matches the safe area when the parent covers the screen.
    rt->SetAnchors({r.x / w, r.y / h}, {(r.x + r.w) / w, (r.y + r.h) / h});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}
}  // namespace

void SafeArea::Register(RectTransform* rt) {
    if (!rt) return;
    auto& v = S().rects;
    // Registering twice adds no second entry but fits the rectangle again.
    if (std::find(v.begin(), v.end(), rt) == v.end()) v.push_back(rt);
    ApplyTo(rt);
}

void SafeArea::Unregister(RectTransform* rt) {
    auto& v = S().rects;
    v.erase(std::remove(v.begin(), v.end(), rt), v.end());
}

bool SafeArea::IsRegistered(const RectTransform* rt) {
    auto& v = S().rects;
    return std::find(v.begin(), v.end(), rt) != v.end();
}

void SafeArea::SetSafeRect(Rect pixels) {
    S().safe = pixels;
    ApplyAll();
}

Rect SafeArea::safeRect() {
    return Effective();
}

void SafeArea::ApplyAll() {
    for (auto* rt : S().rects) ApplyTo(rt);
}

void SafeArea::Refresh() {
    Engine* e = Engine::Current();
    if (!e) return;
    if (e->screenWidth == S().width && e->screenHeight == S().height) return;
    S().width = e->screenWidth;
    S().height = e->screenHeight;
    ApplyAll();
}

}  // namespace pinfall
