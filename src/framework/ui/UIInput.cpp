/*
 * Turns the pointer position and click state into presses, clicks and scroll drags on widgets. A
 * module component on one surviving object holds the pressed button, the scroll view and reusable
 * lists, and advances them in Update. Raycast finds the target both for the module and for outside
 * queries. The module keeps raw pointers, so a widget must go through Forget before it disappears.
 */
#include "framework/ui/UIInput.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Graphic.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/ScrollView.h"

namespace pinfall {

float UIInput::dragThresholdPixels = 24.0f;

namespace {

// One graphic met on a canvas walk, with its transform and draw state copied so the list can be
// searched backwards afterwards.
struct Candidate {
    Graphic* graphic;
    Affine2 toPixels;
    UIDrawState state;
};

struct CollectVisitor : Canvas::Visitor {
    std::vector<Candidate>* out;
    void Visit(Graphic* g, const Affine2& toPixels, const UIDrawState& state) override {
        if (g->raycastTarget && state.blocksRaycasts) out->push_back({g, toPixels, state});
    }
};

// Climbs from the hit graphic up to the canvas object and stops at the first enabled Button. A
// disabled Button component is passed over, but an enabled one that is not interactable ends the
// search with null, so its tap does not go to a button further up.
Button* ButtonFor(Graphic* g, Canvas* canvas) {
    for (GameObject* o = g->gameObject(); o; o = o->parent()) {
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return b->IsInteractable() ? b : nullptr;
        if (o == canvas->gameObject()) break;
    }
    return nullptr;
}

}  // namespace

// Per-engine state of the UI input, on a hidden object that survives scene loads.
class UIInputModule : public Component {
public:
    static UIInputModule* instance;
    std::vector<Candidate> candidates;
    std::vector<Canvas*> canvases;
    Button* pressed = nullptr;
    ScrollView* scroll = nullptr;
    Vec2 pressPoint{}, lastPoint{};
    bool dragging = false;

protected:
    void Awake() override {
        instance = this;
        candidates.reserve(64);
        canvases.reserve(16);
    }
    void OnDestroy() override {
        // Clears the pointer only if it still names this module, so destroying an older one cannot
        // unhook its successor.
        if (instance == this) instance = nullptr;
    }
    void Update() override;
};

UIInputModule* UIInputModule::instance = nullptr;

void UIInput::EnsureModule() {
    if (UIInputModule::instance) return;
    Engine* e = Engine::Current();
    // Without an engine or active scene nothing is created and instance stays null, so a later
    // call tries again.
    if (!e || !e->scenes.active()) return;
    auto* host = GameObject::Create("[UI Input]");
    host->DontDestroyOnLoad();
    host->AddComponent<UIInputModule>();
}

// Only compares the address and never follows it. A forgotten button gets no EndPress, and
// forgetting the scroll view also ends its drag.
void UIInput::Forget(const void* widget) {
    auto* m = UIInputModule::instance;
    if (!m) return;
    if (m->pressed == widget) m->pressed = nullptr;
    if (m->scroll == widget) {
        m->scroll = nullptr;
        m->dragging = false;
    }
}

UIHit UIInput::Raycast(Vec2 screenPoint) {
    UIHit hit;
    Engine* e = Engine::Current();
    if (!e) return hit;
    std::vector<Canvas*> local;
    std::vector<Candidate> localCandidates;
    auto* m = UIInputModule::instance;
    std::vector<Canvas*>& canvases = m ? m->canvases : local;
    std::vector<Candidate>& cands = m ? m->candidates : localCandidates;
    Canvas::DrawingCanvasesTopFirst(canvases);
    // Pixels as the render list has them: origin top-left.
    Vec2 px{screenPoint.x, static_cast<float>(e->screenHeight) - screenPoint.y};
    for (Canvas* c : canvases) {
        cands.clear();
        CollectVisitor v;
        v.out = &cands;
        c->Walk(v);
        // Later entries are drawn on top, so the search runs from the back. Testing i-- > 0 lets
        // the unsigned index stop after 0 and handles an empty list.
        for (size_t i = cands.size(); i-- > 0;) {
            const Candidate& cand = cands[i];
            if (cand.state.clip && !cand.state.clipRect.Contains(px)) continue;
            if (std::fabs(cand.toPixels.Determinant()) < 1e-9f) continue;  // scaled to nothing
            // Flattened transforms were skipped above, so the inverse exists; it carries the pixel
            // into the graphic's own space for HitTest.
            Vec2 local = cand.toPixels.Inverse().Apply(px);
            if (!cand.graphic->HitTest(local)) continue;
            // The first hit ends the search even when it yields no button, which is how a plain
            // panel covers the buttons below it.
            hit.graphic = cand.graphic;
            hit.canvas = c;
            hit.button = cand.state.interactable ? ButtonFor(cand.graphic, c) : nullptr;
            return hit;
        }
    }
    return hit;
}

namespace {

// Searches depth first, an object before its children. A matching name without a RectTransform
// does not end the search, which goes on below it.
RectTransform* FindShownIn(GameObject* obj, std::string_view name, bool isRoot) {
    if (!obj->activeInHierarchy()) return nullptr;
    // A nested canvas that is switched off hides its whole tree (a closed page).
    if (!isRoot)
        if (auto* c = obj->GetComponent<Canvas>(); c && !c->enabled()) return nullptr;
    if (obj->name() == name)
        if (auto* rt = obj->GetComponent<RectTransform>()) return rt;
    for (const auto& child : obj->children())
        if (RectTransform* found = FindShownIn(child.get(), name, false)) return found;
    return nullptr;
}

}  // namespace

RectTransform* UIInput::FindShown(std::string_view name) {
    std::vector<Canvas*> canvases;
    Canvas::DrawingCanvasesTopFirst(canvases);
    for (Canvas* c : canvases)
        if (RectTransform* found = FindShownIn(c->gameObject(), name, true)) return found;
    return nullptr;
}

bool UIInput::IsPointerOverUI(Vec2 screenPoint) {
    return Raycast(screenPoint).graphic != nullptr;
}

bool UIInput::IsPointerOverUI() {
    Engine* e = Engine::Current();
    return e && IsPointerOverUI(e->input.Point());
}

// Press, drag and release are handled in this order within one call, so a press and release in the
// same frame can still make a click.
void UIInputModule::Update() {
    Input& in = Engine::Get().input;
    Vec2 p = in.Point();
    if (in.ClickPressedThisFrame()) {
        // A new press replaces whatever the last one left behind.
        if (pressed) pressed->EndPress(false);
        pressed = nullptr;
        UIHit hit = UIInput::Raycast(p);
        scroll = hit.graphic ? hit.graphic->gameObject()->GetComponentInParent<ScrollView>() : nullptr;
        if (scroll && !scroll->isActiveAndEnabled()) scroll = nullptr;
        dragging = false;
        pressPoint = lastPoint = p;
        if (hit.button) {
            pressed = hit.button;
            pressed->BeginPress();
        }
        if (scroll) scroll->BeginDrag();
    }
    if (scroll && (in.ClickHeld() || in.ClickReleasedThisFrame())) {
        // The distance is measured from the press point, and a move of exactly the threshold is
        // still a tap. Once set, dragging stays on until release, even if the pointer comes back.
        // DragBy gets just the movement since the last frame.
        if (!dragging && Vec2::Distance(p, pressPoint) > UIInput::dragThresholdPixels) {
            dragging = true;
            // A drag is not a tap.
            if (pressed) {
                pressed->EndPress(false);
                pressed = nullptr;
            }
        }
        if (dragging && scroll) scroll->DragBy(p - lastPoint);
    }
    lastPoint = p;
    if (in.ClickReleasedThisFrame()) {
        if (scroll) scroll->EndDrag();
        scroll = nullptr;
        dragging = false;
        if (Button* b = pressed) {
            // Cleared before the callbacks run, so code set off by Click finds no press in
            // progress. A release counts as a click only over the same button, and only while that
            // button is interactable.
            pressed = nullptr;
            UIHit hit = UIInput::Raycast(p);
            bool clicked = hit.button == b && b->IsInteractable();
            b->EndPress(clicked);
            if (clicked) b->Click();
        }
    }
}

}  // namespace pinfall
