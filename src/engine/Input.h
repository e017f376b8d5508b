#pragma once
// The input actions the game reads: "Point", the pointer position in screen pixels (origin at the
// bottom-left, y up), and "Click", pressed or released during this frame. The host feeds them from
// the mouse and touch; tests feed them directly.
#include <functional>

#include "engine/Math.h"

namespace pinfall {

// One call that fed the input, as a recorded session keeps it: the kind, the point (Point, Tap)
// and the key (Key).
struct InputEvent {
    enum class Kind { Point, Press, Release, Tap, Key };
    Kind kind = Kind::Point;
    Vec2 at{};
    int key = 0;
};

// Key codes the desktop host feeds through Input::FeedKey; 0 means no key this frame.
inline constexpr int kKeyF1 = 1;
// The phone's back button (Escape on the desktop).
inline constexpr int kKeyBack = 2;

class Input {
public:
    // Action "Point".
    Vec2 Point() const { return point_; }
    // Action "Click".
    bool ClickPressedThisFrame() const { return pressed_; }
    bool ClickReleasedThisFrame() const { return released_; }
    bool ClickHeld() const { return held_; }

    void FeedPoint(Vec2 screenPixels) { Feed({InputEvent::Kind::Point, screenPixels, 0}); }
    void FeedPress() { Feed({InputEvent::Kind::Press, {}, 0}); }
    void FeedRelease() { Feed({InputEvent::Kind::Release, {}, 0}); }
    // A whole tap within one frame: pressed and released at the point.
    void FeedTap(Vec2 screenPixels) { Feed({InputEvent::Kind::Tap, screenPixels, 0}); }
    // Keys a desktop build uses for development conveniences (for example F1).
    void FeedKey(int key) { Feed({InputEvent::Kind::Key, {}, key}); }

    void Feed(const InputEvent& e) {
        if (observer_) observer_(e);
        switch (e.kind) {
            case InputEvent::Kind::Point:
                point_ = e.at;
                break;
            case InputEvent::Kind::Press:
                pressed_ = held_ = true;
                break;
            case InputEvent::Kind::Release:
                released_ = true;
                held_ = false;
                break;
            case InputEvent::Kind::Tap:
                point_ = e.at;
                pressed_ = released_ = true;
                held_ = false;
                break;
            case InputEvent::Kind::Key:
                key_ = e.key;
                break;
        }
    }
    // Sees every event fed from now on (a session recorder); an empty function stops it.
    void SetObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }
    int KeyPressedThisFrame() const { return key_; }

    void EndFrame() {
        pressed_ = released_ = false;
        key_ = 0;
    }

private:
    Vec2 point_{};
    bool pressed_ = false, released_ = false, held_ = false;
    int key_ = 0;
    std::function<void(const InputEvent&)> observer_;
};

}  // namespace pinfall
