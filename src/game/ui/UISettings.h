#pragma once
// The settings page: a panel that slides up from the bottom over a dimmed background, holding a column
// of setting buttons (sound, music and vibration switches, the language, the Oppo casual-games area on
// Oppo builds, the privacy policy and user agreement, the publisher's website and the account
// cancellation). The small gear button of the main menu and the pause page opens it.
//
// The column (contentRectTransform) holds its rows as direct children. A row counts while it is
// active; a row that bundles buttons (SettingsElementsGroup) counts while one of its own children is
// active. Every show animation sizes the panel to the rows that count and stacks them from the top, so
// a build without the Oppo button gets a shorter panel instead of a gap. Sizes are canvas units of the
// 1080×1920 reference; durations are seconds of scaled game time.
//
// Owned by the page controller's object; BuildUISettings sets the references before the page wakes.
#include <memory>
#include <string>
#include <vector>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIPage.h"
#include "framework/services/AudioService.h"
#include "framework/text/Localization.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class HapticsService;
class Image;
class RectTransform;
class Text;
struct WebAddresses;

// Marks a row of the settings column that bundles several buttons.
class SettingsElementsGroup : public Component {
public:
    // True when at least one of its own direct children is active.
    bool IsGroupActive() const;
};

// The page base shared by the settings page and the account-cancellation page: the dimming
// background, the sliding panel and the column whose visible rows size it.
class UISettingsPanelPage : public UIPage {
public:
    static constexpr float ANIMATION_DURATION = 0.3f;
    static constexpr float HIDDEN_OFFSET = 2000;

    Image* backgroundImage = nullptr;
    RectTransform* panelRectTransform = nullptr;
    RectTransform* contentRectTransform = nullptr;

    RectTransform* ContentRectTransform() const { return contentRectTransform; }

    // Panel height := |the column's own height| + the heights of the rows that count; the counted rows
    // are stacked from the top of the column.
    void RecalculatePanelSize();

    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

protected:
    // Run when the show animation has ended (after the page reports itself open) and when the hide
    // animation has ended (after it reports itself closed).
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    UISlideAnimation slide_;
    bool slideReady_ = false;
};

class UISettings : public UISettingsPanelPage {
public:
    Button* closeButton = nullptr;

    void Init() override;
    void OnCloseButtonClicked();
    void OnBackgroundClicked();
};

// Base of every button in the settings column. On creation it takes its own rectangle and button,
// makes the button's click call OnClick, starts deselected and runs Init.
class SettingsButtonBase : public Component {
public:
    RectTransform* rectTransform() const { return rect_; }
    Button* button() const { return button_; }
    bool IsSelected() const { return selected_; }

    virtual void Init() = 0;
    virtual void OnClick() = 0;
    virtual void Select() { selected_ = true; }
    virtual void Deselect() { selected_ = false; }

protected:
    void Awake() override;

private:
    RectTransform* rect_ = nullptr;
    Button* button_ = nullptr;
    bool selected_ = false;
};

// What a switch looks like in one state. The icons are drawn, not pictures: the face takes the colour
// and a slash lies over the icon while the switch is off.
struct SettingsToggleSprite {
    Color face;
    bool slashed = false;
};

// The common part of the sound and vibration switches: the face image, the selection glow and the
// slash of the off state.
class SettingsToggleButtonBase : public SettingsButtonBase {
public:
    static constexpr float SELECTION_ALPHA = 0.2f;
    static constexpr float SELECTION_FADE_DURATION = 0.2f;

    Image* imageRef = nullptr;
    Image* rimImage = nullptr;  // the darker lower edge of the face, shaded with it
    Image* selectionImage = nullptr;
    GameObject* slash = nullptr;
    SettingsToggleSprite activeSprite;
    SettingsToggleSprite disableSprite;
    bool isActive = true;
    TweenCase selectionFadeCase;

    void Select() override;
    void Deselect() override;
    void Redraw();

protected:
    void OnDestroy() override;
};

// Sound or music on and off; the universal form switches every audio type at once and is on only
// while every volume is exactly 1.
class SettingsSoundToggleButton : public SettingsToggleButtonBase {
public:
    bool universal = false;
    AudioType type = AudioType::Sound;
    std::vector<AudioType> availableAudioTypes;

    void Init() override;
    void OnClick() override;
    // Whether the audio service's volumes make this switch on.
    bool State() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioService* service_ = nullptr;
    int subscription_ = 0;
};

// Vibration on and off, following the haptics service.
class SettingsHapticToggleButton : public SettingsToggleButtonBase {
public:
    void Init() override {}
    void OnClick() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    HapticsService* service_ = nullptr;
    int subscription_ = 0;
};

// Opens its address in the system browser, then clicks. It always tries, whatever the address.
class SettingsLinkButton : public SettingsButtonBase {
public:
    std::string url;

    void Init() override {}
    void OnClick() override;
};

// A page of the publisher (privacy policy, user agreement): without an address it does nothing at all.
class SettingsLegalButton : public SettingsLinkButton {
public:
    void OnClick() override;
};
class SettingsPrivacyButton : public SettingsLegalButton {};
class SettingsTermsButton : public SettingsLegalButton {};

// Clicks, then opens the account-cancellation page.
class SettingsCancelAccountButton : public SettingsButtonBase {
public:
    void Init() override {}
    void OnClick() override;
};

// One language of the language row: switches the texts to it; lit while it is the current language.
class SettingsLanguageButton : public SettingsButtonBase {
public:
    Language language = Language::En;
    Image* face = nullptr;
    Image* rim = nullptr;
    Text* label = nullptr;

    void Init() override {}
    void OnClick() override;
    void Redraw();
    // Lit: a blue button with white text; unlit: a pale face with blue text (also the look of the
    // page's link buttons).
    static void ApplyLook(Image* face, Image* rim, Text* label, bool lit);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Localization* service_ = nullptr;
    int subscription_ = 0;
};

// The small button that opens the settings page. On creation it takes its own button and listens to it.
class SettingsPanelButton : public Component {
public:
    Button* button() const { return button_; }
    void OnClick();

protected:
    void Awake() override;

private:
    Button* button_ = nullptr;
};

// Builds the settings page (inactive canvas, sort order 40) under the page controller's object, with
// the addresses of the publisher's pages. The Oppo casual-games row shows on Oppo builds only; the
// website row is left out when there is no address.
UISettings* BuildUISettings(GameObject* uiControllerObject, const WebAddresses& addresses);

// Pieces both panels are built from: the cream card with its title ribbon pinned to its top edge
// (resting at the centre of the screen), and the column for the rows, whose own height is what the
// top and bottom margins take: -(top + bottom).
RectTransform* BuildSettingsPanel(GameObject* root, const char* titleKey, Color ribbon, float width);
RectTransform* BuildSettingsColumn(GameObject* panel, float top, float bottom);

// A small round gear button that opens the settings page, centred on `position` of its anchor.
SettingsPanelButton* BuildSettingsPanelButton(GameObject* parent, Vec2 anchor, Vec2 position,
                                              float diameter = 130);

// A stand-alone showcase for screenshots: the main menu over the map with the settings page open (and
// the account-cancellation page over it when confirmation is set). Builds what BuildMainMenuDemo does
// and returns the root.
GameObject* BuildSettingsDemo(GameObject* parent, const WebAddresses& addresses, bool confirmation);

}  // namespace pinfall
