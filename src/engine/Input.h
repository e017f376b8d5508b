#pragma once
// The input actions the game reads: "Point", the pointer position in screen pixels (origin at the
// bottom-left, y up), and "Click", pressed or released during this frame. The host feeds them from
// the mouse and touch; tests feed them directly.
#include "engine/Math.h"

namespace pinfall {

// Key codes the desktop host feeds through Input::FeedKey; 0 means no key this frame.
inline constexpr int kKeyF1 = 1;

class Input {
public:
    // Action "Point".
    Vec2 Point() const { return point_; }
    // Action "Click".
    bool ClickPressedThisFrame() const { return pressed_; }
    bool ClickReleasedThisFrame() const { return released_; }
    bool ClickHeld() const { return held_; }

    void FeedPoint(Vec2 screenPixels) { point_ = screenPixels; }
    void FeedPress() {
        pressed_ = true;
        held_ = true;
    }
    void FeedRelease() {
        released_ = true;
        held_ = false;
    }
    // A whole tap within one frame: pressed and released at the point.
    void FeedTap(Vec2 screenPixels) {
        FeedPoint(screenPixels);
        pressed_ = true;
        released_ = true;
        held_ = false;
    }
    // Keys a desktop build uses for development conveniences (for example F1).
    void FeedKey(int key) { key_ = key; }
    int KeyPressedThisFrame() const { return key_; }

    void EndFrame() {
        pressed_ = released_ = false;
        key_ = 0;
    }

private:
    Vec2 point_{};
    bool pressed_ = false, released_ = false, held_ = false;
    int key_ = 0;
};

}  // namespace pinfall
