/*
 * Answers the back key and builds the question asked before leaving the game. When the key is
 * pressed, the controller goes through the pages and popups in a fixed order and clicks the close,
 * cancel or pause button of the first match, so that button's own listeners do the work. On the
 * main menu it shows the leave question instead, which either hides again or saves and exits.
 */
#include "game/ui/BackButton.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/flow/GameController.h"
#include "game/lives/LivesArt.h"
#include "game/skins/UISkinStore.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "publisher/ChannelSDK.h"

namespace pinfall {

// A null button is skipped, so both fields must be set before this runs; one assigned later gets
// no listener.
void UILeaveGamePopUp::Awake() {
    if (stayButton)
        stayButton->AddListener([this] {
            AudioService::PlayButtonClick();
            Hide();
        });
    if (leaveButton) leaveButton->AddListener([this] { Leave(); });
}

void UILeaveGamePopUp::Leave() {
    AudioService::PlayButtonClick();
    Hide();
    // Saving comes before both ways out, as neither may leave time for it afterwards.
    if (SaveStore* store = SaveStore::Instance()) store->Save(true);
    if (ChannelSDK* channel = ChannelSDK::Instance()) {
        channel->ExitGame();
    } else {
        Engine::Get().quitRequested = true;
    }
}

namespace {

// False means the key did nothing. Callers return it directly, so a disabled button on the matched
// page ends the search rather than passing the key to whatever lies beneath.
bool Press(Button* button) {
    if (!button || !button->IsInteractable()) return false;
    button->Click();
    return true;
}

template <typename T>
T* Displayed() {
    T* page = UIController::GetPage<T>();
    return page && page->IsPageDisplayed() ? page : nullptr;
}

}  // namespace

bool BackButtonController::OnBackButton() {
    if (auto* question = Displayed<UICancelAccount>()) return Press(question->cancelButton);
    if (auto* settings = Displayed<UISettings>()) return Press(settings->closeButton);
    if (auto* store = Displayed<UISkinStore>()) return Press(store->closeButton);
    const auto& popups = UIController::OpenedPopups();
    if (!popups.empty()) return Press(popups.back()->BackButton());
    // An overlay without its darkening is not registered as a popup, so the check above misses it;
    // this one stops the key from pausing the game under it.
    if (TutorialCanvasController::IsShowing()) return false;
    if (Displayed<UIComplete>() || Displayed<UIGameOver>()) return false;
    if (auto* game = Displayed<UIGame>(); game && GameController::IsGameActive())
        return Press(game->pauseButton);
    if (Displayed<UIMainMenu>()) {
        if (leaveGamePopUp) {
            AudioService::PlayButtonClick();
            leaveGamePopUp->Show();
            return true;
        }
    }
    return false;
}

void BackButtonController::Update() {
    if (Engine::Get().input.KeyPressedThisFrame() == kKeyBack) OnBackButton();
}

UILeaveGamePopUp* BuildBackButton(GameObject* uiControllerObject) {
    using namespace ui_style;
    Canvas* canvas = MakeCanvas(uiControllerObject, "Leave Game PopUp", 60);
    GameObject* root = canvas->gameObject();
    auto* controller = root->AddComponent<BackButtonController>();

    RectTransform* frame = CreateUIObject("Question", root);
    frame->Stretch();
    GameObject* object = frame->gameObject();
    // Only the question is switched off. The controller sits on the canvas root, so its Update
    // does not depend on the question being shown.
    object->SetActive(false);
    MakeDim(object, kDimAlpha);

    RectTransform* card = CreateUIObject("Card", object);
    card->SetSize({840, 640});
    GameObject* c = card->gameObject();
    Image* shadow = MakeImage(c, "Shadow", {840, 640}, Color{0, 0, 0, 0.2f}, ImageShape::RoundedRect, 70);
    // The three plates share one size: the rim shows 12 units below the face, and the shadow, 26
    // down, another 14.
    shadow->rectTransform()->SetAnchoredPosition({0, -26});
    Image* rim = MakeImage(c, "Rim", {840, 640}, Color::FromHex("#E2C9A1"), ImageShape::RoundedRect, 70);
    rim->rectTransform()->SetAnchoredPosition({0, -12});
    MakeImage(c, "Face", {840, 640}, Color::FromHex("#FFF7EA"), ImageShape::RoundedRect, 70);

    const Color brown = Color::FromHex("#7A5A3A");
    Text* title = MakeText(c, TextId("leavegame.title"), 76, {760, 110}, brown, false);
    title->rectTransform()->SetAnchoredPosition({0, 200});
    Text* message = MakeText(c, TextId("leavegame.message"), 50, {760, 120}, brown, false);
    message->rectTransform()->SetAnchoredPosition({0, 40});

    StyledButton stay = MakeButton(c, TextId("leavegame.stay"), ButtonStyle::Green, {340, 160}, 64);
    stay.rect->gameObject()->SetName("Stay Button");
    // At 340 wide and 190 either side of the centre, the buttons leave a gap of 40 between them.
    stay.rect->SetAnchoredPosition({-190, -170});
    StyledButton leave = MakeButton(c, TextId("leavegame.leave"), ButtonStyle::Red, {340, 160}, 64);
    leave.rect->gameObject()->SetName("Leave Game Button");
    leave.rect->SetAnchoredPosition({190, -170});

    auto* popup = object->AddComponent<UILeaveGamePopUp>();
    popup->stayButton = stay.button;
    popup->leaveButton = leave.button;
    popup->card = card;
    controller->leaveGamePopUp = popup;
    return popup;
}

}  // namespace pinfall
