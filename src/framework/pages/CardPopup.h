#pragma once
// A popup that is its own object: open while the object is active, reported to the popup registry
// when shown and hidden, its card (optional) popping in from 0.85 with a small overshoot so the
// question is noticed. Subclasses wire their buttons.
#include "engine/Object.h"
#include "framework/pages/UIController.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class RectTransform;

class CardPopup : public Component, public IPopupWindow {
public:
    RectTransform* card = nullptr;

    void Show();
    void Hide();
    bool IsOpened() const override;

protected:
    void OnDestroy() override;

private:
    TweenCase popTween_;
};

}  // namespace pinfall
