#pragma once
// A UI canvas: the root of a tree of UI objects, scaled from the 1080×1920 reference resolution to
// the screen (Engine::screenWidth / screenHeight).
//
// Scaling: Expand (the default, as phone games use) fits the whole reference canvas on the screen and
// gives the extra room to the longer side, so a tall phone gets a taller canvas and a tablet a wider
// one; MatchWidthOrHeight blends between fitting the width (0) and the height (1).
//
// Drawing: a canvas that is not inside another one (or that overrides sorting) adds its tree's
// graphics to the render list in hierarchy order (parents before children, siblings in order) on
// layer 1000 + sortOrder, with order = draw index. A canvas nested inside another draws as part of it;
// disabling it hides its branch (pages switch their canvases this way). Canvases with the same sort
// order draw in the order they were enabled.
//
// A canvas keeps the items of its last walk and hands them in again while nothing they came from
// changed: no object, component or activation in its branch (nor on the objects above it), no
// rectangle, none of the walked transforms, graphics (their DrawStamp), groups or nested canvases,
// and not the screen. Only then is the tree walked again. While no transform in its branch moved
// and no look changed anywhere (UILook), only its layouts and nested canvases are asked.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "framework/ui/Graphic.h"

namespace pinfall {

class RectTransform;

enum class CanvasScaleMode { Expand, MatchWidthOrHeight, ConstantPixelSize };

class Canvas : public Renderer {
public:
    LookField<int> sortOrder = 0;
    LookField<bool> overrideSorting = false;
    LookField<Vec2> referenceResolution = Vec2{1080, 1920};
    LookField<CanvasScaleMode> scaleMode = CanvasScaleMode::Expand;
    LookField<float> matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit, and the canvas size in canvas units.
    float scaleFactor() const;
    Vec2 canvasSize() const;
    // True when this canvas draws its own tree (no enclosing canvas, or overrideSorting).
    bool drawsItself() const;
    // The canvas that draws this one's graphics.
    Canvas* drawingCanvas();
    int layer();
    RectTransform* rectTransform();

    // Screen pixels (origin bottom-left) ↔ UI world space (canvas units, origin bottom-left).
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;

    void Collect(RenderList& list) override;
    // Fits a root canvas's rectangle to the screen (done before every draw and layout query).
    void RefreshRoot();

    // Walks the tree in draw order with the state each graphic is drawn with.
    struct Visitor {
        virtual ~Visitor() = default;
        virtual void Visit(Graphic* g, const Affine2& toPixels, const UIDrawState& state) = 0;
    };
    void Walk(Visitor& v);

    // Enabled canvases that draw themselves, topmost first.
    static void DrawingCanvasesTopFirst(std::vector<Canvas*>& out);
    // The first enabled root canvas (for conversions when no element is at hand); null when none.
    static Canvas* Main();
    // Walks made to draw, counted over all canvases (benchmarks read it).
    static std::uint64_t drawWalks() { return drawWalks_; }

    // A graphic that adds its items every frame (Graphic::LiveSpan), as the last walk met it.
    struct LiveGraphic {
        Graphic* graphic = nullptr;
        Affine2 toPixels{};
        UIDrawState state;
        int order = 0;  // the first draw index of its span
    };

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // What a walk met, to tell later whether walking again would give the same items.
    struct Watched {
        const Transform* transform = nullptr;
        std::uint32_t version = 0;
        Graphic* graphic = nullptr;
        std::uint64_t stamp = 0;
        const class CanvasGroup* group = nullptr;
        float alpha = 1;
        bool interactable = true, blocksRaycasts = true;
        const Canvas* nested = nullptr;
        bool overrideSorting = false;
        class LayoutGroup* layout = nullptr;
        // For walking the same tree again without looking anything up: the entry of the object
        // above (-1: the canvas's own object), its rectangle and whether it clips what is below.
        int parent = -1;
        RectTransform* rect = nullptr;
        bool masks = false;
    };
    // Where a rewalk stands after an entry: what its children are drawn with.
    struct Rewalked {
        Affine2 toPixels{};
        UIDrawState state;
    };
    struct Kept {
        std::uint64_t hierarchy = 0, rects = 0, moves = 0, looks = 0;
        int language = 0;
        int width = 0, height = 0, layer = 0, orderBase = 0;
        float scale = 0;
        Affine2 parent{};
    };

