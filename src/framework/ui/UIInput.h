#pragma once
// Taps on the UI. Once per frame (in the Update pass) the UI input reads the engine's "Point" and
// "Click" actions, finds the topmost raycast-target graphic under the pointer across all canvases
// (higher canvases first, then the reverse of the draw order) and delivers presses, releases, clicks
// and scroll drags. Screen points are pixels with the origin at the bottom-left, as Input gives them.
#include <string_view>

#include "engine/Math.h"

namespace pinfall {

class Graphic;
class Button;
class Canvas;
class RectTransform;
class ScrollView;

struct UIHit {
    Graphic* graphic = nullptr;  // topmost raycast target under the point (blocks what lies below)
    Button* button = nullptr;    // the interactable button that would take a tap there, if any
    Canvas* canvas = nullptr;
};

class UIInput {
public:
    static UIHit Raycast(Vec2 screenPoint);
    // True when a UI element under the point takes taps (a button, or a panel that blocks them), so a
    // tap there must not reach the board.
    static bool IsPointerOverUI(Vec2 screenPoint);
    // The same for the current pointer position.
    static bool IsPointerOverUI();

    // Movement, in pixels, after which a press turns into a scroll drag and no longer clicks.
    static float dragThresholdPixels;

    // Makes sure the per-engine input module exists (canvases call it when enabled).
    static void EnsureModule();
    // The UI element of that name the player can see: active, under enabled canvases, searched from the
    // topmost canvas down (tools and tests tap it by name); null when there is none.
    static RectTransform* FindShown(std::string_view name);

    // Drops references to a widget that goes away.
    static void Forget(const void* widget);
};

}  // namespace pinfall
