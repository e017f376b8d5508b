#pragma once
// The pause page, opened by the in-game page's pause button while a level is played. It holds the
// countdown while open; Continue (or the close button) resumes it. Quit leaves the level at the cost
// of the life at stake: outside infinite mode the level quit popup asks first, in infinite mode it
// quits at once; the popup then takes the panel's place until it is answered. The page also counts
// as a popup window while it is open.
//
// Owned by the page controller's object; the references are set by BuildUIPause. The dialog slides up
// from (0, −2000) over a dim layer fading to 0.3, 0.3 s of scaled game time each way.
#include <memory>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIPage.h"

namespace pinfall {

class Button;
class Image;
class RectTransform;
class UILevelQuitPopUp;

class UIPause : public UIPage, public IPopupWindow {
public:
    static constexpr float ANIMATION_DURATION = 0.3f;

    Image* backgroundImage = nullptr;
    RectTransform* panel = nullptr;
    Button* closeButton = nullptr;
    Button* continueButton = nullptr;
    Button* quitButton = nullptr;
    Button* BackButton() const override { return closeButton; }
    UILevelQuitPopUp* levelQuitPopUp = nullptr;

    ~UIPause() override;

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;
    bool IsOpened() const override { return IsPageDisplayed(); }

    void OnContinueButtonClicked();
    void OnQuitButtonClicked();
    void ExitPopUpConfirmExitButton();
    void ExitPopCloseButton();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowPanel(bool shown);
    UISlideAnimation slide_;
    int confirmSubscription_ = 0;
    int cancelSubscription_ = 0;
    bool quitting_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the page with its quit popup (inactive canvas, registered by the page controller's Init)
// under the page controller's object.
UIPause* BuildUIPause(GameObject* uiControllerObject);

}  // namespace pinfall
