#pragma once
// Base of the drawable UI widgets (Image, Text). A graphic draws the rectangle of its RectTransform
// in its colour, multiplied by the tint (buttons use it for their pressed and disabled looks) and by
// the alpha of the canvas groups above it. raycastTarget graphics take taps: they stop a tap from
// reaching anything drawn below them, and pass it to the nearest Button above them in the hierarchy.
#include "engine/Object.h"
#include "engine/RenderList.h"

namespace pinfall {

class RectTransform;

// What a canvas carries down its hierarchy while it walks it.
struct UIDrawState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clip = false;
    Rect clipRect{};  // screen pixels, origin top-left
    float pixelsPerUnit = 1;
    int layer = 1000;
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    Color tint = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform();
    // Adds this graphic's items to the list. toPixels maps its local space to screen pixels; order is
    // the canvas draw index, advanced by one per item.
    virtual void Populate(RenderList& list, const Affine2& toPixels, const UIDrawState& state,
                          int& order) = 0;
    // Whether a point in local space lies on the graphic (its rectangle by default).
    virtual bool HitTest(Vec2 local);

protected:
    void OnDestroy() override;
    // The final colour of an item: colour × tint with the group alpha.
    Color DrawColor(const UIDrawState& state) const;
    // A base item filled with the common fields.
    RenderItem BaseItem(const UIDrawState& state, int order) const;

    Color color_ = Color::White();
    RectTransform* rect_ = nullptr;
};

// Screen-pixel bounding box of a local rectangle under toPixels.
Rect PixelBounds(const Affine2& toPixels, Rect local);
// Intersection of two rectangles (empty when they do not meet).
Rect Intersect(Rect a, Rect b);

}  // namespace pinfall