    // Whether it draws itself, its layer, its rank among canvases on that layer and its scale, kept
    // while no canvas came or went and the hierarchy, the UI's settings and the screen stayed.
    struct Placement {
        std::uint64_t hierarchy = ~0ull, looks = 0, canvases = 0;
        int width = 0, height = 0;
        bool drawsItself = false;
        int layer = 0, rank = 0;
        float scale = 1;
    };
    const Placement& Placed();
    void WalkNode(GameObject* o, const Affine2& parent, UIDrawState state, Visitor& v, bool isRoot,
                  int parentEntry);
    // The walk again over the objects and components the last one met, in its order: right when
    // none came, went or switched since, only looks, places and sizes changed.
    bool SameTreeAsKept(const Kept& now) const;
    void Rewalk(std::vector<Watched>& entries, Visitor& v);
    void WalkTree(Visitor& v);
    std::uint64_t HierarchyKey() const;
    static bool NestedHold(const std::vector<Watched>& entries);
    int rank();
    // The transform the root of the walk hangs from, in pixels.
    Affine2 ParentToPixels(float scale);
    // Notes a group's values in its entry and applies them to the state.
    static void TakeGroup(Watched& w, UIDrawState& st);
    // Draws an entry whose components are filled in: syncs its rectangle, works out its matrix
    // (returned), applies its group and mask to the state and its layout to its children, and, when
    // asked to note, keeps its graphic's digest.
    Affine2 DrawEntry(Watched& w, const Affine2& parent, UIDrawState& st, Visitor& v, bool note);
    Kept KeyNow(int orderBase);
    bool KeptItemsHold(const Kept& now);

    RectTransform* rect_ = nullptr;
    unsigned long long enableSeq_ = 0;
    std::vector<Watched>* recording_ = nullptr;  // set while a walk records what it meets
    std::vector<Watched> watched_;
    std::vector<const Watched*> layoutsAndNested_;  // the entries still asked when nothing moved
    std::vector<Rewalked> rewalked_;
    std::vector<Watched> hitWatched_;  // the last walk for another visitor (hit tests), as recorded
    std::uint64_t hitKey_ = 0;         // the tree it was recorded from (HierarchyKey)
    bool hitValid_ = false;
    std::shared_ptr<RenderList> kept_;  // the items of the last walk
    std::vector<LiveGraphic> live_;     // drawn every frame into the frame's list, around kept_
    std::uint64_t keptWalk_ = 0;        // which walk made them (walks are counted over all canvases)
    Kept keptKey_;
    Placement placement_;
    // ParentToPixels as last worked out, and what it came from.
    struct ParentKey {
        const Transform* parent = nullptr;
        std::uint32_t world = 0;
        std::uint64_t rects = 0, hierarchy = 0;
        float scale = 0;
        int height = 0;
        bool operator==(const ParentKey&) const = default;
    } parentKey_;
    // What RefreshRoot last looked at: while none of it changed, it has nothing to do.
    struct RootKey {
        std::uint64_t hierarchy = 0, rects = 0, looks = 0;
        std::uint32_t transform = 0;
        int width = -1, height = -1;
        bool operator==(const RootKey&) const = default;
    } rootKey_;
    Affine2 parentToPixels_{};
    bool keptValid_ = false;
    static inline std::uint64_t drawWalks_ = 0;
};

// Screen pixels per canvas unit for the current screen with the default settings.
float DefaultCanvasScale();

}  // namespace pinfall
