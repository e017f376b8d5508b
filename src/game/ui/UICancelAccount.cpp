/*
 * Asks for a last confirmation, then wipes the local data and loads the boot scene. The page
 * controller drives showing and hiding, and OnShown and OnHidden pass each change on to the popup
 * registry. Both buttons need a displayed page and no earlier confirmation; cancel swaps back to
 * the settings page, while confirm cannot be taken back.
 */
#include "game/ui/UICancelAccount.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/ModuleInitializer.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/ui/ResultPagesArt.h"

namespace pinfall {

void UICancelAccount::Init() {
    if (confirmButton) confirmButton->AddListener([this] { OnConfirmButtonClicked(); });
    if (cancelButton) cancelButton->AddListener([this] { OnCancelButtonClicked(); });
}

void UICancelAccount::PlayShowAnimation() {
    // Cleared at each showing, or a page confirmed once would ignore both of its buttons when
    // shown again.
    confirmed_ = false;
    UISettingsPanelPage::PlayShowAnimation();
}

void UICancelAccount::OnShown() {
    isOpened_ = true;
    UIController::OnPopupWindowOpened(this);
}

void UICancelAccount::OnHidden() {
    isOpened_ = false;
    UIController::OnPopupWindowClosed(this);
}

// Covers a page destroyed while still open, as happens when the scene goes after a confirmation,
// so the registry does not go on listing it.
void UICancelAccount::OnDestroy() {
    isOpened_ = false;
    UIController::OnPopupWindowClosed(this);
}

void UICancelAccount::OnCancelButtonClicked() {
    if (!IsPageDisplayed() || confirmed_) return;
    AudioService::PlayButtonClick();
    UIController::HidePage(this);
    UIController::ShowPage<UISettings>();  // back where the question was asked
}

void UICancelAccount::OnConfirmButtonClicked() {
    if (!IsPageDisplayed() || confirmed_) return;
    // Set before the wipe, since the page stays up until the scene changes at the end of the
    // frame: a second confirm or a late cancel then does nothing.
    confirmed_ = true;
    AudioService::PlayButtonClick();
    Engine& engine = Engine::Get();
    engine.preferences.DeleteAll();
    if (SaveStore* store = SaveStore::Instance()) store->DeleteSaveFile();
    // The reset happens inside the argument of this log call, so removing the line would also
    // leave the modules' static state in place.
    Log::Info("registered: {}", ModuleInitializer::ResetStaticState());
    // The object carries either name, depending on whether it was instantiated from a prefab; a
    // name that is not found is skipped.
    for (const char* name : {INITIALIZER_NAME, INITIALIZER_CLONE_NAME})
        if (GameObject* initializer = GameObject::Find(name)) GameObject::Destroy(initializer);
    // At the end of this frame: the game scene goes, the boot scene starts over and creates the
    // modules again from nothing.
    engine.scenes.LoadScene(INIT_SCENE_NAME);
}

UICancelAccount* BuildUICancelAccount(GameObject* uiControllerObject) {
    using namespace ui_style;
    using namespace result_pages_art;
    Canvas* canvas = MakeCanvas(uiControllerObject, "UICancelAccount", 42);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);

    Image* dim = MakeDim(root, kDimAlpha);
    RectTransform* panel = BuildSettingsPanel(root, "cancelaccount.title", kRed, 880);
    RectTransform* column = BuildSettingsColumn(panel->gameObject(), 150, 60);
    GameObject* c = column->gameObject();

    // A warning mark over what goes.
    RectTransform* warning = CreateUIObject("Warning", c);
    // The badge spans 65 to 215 and the message -215 to 55, which leaves 10 units between them and
    // 20 at the top and bottom of the 470.
    warning->SetSize({820, 470});
    Image* badge = MakeImage(warning->gameObject(), "Badge", {150, 150}, kRed, ImageShape::Circle);
    badge->rectTransform()->SetAnchoredPosition({0, 140});
    badge->raycastTarget = false;
    Text* mark = MakeText(badge->gameObject(), "!", 110, {150, 150});
    mark->rectTransform()->SetAnchoredPosition({0, 4});
    Text* message =
        MakeText(warning->gameObject(), TextId("cancelaccount.message"), 44, {800, 270}, kCardText, false);
    message->rectTransform()->SetAnchoredPosition({0, -80});
    message->SetRichText(true);

    RectTransform* buttons = CreateUIObject("Buttons", c);
    buttons->SetSize({820, 190});
    buttons->gameObject()->AddComponent<SettingsElementsGroup>();
    auto* layout = buttons->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Two buttons of 350 and this gap take 740 of the 820, leaving 40 on either side.
    layout->spacing = 40;
    layout->childAlignment = LayoutAlign::MiddleCenter;
    StyledButton cancel =
        MakeButton(buttons->gameObject(), TextId("cancelaccount.cancel"), ButtonStyle::Blue, {350, 140}, 58);
    cancel.rect->gameObject()->SetName("Keep Button");
    StyledButton confirm =
        MakeButton(buttons->gameObject(), TextId("cancelaccount.confirm"), ButtonStyle::Red, {350, 140}, 58);
    confirm.rect->gameObject()->SetName("Confirm Button");

    auto* page = root->AddComponent<UICancelAccount>();
    page->backgroundImage = dim;
    page->panelRectTransform = panel;
    page->contentRectTransform = column;
    page->confirmButton = confirm.button;
    page->cancelButton = cancel.button;
    // Activated last, when the page already has its references.
    root->SetActive(true);
    return page;
}

}  // namespace pinfall
