#pragma once
// A stored rectangle layout (anchors, pivot, anchored position and size beyond the anchors) that can
// be captured from one rectangle and applied to another. The lives indicator keeps two of them for
// its timer text: beside the add button, and across the button's room when it is hidden.
#include "engine/Math.h"

namespace pinfall {

class RectTransform;

struct RectTransformData {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    static RectTransformData Capture(RectTransform* rect);
    // Does nothing for a null rectangle.
    void ApplyTo(RectTransform* rect) const;

    friend bool operator==(const RectTransformData&, const RectTransformData&) = default;
};

}  // namespace pinfall
