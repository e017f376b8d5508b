#pragma once
// A scroll view: its object is the viewport (clipped to its rectangle), `content` a child moved by
// dragging inside it. Content is kept from leaving a gap at either end; when it is smaller than the
// viewport it rests at the start (left or top). After a drag it glides on and slows down (unscaled
// time). Units are canvas units; drags come in screen pixels from the UI input.
#include "engine/Object.h"

namespace pinfall {

class RectTransform;

class ScrollView : public Component {
public:
    RectTransform* content = nullptr;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    bool scrollEnabled = true;

    // 0 shows the start (left / top), 1 the end (right / bottom).
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    void StopMovement() { velocity_ = {}; }

    void BeginDrag();
    void DragBy(Vec2 screenPixels);
    void EndDrag();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // Content offset range along each axis (how far it may move), in canvas units.
    Vec2 Range();
    void MoveContent(Vec2 delta);
    void Clamp();

    Vec2 velocity_{};
    Vec2 lastDelta_{};
    bool dragging_ = false;
};

}  // namespace pinfall
