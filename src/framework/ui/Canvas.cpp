#include "framework/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "framework/text/Localization.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/UIInput.h"

namespace pinfall {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long g_enableSeq = 0;
std::uint64_t g_canvasChanges = 0;  // canvases enabled or disabled

// Gives 1 without an engine, a screen size or a positive reference size, so the result is above
// zero and can be divided by.
float ScaleFor(CanvasScaleMode mode, Vec2 ref, float match) {
    Engine* e = Engine::Current();
    if (!e || ref.x <= 0 || ref.y <= 0) return 1;
    float w = static_cast<float>(e->screenWidth), h = static_cast<float>(e->screenHeight);
    if (w <= 0 || h <= 0) return 1;
    switch (mode) {
        case CanvasScaleMode::ConstantPixelSize:
            return 1;
        case CanvasScaleMode::MatchWidthOrHeight: {
            float m = Clamp01(match);
            // Blends the ratios as powers of two, so a double and a half cancel out: with w twice
            // ref.x, h half ref.y and match 0.5 the exponent is 0.5 - 0.5 = 0 and the scale 1,
            // where a plain average would give 1.25.
            return std::exp2((1 - m) * std::log2(w / ref.x) + m * std::log2(h / ref.y));
        }
        case CanvasScaleMode::Expand:
            break;
    }
    // The smaller ratio keeps the whole reference area on screen: 540x1200 against 1080x1920 gives
    // min(0.5, 0.625) = 0.5, which makes a canvas of 1080x2400 units.
    return std::min(w / ref.x, h / ref.y);
}
}  // namespace

float DefaultCanvasScale() {
    return ScaleFor(CanvasScaleMode::Expand, {1080, 1920}, 0.5f);
}

void Canvas::Awake() {
    rect_ = EnsureRect(gameObject());
    RefreshRoot();
}

RectTransform* Canvas::rectTransform() {
    if (!rect_) rect_ = EnsureRect(gameObject());
    return rect_;
}

void Canvas::OnEnable() {
    Renderer::OnEnable();
    // Enabling again gives a new, higher number, so the canvas moves above the others on its layer
    // and becomes the last choice for Main.
    enableSeq_ = ++g_enableSeq;
    ++g_canvasChanges;
    Registry().push_back(this);
    UIInput::EnsureModule();
}

