/*
 * Turns a button's pressed and interactable flags into feedback: a tint on the target graphic and
 * a squeeze of the press target. BeginPress and EndPress bracket a press, and Click only raises
 * the signal. A disable in mid-press undoes the feedback itself, without EndPress.
 */
#include "framework/ui/Button.h"

#include "framework/tween/Tween.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/UIInput.h"

namespace pinfall {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponentInChildren<Image>(true);
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    ApplyTint();
}

bool Button::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    for (const GameObject* o = gameObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

// Disabled wins over pressed. Only the button's own flag counts here, so a canvas group that
// blocks the button leaves the tint as it is.
void Button::ApplyTint() {
    if (!targetGraphic) return;
    targetGraphic->tint = !interactable_ ? disabledTint : pressed_ ? pressedTint : Color::White();
}

void Button::BeginPress() {
    pressed_ = true;
    ApplyTint();
    if (pressScaleTarget) {
        // A bounce still running from the last release would overwrite the squeezed scale.
        Tween::KillTweensOf(pressScaleTarget->gameObject());
        pressScaleTarget->SetLocalScale({pressedScale, pressedScale, 1});
    }
}

void Button::EndPress(bool clicked) {
    (void)clicked;
    pressed_ = false;
    ApplyTint();
    if (pressScaleTarget) {
        // A small bounce back to full size.
        Tween::DoScale(pressScaleTarget, Vec3{1, 1, 1}, 0.18f).SetEasing(Ease::BackOut).SetUnscaledTime(true);
    }
}

void Button::Click() {
    onClick.Raise();
}

void Button::OnDisable() {
    if (pressed_) {
        pressed_ = false;
        ApplyTint();
        if (pressScaleTarget) pressScaleTarget->SetLocalScale({1, 1, 1});
    }
    UIInput::Forget(this);
}

void Button::OnDestroy() {
    UIInput::Forget(this);
}

}  // namespace pinfall
