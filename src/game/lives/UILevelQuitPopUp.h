#pragma once
// The pause page's "leave the level?" confirmation, warning that leaving costs a life. It keeps no
// state and only reports the answer: either close button raises OnCancelExitEvent, the confirm
// button OnConfirmExitEvent, and the popup deactivates itself. Show / Hide report it to the popup
// registry; it counts as open while its object is active. References are set by the builder.
#include "engine/Object.h"
#include "framework/pages/UIController.h"
#include "framework/services/CallbackList.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class RectTransform;

class UILevelQuitPopUp : public Component, public IPopupWindow {
public:
    Button* closeSmallButton = nullptr;
    Button* closeBigButton = nullptr;
    Button* confirmButton = nullptr;
    Button* BackButton() const override { return closeSmallButton; }
    // Scaled in when shown (optional).
    RectTransform* card = nullptr;

    CallbackList<> OnCancelExitEvent;
    CallbackList<> OnConfirmExitEvent;

    void Show();
    void Hide();
    bool IsOpened() const override;

    void ExitPopCloseButton();
    void ExitPopUpConfirmExitButton();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    TweenCase popTween_;
};

// Builds the popup (a full-screen dim with the card) under a UI parent, inactive.
UILevelQuitPopUp* BuildLevelQuitPopUp(GameObject* parent);

}  // namespace pinfall
