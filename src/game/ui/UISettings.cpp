/*
 * Builds and runs the settings page: a column of switches, language choices, links and account
 * cancelling, in a panel as tall as the rows it holds. The builders assemble everything under an
 * inactive root and fill in the fields; activating the root then wakes the components. Showing the
 * page restacks the rows and sizes the panel before the slide starts. The sound, vibration and
 * language buttons read their service when enabled, redraw on its events and unsubscribe when
 * disabled, so the service holds the real state.
 */
#include "game/ui/UISettings.h"

#include <cmath>

#include "engine/Platform.h"
#include "framework/services/HapticsService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/ui/ResultPagesArt.h"
#include "game/ui/SettingsArt.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIMainMenu.h"
#include "publisher/OppoLeisureButton.h"
#include "publisher/PublisherConfig.h"

namespace pinfall {

// ---------------------------------------------------------------- column and panel

bool SettingsElementsGroup::IsGroupActive() const {
    // Looks at the direct children's own flags, so a group whose buttons are all switched off
    // stops counting even while the row object itself is active.
    for (const auto& child : gameObject()->children())
        if (child->activeSelf()) return true;
    return false;
}

// Sums the margins and the heights of the rows that count, placing the rows on the way. With
// margins 150 and 70 and rows of 330, 250, 160, 160 and 160, h runs from 220 to 1280 and the rows
// sit at 0, -330, -580, -740 and -900. Without the 160 casual games row the panel is 1120 high and
// the later rows move up.
void UISettingsPanelPage::RecalculatePanelSize() {
    if (!panelRectTransform || !contentRectTransform) return;
    // The column is stretched over the panel, so its sizeDelta is negative: minus the two margins.
    // The absolute value is the height the panel needs before it has a row.
    float h = std::fabs(contentRectTransform->sizeDelta().y);
    float top = 0;
    for (const auto& child : contentRectTransform->gameObject()->children()) {
        auto* group = child->GetComponent<SettingsElementsGroup>();
        // A group row counts through its children, a plain row through its own active flag.
        const bool counts = group ? group->IsGroupActive() : child->activeSelf();
        auto* row = child->GetComponent<RectTransform>();
        if (!counts || !row) continue;
        // Rows that count are stacked from the top, so a missing one leaves no gap.
        row->SetAnchors({0.5f, 1}, {0.5f, 1});
        row->SetPivot({0.5f, 1});
        row->SetAnchoredPosition({0, -top});
        const float rowHeight = row->size().y;
        top += rowHeight;
        h += rowHeight;
    }
    panelRectTransform->SetHeight(h);
}

void UISettingsPanelPage::PlayShowAnimation() {
    // Done on each show, because rows may have been hidden or shown since the last one.
    RecalculatePanelSize();
    // The resting place is read once, before the first slide moves the panel. Reading it again
    // later could catch the panel off its place and shift the slide for good.
    if (!slideReady_ && panelRectTransform) {
        // The panel's place in the template is where it rests; it waits 2000 units below it.
        slide_ = UISlideAnimation(panelRectTransform, backgroundImage, ui_style::kDimAlpha,
                                  panelRectTransform->anchoredPosition() + Vec2{0, -HIDDEN_OFFSET});
        slideReady_ = true;
    }
    // The page counts as opened when the slide ends, not when it starts; OnShown follows that
    // report.
    slide_.Show(ANIMATION_DURATION, [this] {
        ReportOpened();
        OnShown();
    });
}

void UISettingsPanelPage::PlayHideAnimation() {
    slide_.Hide(ANIMATION_DURATION, [this] {
        ReportClosed();
        OnHidden();
    });
}

void UISettings::Init() {
    if (closeButton) closeButton->AddListener([this] { OnCloseButtonClicked(); });
    // The dim layer is a press target only when it carries a Button, which BuildUISettings adds.
    if (backgroundImage)
        if (auto* press = backgroundImage->GetComponent<Button>())
            press->AddListener([this] { OnBackgroundClicked(); });
}

void UISettings::OnCloseButtonClicked() {
    if (!IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    UIController::HidePage(this);
}

// Closes like the close button, but without the click sound.
void UISettings::OnBackgroundClicked() {
    if (!IsPageDisplayed()) return;
    UIController::HidePage(this);
}

// ---------------------------------------------------------------- buttons

void SettingsButtonBase::Awake() {
    // The look is reset before Init, so a derived button's own setup starts from the deselected
    // state.
    rect_ = GetComponent<RectTransform>();
    button_ = GetComponent<Button>();
    if (button_) button_->AddListener([this] { OnClick(); });
    selected_ = false;
    Deselect();
    Init();
}

void SettingsToggleButtonBase::Select() {
    SettingsButtonBase::Select();
    if (!selectionImage) return;
    // A fade still running would go on writing the alpha, so it is stopped before the glow
    // restarts from 0.
    selectionFadeCase.Kill();
    selectionImage->gameObject()->SetActive(true);
    selectionImage->SetColor(selectionImage->color().WithAlpha(0));
    selectionFadeCase = Tween::DoAlpha(selectionImage, SELECTION_ALPHA, SELECTION_FADE_DURATION);
}

void SettingsToggleButtonBase::Deselect() {
    SettingsButtonBase::Deselect();
    if (!selectionImage) return;
    // Deselecting is immediate: the fade is stopped first, or it would raise the alpha again after
    // the reset.
    selectionFadeCase.Kill();
    selectionImage->SetColor(selectionImage->color().WithAlpha(0));
    selectionImage->gameObject()->SetActive(false);
}

void SettingsToggleButtonBase::Redraw() {
    // The rim is the face colour scaled by 0.72, so a sprite needs just one colour for both, and
    // the slash follows the same state.
    const SettingsToggleSprite& sprite = isActive ? activeSprite : disableSprite;
    if (imageRef) imageRef->SetColor(sprite.face);
    if (rimImage) rimImage->SetColor(sprite.face.Scaled(0.72f));
    if (slash) slash->SetActive(sprite.slashed);
}

void SettingsToggleButtonBase::OnDestroy() {
    selectionFadeCase.Kill();
}

void SettingsSoundToggleButton::Init() {
    // The list a universal switch writes to is filled here alone, so universal has to be set
    // before the button wakes.
    if (universal) availableAudioTypes.assign(kAudioTypes.begin(), kAudioTypes.end());
}

// On means a volume of exactly 1. A volume of 0.5 shows as off, and the next tap raises it to 1; a
// universal switch is on only when all types are at 1.
bool SettingsSoundToggleButton::State() const {
    if (!universal) return AudioService::GetVolume(type) == 1.0f;
    for (AudioType t : kAudioTypes)
        if (AudioService::GetVolume(t) != 1.0f) return false;
    return true;
}

void SettingsSoundToggleButton::OnEnable() {
    // Read afresh, since the volume may have changed while the button was disabled and not
    // listening.
    isActive = State();
    Redraw();
    if (subscription_) return;
    // Remembered so that OnDisable can tell whether the current service is still the one that
    // issued the subscription id.
    service_ = AudioService::Instance();
    subscription_ = AudioService::VolumeChanged().Add([this](AudioType changed, float) {
        // A single-type switch ignores the other types; a universal one depends on them all and
        // reads its state again on each change.
        if (!universal && changed != type) return;
        isActive = State();
        Redraw();
    });
}

void SettingsSoundToggleButton::OnDisable() {
    // Only from the service listened to; it may be gone (or replaced) by now.
    if (service_ && service_ == AudioService::Instance()) AudioService::VolumeChanged().Remove(subscription_);
    service_ = nullptr;
    subscription_ = 0;
}

void SettingsSoundToggleButton::OnClick() {
    isActive = !isActive;
    // Fixed before the loop, because SetVolume may notify the listener above, which rewrites
    // isActive. Turning two muted types on, the first call leaves the second at 0, so isActive
    // would read false halfway through.
    const float volume = isActive ? 1.0f : 0.0f;
    if (universal) {
        for (AudioType t : availableAudioTypes) AudioService::SetVolume(t, volume);
    } else {
        AudioService::SetVolume(type, volume);
    }
    Redraw();
    // Requested after the volumes are written, so the new setting is already in place when the
    // click is asked for.
    AudioService::PlayButtonClick();
}

void SettingsHapticToggleButton::OnEnable() {
    isActive = HapticsService::IsEnabled();
    Redraw();
    if (subscription_) return;
    service_ = HapticsService::Instance();
    // The new state comes with the event, so changes made elsewhere reach the switch as well as
    // its own taps.
    subscription_ = HapticsService::StateChanged().Add([this](bool enabled) {
        isActive = enabled;
        Redraw();
    });
}

void SettingsHapticToggleButton::OnDisable() {
    // The id belongs to the service it came from; removing it from a replacement could hit another
    // listener's subscription.
    if (service_ && service_ == HapticsService::Instance())
        HapticsService::StateChanged().Remove(subscription_);
    service_ = nullptr;
    subscription_ = 0;
}

void SettingsHapticToggleButton::OnClick() {
    // The service reports the new state, which redraws the switch.
    HapticsService::SetEnabled(!isActive);
    AudioService::PlayButtonClick();
}

void SettingsLinkButton::OnClick() {
    OpenURL(url);
    AudioService::PlayButtonClick();
}

void SettingsLegalButton::OnClick() {
    // With no address the button stays visible but does nothing, not even the click sound.
    if (url.empty()) return;
    SettingsLinkButton::OnClick();
}

void SettingsCancelAccountButton::OnClick() {
    AudioService::PlayButtonClick();
    // The question takes the settings page's place: one panel, one way back.
    UIController::HidePage<UISettings>();
    UIController::ShowPage<UICancelAccount>();
}

void SettingsLanguageButton::OnEnable() {
    Redraw();
    if (subscription_) return;
    service_ = Localization::Instance();
    // Both language buttons listen, so choosing one also dims the other.
    subscription_ = Localization::LanguageChanged().Add([this](Language) { Redraw(); });
}

void SettingsLanguageButton::OnDisable() {
    if (service_ && service_ == Localization::Instance())
        Localization::LanguageChanged().Remove(subscription_);
    service_ = nullptr;
    subscription_ = 0;
}

void SettingsLanguageButton::OnClick() {
    AudioService::PlayButtonClick();
    // Tapping the current language changes nothing. Otherwise the buttons are redrawn through
    // LanguageChanged, not from here.
    if (Localization::Current() != language) Localization::SetLanguage(language);
}

void SettingsLanguageButton::Redraw() {
    ApplyLook(face, rim, label, Localization::Current() == language);
}

// Shared by the language buttons and the quiet link buttons, which pass lit as false. Null parts
// are skipped, so a button without a rim still gets its face and label.
void SettingsLanguageButton::ApplyLook(Image* face, Image* rim, Text* label, bool lit) {
    static const Color kPaleFace = Color::FromHex("#E4EFFB"), kPaleRim = Color::FromHex("#B7CDE6"),
                       kPaleText = Color::FromHex("#3A7BC8");
    if (face) face->SetColor(lit ? ui_style::kBlue : kPaleFace);
    if (rim) rim->SetColor(lit ? ui_style::kBlue.Scaled(0.72f) : kPaleRim);
    if (label) {
        label->SetColor(lit ? Color::White() : kPaleText);
        label->shadow = lit;
    }
}

void SettingsPanelButton::Awake() {
    button_ = GetComponent<Button>();
    if (button_) button_->AddListener([this] { OnClick(); });
}

void SettingsPanelButton::OnClick() {
    UIController::ShowPage<UISettings>();
    AudioService::PlayButtonClick();
}

// ---------------------------------------------------------------- building

namespace {

using namespace ui_style;

const Color kToggleOff = Color::FromHex("#A7B0BF");
const Color kSlashEdge = Color::FromHex("#C4473F");

// The column's margins: the ribbon across the top edge, some air below the last row.
constexpr float kColumnTop = 150, kColumnBottom = 70;

// The width of 860 is what the column has inside the 900 panel after its side margins of 40 in
// total. The group flag decides whether RecalculatePanelSize judges the row by its children or by
// its own active flag.
RectTransform* MakeRow(GameObject* column, std::string name, float height, bool group) {
    RectTransform* row = CreateUIObject(std::move(name), column);
    row->SetSize({860, height});
    if (group) row->gameObject()->AddComponent<SettingsElementsGroup>();
    return row;
}

HorizontalLayoutGroup* CentredRowLayout(RectTransform* row, float spacing) {
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = spacing;
    layout->childAlignment = LayoutAlign::MiddleCenter;
    return layout;
}

Image* RimOf(const StyledButton& b) {
    // Relies on the child path that the button builders give the rim; when it is absent the result
    // is null, which the callers' drawing code accepts.
    GameObject* rim = b.rect->gameObject()->FindChild("Visual/Rim");
    return rim ? rim->GetComponent<Image>() : nullptr;
}

// The quiet look of the page's link buttons: a pale face with the label in the button colour.
void Soften(const StyledButton& b) {
    SettingsLanguageButton::ApplyLook(b.face, RimOf(b), b.label, false);
}

StyledButton MakeLocalizedButton(GameObject* parent, std::string name, const char* key, ButtonStyle style,
                                 Vec2 size, float fontSize) {
    StyledButton b = MakeButton(parent, TextId(key), style, size, fontSize);
    b.rect->gameObject()->SetName(std::move(name));
    return b;
}

// A round switch with its icon and its name underneath; the switch component goes on the button.
template <typename T>
T* MakeToggle(GameObject* row, const std::string& name, const char* labelKey, MeshPtr icon, Color on) {
    // In the 300-high holder the button spans -50 to 140 and the label -145 to -75, leaving 25
    // between them. The glow is 230 across against the button's 190, so a ring of 20 shows around
    // it.
    RectTransform* holder = CreateUIObject(name, row);
    holder->SetSize({240, 300});
    GameObject* h = holder->gameObject();
    constexpr float kDiameter = 190, kButtonY = 45;
    Image* glow =
        MakeImage(h, "Selection", {kDiameter + 40, kDiameter + 40}, Color{1, 1, 1, 0}, ImageShape::Circle);
    glow->rectTransform()->SetAnchoredPosition({0, kButtonY});
    glow->raycastTarget = false;
    StyledButton b = MakeRoundButton(h, "", ButtonStyle::Blue, kDiameter);
    b.rect->gameObject()->SetName(name + " Button");
    b.rect->SetAnchoredPosition({0, kButtonY});
    // The button is made with an empty label, and the icon and slash hang on that label's object
    // in place of text.
    MakeMeshImage(b.label->gameObject(), "Icon", {kDiameter * 0.5f, kDiameter * 0.5f}, std::move(icon));
    Image* slash = MakeMeshImage(b.label->gameObject(), "Slash", {kDiameter * 0.6f, kDiameter * 0.6f},
                                 settings_art::SlashMesh(kDiameter * 0.6f, 16, Color::White(), kSlashEdge));
    Text* label = MakeText(h, TextId(labelKey), 48, {240, 70}, result_pages_art::kCardText, false);
    label->rectTransform()->SetAnchoredPosition({0, -110});

    // The fields below can follow AddComponent because the page's root is still inactive; on an
    // active parent the switch would wake without its images.
    auto* toggle = b.rect->gameObject()->AddComponent<T>();
    toggle->imageRef = b.face;
    toggle->rimImage = RimOf(b);
    toggle->selectionImage = glow;
    toggle->slash = slash->gameObject();
    toggle->activeSprite = {on, false};
    toggle->disableSprite = {kToggleOff, true};
    return toggle;
}

SettingsLanguageButton* MakeLanguageButton(GameObject* row, std::string name, const char* key,
                                           Language language, float x) {
    StyledButton b = MakeLocalizedButton(row, std::move(name), key, ButtonStyle::Blue, {360, 116}, 50);
    // Called with x of -195 and 195, the 360-wide buttons span -375 to -15 and 15 to 375, a gap of
    // 30.
    b.rect->SetAnchoredPosition({x, -35});
    auto* button = b.rect->gameObject()->AddComponent<SettingsLanguageButton>();
    button->language = language;
    button->face = b.face;
    button->rim = RimOf(b);
    button->label = b.label;
    return button;
}

// The panel's title ribbon and close button pinned to its top edge, so they follow its height.
void PinToTop(GameObject* panel, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        GameObject* child = panel->FindChild(n);
        if (!child) continue;
        auto* rt = child->GetComponent<RectTransform>();
        // The offset is kept as a number while its origin moves from the panel's centre to its top
        // edge, so it must already be an offset from that edge. Names not found are skipped.
        const Vec2 p = rt->anchoredPosition();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition(p);
    }
}

}  // namespace

// The margins are encoded in the stretched rectangle. For 150 and 70 the column is 220 shorter
// than the panel and its centre sits 40 lower; in a panel of 1280 it is 1060 high, 150 from the
// top and 70 from the bottom.
RectTransform* BuildSettingsColumn(GameObject* panel, float top, float bottom) {
    RectTransform* column = CreateUIObject("Content", panel);
    column->Stretch();
    // Its own height is what the margins take from the panel; the rows add theirs.
    column->SetSizeDelta({-40, -(top + bottom)});
    column->SetAnchoredPosition({0, (bottom - top) * 0.5f});
    return column;
}

RectTransform* BuildSettingsPanel(GameObject* root, const char* titleKey, Color ribbon, float width) {
    using namespace result_pages_art;
    // The height of 1000 is a placeholder until RecalculatePanelSize sets the real one.
    RectTransform* panel = MakeCard(root, "Panel", {width, 1000});
    panel->SetAnchoredPosition({0, 0});
    GameObject* p = panel->gameObject();
    // Height 0 instead of the card's height makes the ribbon's y an offset from the edge itself,
    // which is what PinToTop expects.
    MakeCardRibbon(p, TextId(titleKey), 0, ribbon);
    PinToTop(p, {"Ribbon Rim", "Ribbon"});
    return panel;
}

UISettings* BuildUISettings(GameObject* uiControllerObject, const WebAddresses& addresses) {
    Canvas* canvas = MakeCanvas(uiControllerObject, "UISettings", 40);
    GameObject* root = canvas->gameObject();
    // Stays inactive while the tree is built: components added below get their type, url and image
    // fields after AddComponent but before they wake.
    root->SetActive(false);

    Image* dim = MakeDim(root, kDimAlpha);
    // Makes the dim layer pressable so a tap outside the panel can close the page; the white tint
    // and missing scale target keep the press from showing.
    auto* dimPress = dim->gameObject()->AddComponent<Button>();
    dimPress->pressedTint = Color::White();
    dimPress->pressScaleTarget = nullptr;

    RectTransform* panel = BuildSettingsPanel(root, "settings.title", kBlue, 900);
    GameObject* p = panel->gameObject();
    StyledButton close = result_pages_art::MakeCloseButton(p);
    // Anchored to the top right corner, so the button follows when the panel's height changes.
    close.rect->SetAnchors({1, 1}, {1, 1});
    close.rect->SetAnchoredPosition({-40, -34});
    RectTransform* column = BuildSettingsColumn(p, kColumnTop, kColumnBottom);
    GameObject* c = column->gameObject();

    // Sound, music, vibration.
    RectTransform* toggles = MakeRow(c, "Switches", 330, true);
    CentredRowLayout(toggles, 40);
    auto* sound = MakeToggle<SettingsSoundToggleButton>(toggles->gameObject(), "Sound", "settings.sound",
                                                        settings_art::SpeakerMesh(100), kBlue);
    // Set before the root is activated, because OnEnable reads the volume of this type straight
    // away.
    sound->type = AudioType::Sound;
    auto* music = MakeToggle<SettingsSoundToggleButton>(toggles->gameObject(), "Music", "settings.music",
                                                        settings_art::MusicMesh(100), kPurple);
    music->type = AudioType::Music;
    MakeToggle<SettingsHapticToggleButton>(toggles->gameObject(), "Haptics", "settings.haptics",
                                           settings_art::VibrationMesh(100), kGreen);

    // The language: a caption over the two choices.
    RectTransform* language = MakeRow(c, "Language", 250, true);
    GameObject* l = language->gameObject();
    Text* caption =
        MakeText(l, TextId("settings.language"), 46, {600, 64}, result_pages_art::kCardText, false);
    caption->rectTransform()->SetAnchoredPosition({0, 80});
    MakeLanguageButton(l, "Chinese Button", "settings.language.chinese", Language::ZhHans, -195);
    MakeLanguageButton(l, "English Button", "settings.language.english", Language::En, 195);

    // The Oppo channel's casual-games area: the row hides itself on other builds.
    RectTransform* leisure = MakeRow(c, "Casual Games", 160, false);
    // The component sits on the row, which is made without the group flag so that its own active
    // flag counts. As a group, its still active button would keep 160 units of empty space after
    // the row hid.
    auto* oppo = leisure->gameObject()->AddComponent<OppoLeisureButton>();
    StyledButton games = MakeLocalizedButton(leisure->gameObject(), "Casual Games Button",
                                             "settings.casualgames", ButtonStyle::Yellow, {760, 120}, 54);
    games.button->AddListener([oppo] {
        AudioService::PlayButtonClick();
        oppo->OnClicked();
    });

    // The publisher's pages.
    RectTransform* legal = MakeRow(c, "Legal", 160, true);
    // Two buttons of 375 and a spacing of 30 make 780, the same width as the website button.
    CentredRowLayout(legal, 30);
    StyledButton privacy = MakeLocalizedButton(legal->gameObject(), "Privacy Button", "settings.privacy",
                                               ButtonStyle::Blue, {375, 110}, 46);
    privacy.rect->gameObject()->AddComponent<SettingsPrivacyButton>()->url = addresses.privacyPolicy;
    Soften(privacy);
    StyledButton terms = MakeLocalizedButton(legal->gameObject(), "Terms Button", "settings.terms",
                                             ButtonStyle::Blue, {375, 110}, 46);
    terms.rect->gameObject()->AddComponent<SettingsTermsButton>()->url = addresses.userAgreement;
    Soften(terms);

    // Without a website address there is no row at all, whereas the privacy and terms buttons stay
    // and ignore taps when their address is empty.
    if (!addresses.website.empty()) {
        RectTransform* site = MakeRow(c, "Website", 140, false);
        StyledButton b = MakeLocalizedButton(site->gameObject(), "Website Button", "settings.website",
                                             ButtonStyle::Blue, {780, 110}, 46);
        b.rect->gameObject()->AddComponent<SettingsLinkButton>()->url = addresses.website;
        Soften(b);
    }

    RectTransform* cancel = MakeRow(c, "Cancel Account", 160, false);
    StyledButton cancelButton =
        MakeLocalizedButton(cancel->gameObject(), "Cancel Account Button", "settings.cancelaccount",
                            ButtonStyle::Red, {560, 110}, 46);
    cancelButton.rect->SetAnchoredPosition({0, -10});
    cancelButton.rect->gameObject()->AddComponent<SettingsCancelAccountButton>();

    auto* page = root->AddComponent<UISettings>();
    page->backgroundImage = dim;
    page->panelRectTransform = panel;
    page->contentRectTransform = column;
    page->closeButton = close.button;
    // Wakes the components now that the fields are set; the page itself still has to be registered
    // with the controller before ShowPage can find it.
    root->SetActive(true);
    return page;
}

// Can be put on any parent, as the pause panel does, since the tap goes through the page
// controller and not through a stored page pointer.
SettingsPanelButton* BuildSettingsPanelButton(GameObject* parent, Vec2 anchor, Vec2 position,
                                              float diameter) {
    StyledButton b = MakeRoundButton(parent, "", ButtonStyle::Blue, diameter);
    b.rect->gameObject()->SetName("Settings Button");
    b.rect->SetAnchors(anchor, anchor);
    b.rect->SetAnchoredPosition(position);
    MakeMeshImage(b.label->gameObject(), "Gear", {diameter * 0.56f, diameter * 0.56f},
                  settings_art::GearMesh(diameter * 0.56f));
    return b.rect->gameObject()->AddComponent<SettingsPanelButton>();
}

// ---------------------------------------------------------------- demo

namespace {

class SettingsDemoDriver : public Component {
public:
    bool confirmation = false;

protected:
    // Opens the page from Start, after BuildSettingsDemo has registered and initialised both pages
    // and set the confirmation flag.
    void Start() override {
        UIController::ShowPage<UISettings>();
        if (confirmation)
            Tween::DelayedCall(
                0.4f,
                [] {
                    // The same hide and show pair as the cancel account button, so the demo
                    // reaches the confirmation without a tap.
                    UIController::HidePage<UISettings>();
                    UIController::ShowPage<UICancelAccount>();
                },
                gameObject());
    }
};

}  // namespace

GameObject* BuildSettingsDemo(GameObject* parent, const WebAddresses& addresses, bool confirmation) {
    // Comes first because it provides the page controller used below when the scene has none. The
    // level is 0-based, so 36 is the 37th.
    GameObject* root = BuildMainMenuDemo(parent, 36);
    UIController* controller = UIController::Instance();
    for (UIPage* page : std::initializer_list<UIPage*>{BuildUISettings(controller->gameObject(), addresses),
                                                       BuildUICancelAccount(controller->gameObject())}) {
        // The pages are built after the menu demo has set up its controller, so they are added and
        // initialised by hand here.
        controller->AddPage(page);
        page->Init();
    }
    root->AddComponent<SettingsDemoDriver>()->confirmation = confirmation;
    return root;
}

}  // namespace pinfall