void Canvas::OnDisable() {
    Renderer::OnDisable();
    ++g_canvasChanges;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

float Canvas::scaleFactor() const {
    // Nested canvases take the scale of the canvas that roots them.
    const Canvas* root = this;
    // The loop does not stop at the first canvas it meets: the topmost one wins, even past a
    // nested canvas that overrides sorting.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return ScaleFor(root->scaleMode, root->referenceResolution, root->matchWidthOrHeight);
}

Vec2 Canvas::canvasSize() const {
    Engine* e = Engine::Current();
    float s = scaleFactor();
    if (!e || s <= 0) return referenceResolution;
    return {static_cast<float>(e->screenWidth) / s, static_cast<float>(e->screenHeight) / s};
}

bool Canvas::drawsItself() const {
    if (overrideSorting) return true;
    GameObject* p = gameObject()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

// Climbs to the nearest canvas that is a root or overrides sorting. drawsItself is false only when
// a parent exists and a canvas was found through it, so the chain in the loop meets no null.
Canvas* Canvas::drawingCanvas() {
    Canvas* c = this;
    while (!c->drawsItself()) c = c->gameObject()->parent()->GetComponentInParent<Canvas>();
    return c;
}

int Canvas::layer() {
    Canvas* d = drawingCanvas();
    if (d != this) return d->layer();
    // A nested canvas that overrides sorting still counts its sort order from the layer of UI.
    return 1000 + sortOrder;
}

// Counts the canvases on the same layer that were enabled earlier. Collect shifts the result left
// by 20 bits, so rank 2 starts at order 2097152 and has 1048576 orders before rank 3 begins.
int Canvas::rank() {
    int l = layer(), n = 0;
    for (auto* c : Registry())
        if (c != this && c->drawsItself() && c->layer() == l && c->enableSeq_ < enableSeq_) ++n;
    return n;
}

Vec2 Canvas::ScreenToWorld(Vec2 screen) const {
    float s = scaleFactor();
    return s > 0 ? screen / s : screen;
}

Vec2 Canvas::WorldToScreen(Vec2 world) const {
    return world * scaleFactor();
}

void Canvas::RefreshRoot() {
    SafeArea::Refresh();
    const Engine& e = Engine::Get();
    // The canvas's own transform version is part of the key, so moving a root canvas from outside
    // makes the next refresh put it back.
    auto keyNow = [&] {
        return RootKey{GameObject::hierarchyChanges(),
                       RectTransform::rectChanges(),
                       UILook::changes(),
                       gameObject()->transform()->version(),
                       e.screenWidth,
                       e.screenHeight};
    };
    // Nothing it reads changed since it last looked.
    if (keyNow() == rootKey_) return;
    const GameObject* parent = gameObject()->parent();
    if (!parent || !parent->GetComponentInParent<Canvas>()) {
        // A root canvas covers the screen with its bottom-left corner at the world origin.
        RectTransform* rt = rectTransform();
        Vec2 size = canvasSize();
        // Values that already match are left alone, since a needless set could raise the change
        // counts that canvases compare before reusing their items.
        if (rt->anchorMin() != Vec2{0.5f, 0.5f} || rt->anchorMax() != Vec2{0.5f, 0.5f})
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        if (rt->pivot() != Vec2{0, 0}) rt->SetPivot({0, 0});
        if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
        if (rt->anchoredPosition() != Vec2{0, 0}) rt->SetAnchoredPosition({0, 0});
    }
    rootKey_ = keyNow();  // after the settings above, which count as changes
}

// With a scale of 2 and a screen 1000 pixels high, the unit point (10, 20) of a canvas without a
// parent lands on pixel (20, 1000 - 40) = (20, 960).
Affine2 Canvas::ParentToPixels(float s) {
    // Canvas units (y up, origin bottom-left) → pixels (y down, origin top-left).
    Affine2 toPixels{s, 0, 0, 0, -s, static_cast<float>(Engine::Get().screenHeight)};
    GameObject* p = gameObject()->parent();
    if (!p) return toPixels;
    if (auto* prt = p->GetComponent<RectTransform>()) return toPixels * prt->LocalToWorld();
    return toPixels * p->transform()->LocalToWorld().To2D();
}

// Stores the group's values in the entry, for KeptItemsHold to compare later, and folds them into
// the state. Alphas multiply, so 0.5 inside 0.5 draws at 0.25, and a flag once switched off stays
// off further down.
void Canvas::TakeGroup(Watched& w, UIDrawState& st) {
    w.alpha = w.group->alpha;
    w.interactable = w.group->interactable;
    w.blocksRaycasts = w.group->blocksRaycasts;
    st.alpha *= w.alpha;
    st.interactable = st.interactable && w.interactable;
    st.blocksRaycasts = st.blocksRaycasts && w.blocksRaycasts;
}

void Canvas::Walk(Visitor& v) {
    if (!isActiveAndEnabled()) return;
    if (recording_) {
        WalkTree(v);
        return;
    }
    // Other walks (hit tests) follow a recording of their own while the tree it was made from
    // holds, without looking up every object's components again.
    const std::uint64_t key = HierarchyKey();
    if (hitValid_ && key == hitKey_ && NestedHold(hitWatched_)) {
        Rewalk(hitWatched_, v);
        return;
    }
    hitWatched_.clear();
    recording_ = &hitWatched_;
    WalkTree(v);
    recording_ = nullptr;
    hitKey_ = key;
    hitValid_ = true;
}

void Canvas::WalkTree(Visitor& v) {
    RefreshRoot();
    float s = scaleFactor();
    UIDrawState st;
    st.pixelsPerUnit = s;
    st.layer = layer();
    // Groups above a canvas that overrides sorting still apply to it.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent()) {
        if (auto* g = p->GetComponent<CanvasGroup>(); g && g->enabled()) {
            Watched w;
            w.group = g;
            TakeGroup(w, st);
            if (recording_) recording_->push_back(w);
        }
    }
    WalkNode(gameObject(), ParentToPixels(s), st, v, true, -1);
}

// Tells whether the pointers in watched_ still describe the tree. An overrideSorting switch is
// checked apart from the hierarchy key because it moves a whole branch in or out of this canvas's
// walk.
bool Canvas::SameTreeAsKept(const Kept& now) const {
    if (!keptValid_ || now.hierarchy != keptKey_.hierarchy) return false;
    for (const Watched* w : layoutsAndNested_)
        if (w->nested && w->nested->overrideSorting != w->overrideSorting) return false;
    return true;
}

bool Canvas::NestedHold(const std::vector<Watched>& entries) {
    for (const Watched& w : entries)
        if (w.nested && w.nested->overrideSorting != w.overrideSorting) return false;
    return true;
}

std::uint64_t Canvas::HierarchyKey() const {
    // The walk reads this canvas's branch, and the groups and canvases of the objects above it.
    GameObject* self = gameObject();
    std::uint64_t k = self->branchChanges();
    for (GameObject* p = self->parent(); p; p = p->parent())
        k = (k ^ reinterpret_cast<std::uintptr_t>(p) ^ (p->ownChanges() << 40)) * 0x9E3779B97F4A7C15ull;
    return k;
}

void Canvas::Rewalk(std::vector<Watched>& entries, Visitor& v) {
    RefreshRoot();
    const float s = scaleFactor();
    UIDrawState top;
    top.pixelsPerUnit = s;
    top.layer = layer();
    const Affine2 parentToPixels = ParentToPixels(s);
    rewalked_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Watched& w = entries[i];
        if (!w.transform) {
            // A group above the canvas (the walk met those first), or a nested canvas that draws
            // itself.
            if (w.group) TakeGroup(w, top);
            continue;
        }
        const Rewalked* above = w.parent < 0 ? nullptr : &rewalked_[static_cast<size_t>(w.parent)];
        UIDrawState st = above ? above->state : top;
        const Affine2 m = DrawEntry(w, above ? above->toPixels : parentToPixels, st, v, true);
        rewalked_[i] = {m, st};
    }
}

