/*
 * Asks the player to confirm leaving a level, and builds the dialog. The popup decides nothing
 * itself: its buttons raise a cancel or a confirm event, and the subscribers act on it. It then
 * switches its own object off, so it disappears even when nobody is subscribed.
 */
#include "game/lives/UILevelQuitPopUp.h"

#include "framework/services/AudioService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/lives/LivesArt.h"

namespace pinfall {

void UILevelQuitPopUp::Awake() {
    if (closeSmallButton) closeSmallButton->AddListener([this] { ExitPopCloseButton(); });
    // The big stay button and the small corner cross share one handler, so both raise the cancel
    // event.
    if (closeBigButton) closeBigButton->AddListener([this] { ExitPopCloseButton(); });
    if (confirmButton) confirmButton->AddListener([this] { ExitPopUpConfirmExitButton(); });
}

void UILevelQuitPopUp::ExitPopCloseButton() {
    AudioService::PlayButtonClick();
    OnCancelExitEvent.Invoke();
    // The subscriber's Hide reports the popup closed.
    gameObject()->SetActive(false);
}

void UILevelQuitPopUp::ExitPopUpConfirmExitButton() {
    AudioService::PlayButtonClick();
    // Raised while the popup is still active, so subscribers run before it is switched off.
    OnConfirmExitEvent.Invoke();
    gameObject()->SetActive(false);
}

UILevelQuitPopUp* BuildLevelQuitPopUp(GameObject* parent) {
    using namespace ui_style;
    RectTransform* root = CreateUIObject("Level Quit PopUp", parent);
    // Fills the parent, so the dim layer made inside covers all of it and not just the card.
    root->Stretch();
    GameObject* object = root->gameObject();
    object->SetActive(false);
    MakeDim(object, kDimAlpha);

    RectTransform* card = CreateUIObject("Card", object);
    card->SetSize({840, 860});
    GameObject* c = card->gameObject();
    Image* shadow = MakeImage(c, "Shadow", {840, 860}, Color{0, 0, 0, 0.2f}, ImageShape::RoundedRect, 70);
    shadow->rectTransform()->SetAnchoredPosition({0, -26});
    Image* rim = MakeImage(c, "Rim", {840, 860}, Color::FromHex("#E2C9A1"), ImageShape::RoundedRect, 70);
    rim->rectTransform()->SetAnchoredPosition({0, -12});
    MakeImage(c, "Face", {840, 860}, Color::FromHex("#FFF7EA"), ImageShape::RoundedRect, 70);

    const Color brown = Color::FromHex("#7A5A3A");
    Text* title = MakeText(c, TextId("quitpopup.title"), 76, {700, 110}, brown, false);
    title->rectTransform()->SetAnchoredPosition({0, 330});

    // The life at stake: a heart with "-1".
    Image* heart = MakeMeshImage(c, "Heart", {220, 202}, lives_art::HeartMesh(220, 202));
    heart->rectTransform()->SetAnchoredPosition({0, 150});
    Text* minus = MakeText(heart->gameObject(), "-1", 86, {220, 202});
    minus->rectTransform()->SetAnchoredPosition({0, 8});
    Text* warning = MakeText(c, TextId("quitpopup.warning"), 50, {760, 80}, brown, false);
    warning->rectTransform()->SetAnchoredPosition({0, -10});

    StyledButton stay = MakeButton(c, TextId("quitpopup.stay"), ButtonStyle::Blue, {340, 160}, 68);
    // Each button is 340 wide, so this one spans -360 to -20 and the quit button 20 to 360. That
    // leaves a gap of 40 between them and 60 to the card's edges at 420.
    stay.rect->SetAnchoredPosition({-190, -250});
    StyledButton quit = MakeButton(c, TextId("quitpopup.quit"), ButtonStyle::Red, {340, 160}, 68);
    quit.rect->SetAnchoredPosition({190, -250});

    StyledButton close = MakeRoundButton(c, "", ButtonStyle::Red, 112);
    close.rect->gameObject()->SetName("Close Button");
    // With a radius of 56 the button reaches (438, 446), just past the card's corner at (420,
    // 430).
    close.rect->SetAnchoredPosition({382, 390});
    MakeMeshImage(close.label->gameObject(), "Cross", {48, 48}, lives_art::CrossMesh(48, 14));

    // Wired while inactive; the popup wakes (and attaches its buttons) the first time it is shown.
    auto* popup = object->AddComponent<UILevelQuitPopUp>();
    // Awake skips a null button and runs only once, so a button assigned after the first showing
    // would never get its listener.
    popup->closeSmallButton = close.button;
    popup->closeBigButton = stay.button;
    popup->confirmButton = quit.button;
    popup->card = card;
    return popup;
}

}  // namespace pinfall
