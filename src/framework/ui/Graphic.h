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

// Counts changes to how anything in the UI looks (a graphic's settings, a group's alpha), so a canvas
// sure that none happened keeps its items without asking every graphic.
class UILook {
public:
    static std::uint64_t changes() { return changes_; }
    static void NoteChange() { ++changes_; }

private:
    static inline std::uint64_t changes_ = 0;
};

// A public setting that bears on the look: assigning it a different value is noted as a change.
template <typename T>
class LookField {
public:
    LookField(T v = T{}) : v_(std::move(v)) {}
    LookField& operator=(T v) {
        if (!(v == v_)) {
            v_ = std::move(v);
            UILook::NoteChange();
        }
        return *this;
    }
    LookField(const LookField&) = delete;
    LookField& operator=(const LookField&) = delete;
    operator const T&() const { return v_; }
    const T& value() const { return v_; }
    const T* operator->() const { return &v_; }

private:
    T v_;
};

class Graphic : public Component {
public:
    Color color() const { return color_; }
    virtual void SetColor(Color c) {
        if (c == color_) return;
        color_ = c;
        UILook::NoteChange();
    }
    LookField<Color> tint = Color::White();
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
    // A graphic whose items change every frame (confetti) answers how many draw indices it may use:
    // the canvas then hands it the frame's list every frame to add its items to, in that span, and
    // keeps the items around it. Its DrawStamp leaves out what changes from frame to frame. -1 (the
    // default): its items are kept with the canvas's.
    virtual int LiveSpan() const { return -1; }
    // For such a graphic: a stamp of everything its items are made from besides what the canvas
    // hands Populate, which changes whenever they would (the frame's step of a moving effect).
    virtual std::uint64_t LiveStamp() const { return 0; }

protected:
    void OnDestroy() override;
    // The final colour of an item: colour × tint with the group alpha.
    Color DrawColor(const UIDrawState& state) const;
    // A base item filled with the common fields.
    RenderItem BaseItem(const UIDrawState& state, int order) const;

    Color color_ = Color::White();
    RectTransform* rect_ = nullptr;
};

// Builds a DrawStamp from values, mixing their bytes eight at a time. Each word is spread by its own
// multiply and the running value only turns between words, so the multiplies overlap instead of
// waiting on each other; a change to any one word always changes the stamp.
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
    void Mix(std::uint64_t w) { h_ = ((h_ << 23) | (h_ >> 41)) ^ (w * 0x9E3779B97F4A7C15ull); }
    std::uint64_t h_ = 1469598103934665603ull;
};

// Screen-pixel bounding box of a local rectangle under toPixels.
Rect PixelBounds(const Affine2& toPixels, Rect local);
// Intersection of two rectangles (empty when they do not meet).
Rect Intersect(Rect a, Rect b);

}  // namespace pinfall
