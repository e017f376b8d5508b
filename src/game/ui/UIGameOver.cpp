#include "game/ui/UIGameOver.h"

#include <string>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/ui/ResultPagesArt.h"
#include "game/ui/UIGame.h"
#include "publisher/AdSDK.h"

namespace pinfall {

// The flag is shared with the callback given to the add-lives panel, which may still be held when
// the page is gone; clearing it tells that callback to leave the page alone.
UIGameOver::~UIGameOver() {
    *alive_ = false;
}

std::string UIGameOver::FormatAdditionalTime(float seconds) {
    // fmt prints the shortest form that reads back the same: 30 → "30", 7.5 → "7.5".
    return fmt::format("{}", seconds);
}

// The references must be set before this runs, because a button that is null here is skipped and
// gets no listener later.
void UIGameOver::Init() {
    if (menuButton) menuButton->AddListener([this] { MenuButton(); });
    if (replayButton) replayButton->AddListener([this] { ReplayButton(); });
    if (reviveButton) reviveButton->AddListener([this] { ReviveButton(); });
    if (safeAreaRectTransform) SafeArea::Register(safeAreaRectTransform);
}

void UIGameOver::PlayShowAnimation() {
    // A close still fading out is overtaken by this opening.
    hideCase_.Kill();
    showCase_.Kill();
    continuePingPongCase.Kill();
    if (reviveButton) {
        reviveButton->transform()->SetLocalScale({1, 1, 1});
        // A revive costs a video: without adverts the page offers only replay and menu.
        if (Transform* holder = reviveButton->transform()->parent())
            holder->gameObject()->SetActive(AdSDK::VideosAvailable());
    }

    levelFailed.Hide(1.1f, 0.5f, 0, true);
    menuButtonScalable.Hide(1.05f, 0.5f, 0, true);
    replayButtonScalable.Hide(1.05f, 0.5f, 0, true);
    reviveButtonScalable.Hide(1.05f, 0.5f, 0, true);
    backgroundFade.Hide(0.3f, 0, true);
    backgroundFade.Show(0.3f);
    if (additionalTimeText)
        additionalTimeText->SetLocalized(
            ADDITIONAL_TIME_FORMAT,
            {FormatAdditionalTime(GameController::Data().AdditionalTimerTimeOnFail())});
    if (livesIndicator) livesIndicator->Show();

    showCase_ = Tween::DelayedCall(
        0.24f,
        [this] {
            levelFailed.Show(1.1f, 0.5f, 0);
            menuButtonScalable.Show(1.05f, 0.5f, 0.75f);
            replayButtonScalable.Show(1.05f, 0.5f, 0.75f);
            reviveButtonScalable.Show(1.05f, 0.5f, 0.25f);
            // The pulse lives on the button inside the popping holder, so the two never fight over
            // one scale.
            if (reviveButton)
                continuePingPongCase = Tween::PingPongScale(reviveButton->transform(), 1.0f, 1.05f, 0.9f,
                                                            Ease::QuadIn, Ease::QuadOut)
                                           .SetUnscaledTime(true);
            ReportOpened();
        },
        gameObject());
}

// The close is reported after 0.3 s, the length of the background fade. Until then the pulse keeps
// running, and a reopening in that time kills hideCase_, so no close is reported for a page that
// is showing again.
void UIGameOver::PlayHideAnimation() {
    // Closed before the delayed part of the opening ran: it never runs.
    showCase_.Kill();
    backgroundFade.Hide(0.3f);
    if (livesIndicator) livesIndicator->Hide();
    hideCase_ = Tween::DelayedCall(
        0.3f,
        [this] {
            continuePingPongCase.Kill();
            ReportClosed();
        },
        gameObject());
}

void UIGameOver::ReviveButton() {
    if (!IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    AdSDK* ads = AdSDK::Instance();
    if (!ads) return;
    // A press while a video is on its way is refused by the facade; the first one still revives.
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [this](const RewardAdCloseData& data) { ReviveCallback(data.isEnded); },
                      AdSDK::WhileDisplayed(this));
}

void UIGameOver::ReviveCallback(bool watchedRV) {
    // Only a video watched to the end revives, and only once: a second report finds the page gone.
    if (!watchedRV || !IsPageDisplayed()) return;
    UIController::HidePage(this);
    UIController::ShowPage<UIGame>();
    if (GameplayTimer* timer = LevelController::GetGameplayTimer()) {
        // The limit is replaced before the timer is reset and started, so the new countdown uses
        // the extra time and not the level's own limit. This step is skipped when there is no
        // gameplay timer, but the revive still goes ahead.
        timer->SetMaxTime(GameController::Data().AdditionalTimerTimeOnFail());
        timer->Reset();
        timer->Start();
    }
    GameController::Revive();
}

void UIGameOver::ReplayButton() {
    if (!IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    // With a life in hand or in infinite mode the failed attempt is settled here, before the level
    // is loaded again. Without one the decision waits for the add-lives panel.
    if (LivesSystem::Lives() > 0 || LivesSystem::InfiniteMode()) {
        LivesSystem::UnlockLife(true);
        UIController::HidePage(this);
        GameController::ReplayLevel();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    UIAddLivesPanel::Show([this, alive](bool lifeAdded) {
        // This test must come first, since IsPageDisplayed already uses the page. The lock fails
        // once the page's members are destroyed, and the false value covers the time while its
        // destructor is still running.
        if (auto a = alive.lock(); !a || !*a) return;
        if (!lifeAdded || !IsPageDisplayed()) return;
        // The failed attempt's lock stays set and carries into the replay: nothing is charged.
        UIController::HidePage(this);
        GameController::ReplayLevel();
    });
}

void UIGameOver::MenuButton() {
    if (!IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    // The life at stake stays locked: it is settled by the next start or the next level.
    UIController::HidePage(this, [] { GameController::ReturnToMenu(); });
}

// ---------------------------------------------------------------- layout

UIGameOver* BuildUIGameOver(GameObject* uiControllerObject) {
    using namespace ui_style;
    using namespace result_pages_art;
    Canvas* canvas = MakeCanvas(uiControllerObject, "UIGameOver", 12);
    GameObject* root = canvas->gameObject();
    auto* page = root->AddComponent<UIGameOver>();

    Image* dim = MakeBackdrop(root);
    page->backgroundFade = UIFadeAnimation(dim->gameObject());

    RectTransform* safe = CreateUIObject("Safe Area", root);
    safe->Stretch();
    page->safeAreaRectTransform = safe;
    GameObject* s = safe->gameObject();

    LivesIndicator* lives = BuildLivesIndicator(s, true);
    auto* livesRect = lives->GetComponent<RectTransform>();
    // Anchored to the top left corner with the pivot at the middle of the left side, so 50 is the
    // gap to the indicator's left edge whatever its width, and 110 the depth of its centre line.
    livesRect->SetAnchors({0, 1}, {0, 1});
    livesRect->SetPivot({0, 0.5f});
    livesRect->SetAnchoredPosition({50, -110});
    page->livesIndicator = lives;

    // The heading with a stopped clock above it.
    RectTransform* heading = CreateUIObject("Level Failed", s);
    heading->SetSize({1000, 420});
    heading->SetAnchoredPosition({0, 470});
    Image* clock = MakeImage(heading->gameObject(), "Clock", {220, 220}, Color::White(), ImageShape::Circle);
    // The 220 high clock centred at 110 covers 0 to 220 and the 180 high title centred at -110
    // covers -200 to -20, which leaves 20 units between them.
    clock->rectTransform()->SetAnchoredPosition({0, 110});
    Image* face = MakeImage(clock->gameObject(), "Face", {180, 180}, kRed, ImageShape::Circle);
    (void)face;
    Image* hand =
        MakeImage(clock->gameObject(), "Hand", {18, 70}, Color::White(), ImageShape::RoundedRect, 9);
    // Each hand is shifted by less than half its length so that it starts just behind the centre:
    // this one spans -7 to 63 upwards, the other -6 to 50 to the right, and they overlap in the
    // middle.
    hand->rectTransform()->SetAnchoredPosition({0, 28});
    Image* hand2 =
        MakeImage(clock->gameObject(), "Hand", {56, 18}, Color::White(), ImageShape::RoundedRect, 9);
    hand2->rectTransform()->SetAnchoredPosition({22, 0});
    Text* title = MakeHeading(heading->gameObject(), TextId("failed.title"), kHeadingRed, 120, {1000, 180});
    title->rectTransform()->SetAnchoredPosition({0, -110});
    page->levelFailed = UIScaleAnimation(heading->transform());

    Text* hint = MakeText(s, TextId("failed.timeup"), 64, {900, 90});
    hint->rectTransform()->SetAnchoredPosition({0, 190});

    // Revive: the holder pops in, the button inside it pulses.
    RectTransform* reviveHolder = CreateUIObject("Revive Holder", s);
    reviveHolder->SetSize({680, 190});
    reviveHolder->SetAnchoredPosition({0, -60});
    StyledButton revive =
        MakeButton(reviveHolder->gameObject(), TextId("failed.revive"), ButtonStyle::Green, {680, 190}, 84);
    revive.rect->gameObject()->SetName("Revive Button");
    // The label is moved left; the play mark and the time pill sit in its coordinates.
    const float labelX = -40;
    revive.label->rectTransform()->SetAnchoredPosition({labelX, 4});
    Image* timePill = MakePanel(revive.label->gameObject(), {190, 92}, Color{0, 0, 0, 0.18f}, 46);
    // Subtracting labelX cancels the label's shift: 215 - (-40) = 255 from the label is 215 from
    // the button's centre. The play mark is treated the same way, -195 from the label being -235
    // from the centre.
    timePill->rectTransform()->SetAnchoredPosition({215 - labelX, 0});
    // The pill lies over the button and must not catch presses meant for it.
    timePill->raycastTarget = false;
    // The "30" only fills the label until the page opens, when PlayShowAnimation writes the real
    // value.
    Text* extra =
        MakeText(timePill->gameObject(), TextId(UIGameOver::ADDITIONAL_TIME_FORMAT, {"30"}), 52, {190, 92});
    extra->gameObject()->SetName("Additional Time");
    AddPlayMark(revive.label->gameObject(), 56, -235 - labelX);
    page->reviveButton = revive.button;
    page->additionalTimeText = extra;
    page->reviveButtonScalable = UIScaleAnimation(reviveHolder->transform());

    StyledButton replay = MakeButton(s, TextId("failed.replay"), ButtonStyle::Yellow, {340, 140}, 68);
    replay.rect->gameObject()->SetName("Replay Button");
    // At 340 wide and 210 off the centre, this button and the menu button opposite have their
    // inner edges at 40 and -40, so 80 units separate them.
    replay.rect->SetAnchoredPosition({210, -330});
    page->replayButton = replay.button;
    page->replayButtonScalable = UIScaleAnimation(replay.rect->transform());

    StyledButton menu = MakeButton(s, TextId("failed.menu"), ButtonStyle::Blue, {340, 140}, 68);
    menu.rect->gameObject()->SetName("Menu Button");
    menu.rect->SetAnchoredPosition({-210, -330});
    page->menuButton = menu.button;
    page->menuButtonScalable = UIScaleAnimation(menu.rect->transform());
    return page;
}

}  // namespace pinfall
