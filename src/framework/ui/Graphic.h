#pragma once
// Base of the drawable UI widgets (Image, Text). A graphic draws the rectangle of its RectTransform
// in its colour, multiplied by the tint (buttons use it for their pressed and disabled looks) and by
// the alpha of the canvas groups above it. raycastTarget graphics take taps: they stop a tap from
// reaching anything drawn below them, and pass it to the nearest Button above them in the hierarchy.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
    // A digest of everything the drawing depends on besides its place and the canvas state: the
    // canvas keeps its items while no graphic's digest changes. Kinds that do not say what they
    // depend on answer a new value every time, so their canvas is walked every frame.
    virtual std::uint64_t DrawStamp() const;

protected:
    void OnDestroy() override;
    // The final colour of an item: colour × tint with the group alpha.
    Color DrawColor(const UIDrawState& state) const;
    // A base item filled with the common fields.
    RenderItem BaseItem(const UIDrawState& state, int order) const;

    Color color_ = Color::White();
    RectTransform* rect_ = nullptr;
};

// Builds a DrawStamp from values, mixing their bytes eight at a time.
class Stamp {
public:
    template <typename T>
    Stamp& operator<<(const T& v) {
        return Bytes(&v, sizeof v);
    }
    Stamp& Bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, n);
            Mix(w ^ (static_cast<std::uint64_t>(n) << 56));
        }
        return *this;
    }
    std::uint64_t value() const { return h_; }

private:
    void Mix(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    std::uint64_t h_ = 1469598103934665603ull;
};

// Screen-pixel bounding box of a local rectangle under toPixels.
Rect PixelBounds(const Affine2& toPixels, Rect local);
// Intersection of two rectangles (empty when they do not meet).
Rect Intersect(Rect a, Rect b);

}  // namespace pinfall
