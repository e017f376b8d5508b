#pragma once
// Keeps registered rectangles inside the screen's safe area (clear of notches and rounded corners).
// A registered rectangle gets anchors spanning the safe area as fractions of the screen, with no
// offsets. The host sets the safe area in screen pixels (origin bottom-left); by default it is the
// whole screen.
#include <vector>

#include "engine/Math.h"

namespace pinfall {

class RectTransform;

class SafeArea {
public:
    static void Register(RectTransform* rt);
    static void Unregister(RectTransform* rt);
    // The safe area in screen pixels; an empty rectangle means the whole screen.
    static void SetSafeRect(Rect pixels);
    static Rect safeRect();
    // Re-applies when the screen size changed (canvases call it while drawing).
    static void Refresh();
    static void ApplyAll();
    static bool IsRegistered(const RectTransform* rt);
};

}  // namespace pinfall
