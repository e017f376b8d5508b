#pragma once
// The pause page's "leave the level?" confirmation, warning that leaving costs a life. It keeps no
// state and only reports the answer: either close button raises OnCancelExitEvent, the confirm
// button OnConfirmExitEvent, and the popup deactivates itself. References are set by the builder.
#include "framework/pages/CardPopup.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

class Button;

class UILevelQuitPopUp : public CardPopup {
public:
    Button* closeSmallButton = nullptr;
    Button* closeBigButton = nullptr;
    Button* confirmButton = nullptr;
    Button* BackButton() const override { return closeSmallButton; }

    CallbackList<> OnCancelExitEvent;
    CallbackList<> OnConfirmExitEvent;

    void ExitPopCloseButton();
    void ExitPopUpConfirmExitButton();

protected:
    void Awake() override;
};

// Builds the popup (a full-screen dim with the card) under a UI parent, inactive.
UILevelQuitPopUp* BuildLevelQuitPopUp(GameObject* parent);

}  // namespace pinfall
