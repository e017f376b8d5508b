#pragma once
// The phone's back button (Escape on the desktop), as players of Android games expect it. One press:
//   1. the account question answers "not now"; else the settings page or the skin store closes;
//   2. else the popup on top closes as its close button would (the pause page resumes the level);
//   3. else, in a level, the pause page opens;
//   4. else, on the main menu, it asks before leaving the game ("stay" or "leave").
// A result page waits for one of its own buttons, and a tutorial for its step: there the press does
// nothing. The question's "leave" saves and hands the exit to the channel SDK.
#include "engine/Object.h"
#include "framework/pages/CardPopup.h"

namespace pinfall {

class Button;

class UILeaveGamePopUp : public CardPopup {
public:
    Button* stayButton = nullptr;
    Button* leaveButton = nullptr;

    Button* BackButton() const override { return stayButton; }

protected:
    void Awake() override;

private:
    void Leave();
};

class BackButtonController : public Component {
public:
    UILeaveGamePopUp* leaveGamePopUp = nullptr;

    // What one press of the back button does now (see above); false when it does nothing.
    bool OnBackButton();

protected:
    void Update() override;
};

// The question on its own canvas over every page, inactive until asked, under the page controller's
// object; and the controller listening for the key.
UILeaveGamePopUp* BuildBackButton(GameObject* uiControllerObject);

}  // namespace pinfall