// The order matters. The rectangle is synced before its matrix is read, and the group is applied
// before the object's own graphic is drawn. The mask comes after that graphic, so it clips only
// what lies below. The layout runs last, before the caller goes on to the children it places. The
// changed st is what those children inherit.
Affine2 Canvas::DrawEntry(Watched& w, const Affine2& parent, UIDrawState& st, Visitor& v, bool note) {
    if (w.rect) w.rect->Sync();
    Affine2 m = parent * w.transform->LocalMatrix().To2D();
    w.version = w.transform->version();
    if (w.group) TakeGroup(w, st);
    if (w.graphic) {
        if (note) w.stamp = w.graphic->DrawStamp();
        v.Visit(w.graphic, m, st);
    }
    if (w.masks) {
        Rect px = PixelBounds(m, w.rect->rect());
        st.clipRect = st.clip ? Intersect(st.clipRect, px) : px;
        st.clip = true;
    }
    if (w.layout) w.layout->Apply();
    return m;
}

void Canvas::WalkNode(GameObject* o, const Affine2& parent, UIDrawState st, Visitor& v, bool isRoot,
                      int parentEntry) {
    if (!o->activeInHierarchy()) return;
    Watched w;
    if (!isRoot) {
        if (auto* c = o->GetComponent<Canvas>(); c && (!c->enabled() || c->overrideSorting)) {
            // This canvas draws its branch in its own Collect. The entry has no transform and
            // serves only to notice when overrideSorting is switched off.
            if (recording_ && c->enabled()) {
                w.nested = c;
                w.overrideSorting = true;
                recording_->push_back(w);
            }
            return;
        } else if (c) {
            w.nested = c;
        }
    }
    w.parent = parentEntry;
    w.rect = o->GetComponent<RectTransform>();
    w.transform = o->transform();
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) w.group = g;
    if (auto* gr = o->GetComponent<Graphic>(); gr && gr->enabled()) w.graphic = gr;
    if (auto* mask = o->GetComponent<RectMask>(); mask && mask->enabled() && w.rect) w.masks = true;
    if (auto* layout = o->GetComponent<LayoutGroup>(); layout && layout->enabled()) w.layout = layout;
    const Affine2 m = DrawEntry(w, parent, st, v, recording_ != nullptr);
    int entry = -1;
    if (recording_) {
        // Pushed after DrawEntry, which fills in the version, stamp and group values that the copy
        // must carry.
        entry = static_cast<int>(recording_->size());
        recording_->push_back(w);
    }
    const auto& children = o->children();
    for (size_t i = 0; i < children.size(); ++i) WalkNode(children[i].get(), m, st, v, false, entry);
}

