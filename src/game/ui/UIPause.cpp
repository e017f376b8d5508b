/*
 * Runs the pause dialog and its two ways out: back to the level, or out to the menu. Continue and
 * close hide the page through the controller, while quit swaps the panel for a confirmation popup
 * whose confirm and cancel events come back to this page. A confirmed quit settles the life first,
 * then takes the pages down behind an overlay. The quitting_ flag blocks the buttons from that
 * moment until the next show, and alive_ lets the overlay's callback notice that the page is gone.
 */
#include "game/ui/UIPause.h"

#include "framework/pages/UIOverlay.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/ui/ResultPagesArt.h"
#include "game/ui/UIGame.h"
#include "game/ui/UISettings.h"

namespace pinfall {

UIPause::~UIPause() {
    *alive_ = false;
}

void UIPause::Init() {
    if (continueButton) continueButton->AddListener([this] { OnContinueButtonClicked(); });
    if (quitButton) quitButton->AddListener([this] { OnQuitButtonClicked(); });
    if (closeButton) closeButton->AddListener([this] { OnContinueButtonClicked(); });
    // The slide takes its panel and dim pointers here, so both have to be set before Init runs.
    slide_ = UISlideAnimation(panel, backgroundImage, ui_style::kDimAlpha, {0, -2000});
}

void UIPause::OnEnable() {
    // A non-zero id means the popup is already listened to; without this check a second enable
    // would run both handlers twice.
    if (!levelQuitPopUp || confirmSubscription_) return;
    confirmSubscription_ = levelQuitPopUp->OnConfirmExitEvent.Add([this] { ExitPopUpConfirmExitButton(); });
    cancelSubscription_ = levelQuitPopUp->OnCancelExitEvent.Add([this] { ExitPopCloseButton(); });
}

void UIPause::OnDisable() {
    if (!levelQuitPopUp) return;
    levelQuitPopUp->OnConfirmExitEvent.Remove(confirmSubscription_);
    levelQuitPopUp->OnCancelExitEvent.Remove(cancelSubscription_);
    // Zeroed ids let the next OnEnable subscribe again.
    confirmSubscription_ = cancelSubscription_ = 0;
}

void UIPause::OnDestroy() {
    *alive_ = false;
    UIController::OnPopupWindowClosed(this);
}

void UIPause::PlayShowAnimation() {
    // The page is reused, so a flag left over from an earlier quit would leave its buttons dead.
    quitting_ = false;
    // A quit confirmed through the popup leaves the panel hidden, so it is brought back before the
    // slide.
    ShowPanel(true);
    slide_.Show(ANIMATION_DURATION);
    ReportOpened();
    UIController::OnPopupWindowOpened(this);
}

void UIPause::PlayHideAnimation() {
    slide_.Hide(ANIMATION_DURATION);
    ReportClosed();
    UIController::OnPopupWindowClosed(this);
}

void UIPause::OnContinueButtonClicked() {
    if (!IsPageDisplayed() || quitting_) return;
    AudioService::PlayButtonClick();
    UIController::HidePage(this);
}

void UIPause::OnQuitButtonClicked() {
    if (!IsPageDisplayed() || quitting_) return;
    AudioService::PlayButtonClick();
    if (LivesSystem::InfiniteMode()) {
        ExitPopUpConfirmExitButton();
        return;
    }
    if (!levelQuitPopUp) return;
    // One dialog at a time: the question replaces the pause panel (and its close button).
    ShowPanel(false);
    levelQuitPopUp->Show();
}

// Hides the panel with its buttons, but not the dim layer or the quit popup: those hang on the
// root, so the question stays visible.
void UIPause::ShowPanel(bool shown) {
    if (panel) panel->gameObject()->SetActive(shown);
}

void UIPause::ExitPopUpConfirmExitButton() {
    // Stops a second confirmation during the 0.3 s overlay from settling the life twice.
    if (!IsPageDisplayed() || quitting_) return;
    quitting_ = true;
    AudioService::PlayButtonClick();
    LivesSystem::UnlockLife(true);
    std::weak_ptr<bool> alive = alive_;
    UIOverlay::Show(
        0.3f,
        [this, alive] {
            // The flag turns false in OnDestroy, before the pointer itself expires with the page,
            // so both are tested before anything touches this.
            if (auto a = alive.lock(); !a || !*a) return;
            if (levelQuitPopUp) levelQuitPopUp->Hide();
            UIController::DisablePage(this);
            UIController::DisablePage<UIGame>();
            UIController::OnPopupWindowClosed(this);
            // The level is unloaded here; the countdown is not resumed on this way out.
            GameController::ReturnToMenu();
            UIOverlay::Hide(0.3f);
        },
        false);
}

// The page stayed open behind the question and quitting_ is still false, so the restored buttons
// work at once.
void UIPause::ExitPopCloseButton() {
    if (levelQuitPopUp) levelQuitPopUp->Hide();
    ShowPanel(true);
}

// ---------------------------------------------------------------- layout

UIPause* BuildUIPause(GameObject* uiControllerObject) {
    using namespace ui_style;
    using namespace result_pages_art;
    Canvas* canvas = MakeCanvas(uiControllerObject, "UIPause", 14);
    GameObject* root = canvas->gameObject();
    // Kept inactive until the references are set; OnEnable would otherwise find no popup and never
    // subscribe to it.
    root->SetActive(false);

    Image* dim = MakeDim(root, kDimAlpha);

    RectTransform* panel = MakeCard(root, "Panel", {860, 920});
    panel->SetAnchoredPosition({0, 0});
    GameObject* p = panel->gameObject();
    MakeCardRibbon(p, TextId("pause.title"), 920, kBlue);

    // Two bars: the pause mark.
    Image* badge = MakeImage(p, "Badge", {220, 220}, kBlue, ImageShape::Circle);
    badge->rectTransform()->SetAnchoredPosition({0, 210});
    badge->raycastTarget = false;
    // Each bar is 40 wide, so centres at -32 and 32 leave a gap of 24 between them.
    for (float x : {-32.0f, 32.0f}) {
        Image* bar =
            MakeImage(badge->gameObject(), "Bar", {40, 110}, Color::White(), ImageShape::RoundedRect, 14);
        bar->rectTransform()->SetAnchoredPosition({x, 0});
        bar->raycastTarget = false;
    }

    StyledButton cont = MakeButton(p, TextId("pause.continue"), ButtonStyle::Blue, {620, 160}, 72);
    cont.rect->gameObject()->SetName("Continue Button");
    cont.rect->SetAnchoredPosition({0, -60});
    StyledButton quit = MakeButton(p, TextId("pause.quit"), ButtonStyle::Red, {620, 160}, 72);
    quit.rect->gameObject()->SetName("Quit Button");
    quit.rect->SetAnchoredPosition({0, -270});
    StyledButton close = MakeCloseButton(p);
    close.rect->SetAnchoredPosition({392, 430});
    BuildSettingsPanelButton(p, {0.5f, 0.5f}, {-392, 430}, 112);

    // Over the dialog: the confirmation that leaving costs a life.
    UILevelQuitPopUp* quitPopUp = BuildLevelQuitPopUp(root);

    auto* page = root->AddComponent<UIPause>();
    page->backgroundImage = dim;
    page->panel = panel;
    page->closeButton = close.button;
    page->continueButton = cont.button;
    page->quitButton = quit.button;
    page->levelQuitPopUp = quitPopUp;
    root->SetActive(true);
    return page;
}

}  // namespace pinfall
