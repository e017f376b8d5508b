#pragma once
// The rectangle of a UI element, in canvas units (the 1080×1920 reference canvas, y up).
//
// Like the engine Transform it belongs to, it is positioned relative to its parent: the anchors are
// fractions of the parent's rectangle (anchorMin = anchorMax pins a point, different values stretch),
// the pivot is the fraction of this rectangle that sits at the anchored position, and sizeDelta is
// the size beyond what the anchors span. The parent is the engine Transform's parent, so sibling order,
// scale and rotation come from the Transform. The element's Transform local position always holds the
// pivot in the parent's space; code that moves the Transform directly moves the anchored position too.
//
// World space of UI objects is canvas units with the origin at the bottom-left of the screen (root
// canvases keep their own Transform at the origin); Canvas converts to screen pixels.
#include "engine/Object.h"

namespace pinfall {

class Canvas;

class RectTransform : public Component {
public:
    ~RectTransform() override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 a);
    void SetAnchorMax(Vec2 a);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    void SetSizeDelta(Vec2 s);

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 p);

    // The rectangle in its own local space (pivot at the origin). Kept until a rectangle's values
    // change anywhere or the hierarchy changes.
    Rect rect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.w, r.h};
    }
    // Sets the size whatever the anchors.
    void SetSize(Vec2 size);
    void SetWidth(float w) { SetSize({w, size().y}); }
    void SetHeight(float h) { SetSize({size().x, h}); }
    // Fills the parent (anchors 0..1, no offsets).
    void Stretch();

    // Local → world (canvas units), after bringing the chain up to date.
    Affine2 LocalToWorld();
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 out[4]);
    // World-space bounding box and centre.
    Rect WorldRect();
    Vec2 WorldCenter();
    // A world point in this rectangle's local space; false when the element has no area (scale 0).
    bool WorldToLocal(Vec2 world, Vec2& local);

    // The canvas drawing this element (null outside any canvas).
    Canvas* canvas() const;

    // Re-derives the Transform position from the anchors (the parent may have been resized) or adopts
    // a position set on the Transform. Cheap; the canvas calls it while drawing.
    void Sync();

protected:
    void Awake() override;

private:
    RectTransform* parentRect() const;
    Vec2 AnchorReference() const;
    void SyncChain();

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchored_{};
    Vec2 written_{};  // the local position last written to the Transform
    // What the last Sync saw: the rectangle and hierarchy change counts and the Transform's version.
    struct Synced {
        std::uint64_t rects = 0, hierarchy = 0;
        std::uint32_t version = 0;
    } synced_;

    // Anchors, pivot or size changed on some element, or one was added or removed (or left out of a
    // layout, which then places the others anew).
    static void RectsChanged() { ++rectChanges_; }
    friend class LayoutElement;

public:
    // Counts changes of anchors, pivots and sizes anywhere (and elements added or removed).
    static std::uint64_t rectChanges() { return rectChanges_; }

private:
    static inline std::uint64_t rectChanges_ = 1;
    mutable Rect rect_{};
    mutable std::uint64_t rectChangesSeen_ = 0, hierarchyChangesSeen_ = 0;
};

// Adds a RectTransform to an object if it has none.
RectTransform* EnsureRect(GameObject* obj);
// A new UI object with a RectTransform under parent.
RectTransform* CreateUIObject(std::string name, GameObject* parent);

}  // namespace pinfall