namespace {
struct DrawVisitor : Canvas::Visitor {
    RenderList* list;
    std::vector<Canvas::LiveGraphic>* live;
    int order;
    void Visit(Graphic* g, const Affine2& toPixels, const UIDrawState& state) override {
        if (const int span = g->LiveSpan(); span >= 0) {
            live->push_back({g, toPixels, state, order});
            order += span;
            return;
        }
        g->Populate(*list, toPixels, state, order);
    }
};

// Compares exactly, so even the smallest shift counts as a change.
bool SameAffine(const Affine2& a, const Affine2& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
}  // namespace

// Caches what needs a climb through the parents or a pass over the registry. The rank depends on
// other canvases too, hence the count of canvases enabled or disabled in the test.
const Canvas::Placement& Canvas::Placed() {
    Engine& e = Engine::Get();
    Placement& p = placement_;
    if (p.hierarchy == GameObject::hierarchyChanges() && p.looks == UILook::changes() &&
        p.canvases == g_canvasChanges && p.width == e.screenWidth && p.height == e.screenHeight)
        return p;
    p.drawsItself = drawsItself();
    p.layer = layer();
    p.rank = rank();
    p.scale = scaleFactor();
    p.hierarchy = GameObject::hierarchyChanges();
    p.looks = UILook::changes();
    p.canvases = g_canvasChanges;
    p.width = e.screenWidth;
    p.height = e.screenHeight;
    return p;
}

Canvas::Kept Canvas::KeyNow(int orderBase) {
    Engine& e = Engine::Get();
    const Placement& placed = Placed();
    Kept k;
    GameObject* self = gameObject();
    k.hierarchy = HierarchyKey();
    k.rects = RectTransform::rectChanges();
    k.moves = self->branchMoves();
    k.looks = UILook::changes();
    k.language = Localization::Version();
    k.width = e.screenWidth;
    k.height = e.screenHeight;
    k.layer = placed.layer;
    k.orderBase = orderBase;
    k.scale = placed.scale;
    // The parent's place changes only when it or one above it moves, or when a rectangle (which
    // the sync before it reads) changed.
    GameObject* parent = self->parent();
    ParentKey pk{parent ? parent->transform() : nullptr,
                 parent ? parent->transform()->worldVersion() : 0,
                 RectTransform::rectChanges(),
                 GameObject::hierarchyChanges(),
                 k.scale,
                 e.screenHeight};
    if (!(pk == parentKey_)) {
        parentToPixels_ = ParentToPixels(k.scale);
        // Taken after: the sync may have moved the parent.
        pk.world = parent ? parent->transform()->worldVersion() : 0;
        pk.rects = RectTransform::rectChanges();
        parentKey_ = pk;
    }
    k.parent = parentToPixels_;
    return k;
}

// Runs the layouts as a side effect, so a false result may come from a change made here. The
// comparison of counters comes first because the entries' pointers may be used only once it has
// passed.
bool Canvas::KeptItemsHold(const Kept& now) {
    const Kept& was = keptKey_;
    if (now.hierarchy != was.hierarchy || now.rects != was.rects || now.width != was.width ||
        now.height != was.height || now.layer != was.layer || now.orderBase != was.orderBase ||
        now.scale != was.scale || !SameAffine(now.parent, was.parent))
        return false;
    // Nothing was added, removed, switched or resized, so every pointer below is still good.
    const std::uint64_t rects = RectTransform::rectChanges(), hierarchy = GameObject::hierarchyChanges();
    // The quick way for a still canvas: only layouts and nested canvases are asked, not every
    // entry.
    if (now.moves == was.moves && now.looks == was.looks && now.language == was.language) {
        for (const Watched* w : layoutsAndNested_) {
            if (w->nested && w->nested->overrideSorting != w->overrideSorting) return false;
            if (w->layout) w->layout->ApplyIfChanged();
        }
        // What a layout moved or resized shows.
        return RectTransform::rectChanges() == rects && GameObject::hierarchyChanges() == hierarchy &&
               gameObject()->branchMoves() == was.moves;
    }
    // A layout's children come after it in watched_, so their versions are tested once it has
    // placed them. A group alpha gone from 1 to 0.5 fails here, and with the tree unchanged
    // Collect then takes the Rewalk path.
    for (const Watched& w : watched_) {
        if (w.nested && w.nested->overrideSorting != w.overrideSorting) return false;
        if (w.transform && w.transform->version() != w.version) return false;
        if (w.group && (w.group->alpha != w.alpha || w.group->interactable != w.interactable ||
                        w.group->blocksRaycasts != w.blocksRaycasts))
            return false;
        if (w.graphic && w.graphic->DrawStamp() != w.stamp) return false;
        if (w.layout) {
            // A layout places its children as the walk would have; any change it makes shows.
            w.layout->ApplyIfChanged();
            if (RectTransform::rectChanges() != rects || GameObject::hierarchyChanges() != hierarchy)
                return false;
        }
    }
    // Everything the items came from is as it was: later frames need not ask each entry again
    // until something moves or changes its look.
    keptKey_.moves = gameObject()->branchMoves();
    keptKey_.looks = UILook::changes();
    keptKey_.language = Localization::Version();
    return true;
}

void Canvas::Collect(RenderList& list) {
    if (!isActiveAndEnabled() || !Placed().drawsItself) return;
    RefreshRoot();
    // Canvases on the same layer keep apart by their rank.
    Kept now = KeyNow(Placed().rank << 20);
    if (!keptValid_ || !KeptItemsHold(now)) {
        // Written in place: the engine's list, cleared for this frame, orders the items afresh
        // once it sees the new walk. It shares them so they outlive a canvas destroyed between
        // frames.
        if (!kept_) kept_ = std::make_shared<RenderList>();
        kept_->Clear();
        live_.clear();
        DrawVisitor v;
        v.list = kept_.get();
        v.live = &live_;
        v.order = now.orderBase;
        keptWalk_ = ++drawWalks_;
        if (SameTreeAsKept(now)) {
            Rewalk(watched_, v);
        } else {
            watched_.clear();
            recording_ = &watched_;
            Walk(v);
            recording_ = nullptr;
            layoutsAndNested_.clear();
            for (const Watched& w : watched_)
                if (w.layout || w.nested) layoutsAndNested_.push_back(&w);
        }
        // Taken after the walk: the layouts it ran may have moved or resized what comes after them.
        keptKey_ = KeyNow(now.orderBase);
        keptValid_ = true;
    }
    list.AddAll(kept_, keptWalk_);
    for (const LiveGraphic& l : live_) {
        // What the items are made from: the graphic's own say and what the walk handed it.
        Stamp s;
        s << l.graphic->LiveStamp() << l.toPixels << l.state.alpha << l.state.clip << l.state.clipRect
          << l.state.layer << l.order;
        list.BeginStamped(s.value());
        int order = l.order;
        l.graphic->Populate(list, l.toPixels, l.state, order);
        list.EndStamped();
    }
}

// Higher layers come first, and within a layer the canvas enabled last, the reverse of the order
// rank gives.
void Canvas::DrawingCanvasesTopFirst(std::vector<Canvas*>& out) {
    out.clear();
    for (auto* c : Registry())
        if (c->drawsItself()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        int la = a->layer(), lb = b->layer();
        if (la != lb) return la > lb;
        return a->enableSeq_ > b->enableSeq_;
    });
}

// The earliest enabled canvas that draws itself, whatever its layer; null when there is none.
Canvas* Canvas::Main() {
    Canvas* best = nullptr;
    for (auto* c : Registry())
        if (c->drawsItself() && (!best || c->enableSeq_ < best->enableSeq_)) best = c;
    return best;
}

}  // namespace pinfall
