#pragma once
// A tappable UI element. It reacts when a tap lands on a raycast-target graphic at or below it in the
// hierarchy and nothing drawn above takes the tap first. A click happens once per tap, on release,
// when the press began on this button and the release is still over it. Pressing darkens the target
// graphic and squeezes the press target (the visual child of styled buttons) for feedback.
#include "engine/Object.h"
#include "framework/ui/Signal.h"

namespace pinfall {

class Graphic;

class Button : public Component {
public:
    Signal<> onClick;
    int AddListener(std::function<void()> fn) { return onClick.Subscribe(std::move(fn)); }
    void RemoveListener(int id) { onClick.Unsubscribe(id); }
    void RemoveAllListeners() { onClick.Clear(); }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag, the canvas groups above and being active.
    bool IsInteractable() const;

    // The graphic tinted when pressed or disabled (the first Image at or below by default).
    Graphic* targetGraphic = nullptr;
    // Squeezed while pressed; null for none.
    Transform* pressScaleTarget = nullptr;
    float pressedScale = 0.94f;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};

    // Used by the UI input: press feedback, release, and the click itself.
    void BeginPress();
    void EndPress(bool clicked);
    void Click();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace pinfall
