/*
 * Runs a popup page that offers one life for a rewarded video, and builds its object tree. Show
 * keeps the caller's callback and asks the page controller to display the page, whose animations
 * slide the card and fade the dim layer. While enabled, the page listens to LivesSystem and
 * redraws the count and timer on a status change. The watch button leads through AdSDK to
 * OnRewardAdClosed, which hides the page and pays only for a video that ended. Init captures the
 * resting position and dim colour the show animation returns to, so it has to run before the first
 * show.
 */
#include "game/lives/UIAddLivesPanel.h"

#include <fmt/format.h>

#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VideoButton.h"
#include "game/lives/LivesArt.h"
#include "game/lives/LivesSystem.h"
#include "publisher/AdSDK.h"

namespace pinfall {

bool UIAddLivesPanel::Exists() {
    return UIController::HasPage<UIAddLivesPanel>();
}

// There is one callback slot, so a new call replaces what the previous caller left there, even
// when the new callback is empty.
void UIAddLivesPanel::Show(std::function<void(bool)> onPanelClosed) {
    UIAddLivesPanel* page = UIController::GetPage<UIAddLivesPanel>();
    if (!page) {
        if (onPanelClosed) onPanelClosed(false);
        return;
    }
    page->panelClosed_ = std::move(onPanelClosed);
    UIController::ShowPage(page);
}

void UIAddLivesPanel::Init() {
    if (backgroundImage) backColor_ = backgroundImage->color();
    // Taken while the card still stands where the builder put it, at (0, -30). Read after a show
    // had moved the card to hidePos, the slide would start and end off its place.
    if (panel) showPos_ = Vec3{panel->anchoredPosition(), 0};
    if (button) button->AddListener([this] { OnButtonClick(); });
    if (closeButton) closeButton->AddListener([this] { OnCloseButtonClicked(); });
    // StatusChanged is raised only when the status is dirty, so the texts are filled once from the
    // current status instead of waiting for the next change.
    OnStatusChanged(LivesSystem::Status());
    panelClosed_ = nullptr;
}

void UIAddLivesPanel::OnEnable() {
    // Zero means not subscribed. The check keeps the page from holding two subscriptions, of which
    // OnDisable could remove only the last.
    if (subscription_ == 0) {
        subscription_ =
            LivesSystem::StatusChanged().Add([this](const LivesStatus& s) { OnStatusChanged(s); });
    }
}

void UIAddLivesPanel::OnDisable() {
    LivesSystem::StatusChanged().Remove(subscription_);
    subscription_ = 0;
}

// Covers a page destroyed while open, when the hide animation that normally reports the popup
// closed never finishes.
void UIAddLivesPanel::OnDestroy() {
    UIController::OnPopupWindowClosed(this);
}

bool UIAddLivesPanel::IsOpened() const {
    auto* self = const_cast<UIAddLivesPanel*>(this);
    return self->canvas()->enabled();
}

void UIAddLivesPanel::OnStatusChanged(const LivesStatus& status) {
    if (livesAmountText) livesAmountText->SetText(fmt::format("{}", status.LivesCount()));
    // The timer and the full mark share one place in the card, so exactly one of them is active.
    // The time text is left as it was while no life is pending, since its group is hidden then.
    const bool pending = status.NewLifeTimerEnabled();
    if (timerObject) timerObject->SetActive(pending);
    if (fullObject) fullObject->SetActive(!pending);
    if (pending && timeText) timeText->SetText(LivesSystem::GetFormatedTime(status.NewLifeTime()));
}

void UIAddLivesPanel::PlayShowAnimation() {
    if (button)
        if (auto* video = button->GetComponent<VideoButton>()) video->SetAvailable(AdSDK::VideosAvailable());
    // Stops tweens left from an unfinished hide, which would otherwise keep pulling the same card
    // and dim layer the other way.
    colorTween_.Kill();
    moveTween_.Kill();
    if (backgroundImage) {
        backgroundImage->SetColor(Color{0, 0, 0, 0});
        colorTween_ = Tween::DoColor(backgroundImage, backColor_, ANIMATION_DURATION);
    }
    if (panel) {
        panel->SetAnchoredPosition(hidePos.xy());
        moveTween_ =
            Tween::DoAnchoredPosition(panel, showPos_.xy(), ANIMATION_DURATION).SetEasing(Ease::SineOut);
    }
    // Reported as the slide begins, while the hide reports only when its slide ends, so the popup
    // counts as open during both animations.
    ReportOpened();
    UIController::OnPopupWindowOpened(this);
}

void UIAddLivesPanel::PlayHideAnimation() {
    colorTween_.Kill();
    moveTween_.Kill();
    if (backgroundImage) colorTween_ = Tween::DoColor(backgroundImage, Color{0, 0, 0, 0}, ANIMATION_DURATION);
    // Tied to the end of the card's slide, not of the fade. Without a card there is no slide to
    // wait for, so it runs at once.
    auto closed = [this] {
        ReportClosed();
        UIController::OnPopupWindowClosed(this);
    };
    if (!panel) {
        closed();
        return;
    }
    moveTween_ = Tween::DoAnchoredPosition(panel, hidePos.xy(), ANIMATION_DURATION)
                     .SetEasing(Ease::SineIn)
                     .OnComplete(closed);
}

void UIAddLivesPanel::OnCloseButtonClicked() {
    UIController::HidePage(this);
    if (panelClosed_) panelClosed_(false);
}

void UIAddLivesPanel::OnButtonClick() {
    // A press on the panel sliding out would start a video whose close finds nobody to pay.
    if (!IsPageDisplayed()) return;
    AdSDK* ads = AdSDK::Instance();
    if (!ads) return;  // no advert service: nothing happens, the panel stays open
    // A failed load leaves the panel open; the facade hands on one close report while it is shown.
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [this](const RewardAdCloseData& data) { OnRewardAdClosed(data); },
                      AdSDK::WhileDisplayed(this));
}

void UIAddLivesPanel::OnRewardAdClosed(const RewardAdCloseData& data) {
    UIController::HidePage(this);
    if (!data.isEnded) return;
    // The override lets the reward pass the maximum: with a maximum of 5, a full count of 5
    // becomes 6. The life is added before the callback runs, so the caller already reads the new
    // count.
    LivesSystem::AddLife(1, true);
    if (!lifeRecievedAudio.empty()) AudioService::PlaySound(lifeRecievedAudio, 1, 1);
    if (panelClosed_) panelClosed_(true);
}

UIAddLivesPanel* BuildAddLivesPanel(GameObject* pagesParent) {
    using namespace ui_style;
    Canvas* canvas = MakeCanvas(pagesParent, "Add Lives Panel", 20);
    GameObject* page = canvas->gameObject();
    // Kept inactive while it is built, so the page component wakes only after its references are
    // set at the end.
    page->SetActive(false);

    Image* dim = MakeDim(page, kDimAlpha);

    RectTransform* panel = CreateUIObject("Panel", page);
    panel->SetSize({860, 1000});
    panel->SetAnchoredPosition({0, -30});
    GameObject* p = panel->gameObject();

    // A warm cream card with a soft shadow and a darker lower rim.
    Image* shadow = MakeImage(p, "Shadow", {860, 1000}, Color{0, 0, 0, 0.2f}, ImageShape::RoundedRect, 70);
    shadow->rectTransform()->SetAnchoredPosition({0, -26});
    Image* rim = MakeImage(p, "Rim", {860, 1000}, Color::FromHex("#E2C9A1"), ImageShape::RoundedRect, 70);
    rim->rectTransform()->SetAnchoredPosition({0, -12});
    MakeImage(p, "Card", {860, 1000}, Color::FromHex("#FFF7EA"), ImageShape::RoundedRect, 70);

    // Title ribbon across the top edge.
    Image* ribbonRim =
        MakeImage(p, "Ribbon Rim", {620, 140}, kRed.Scaled(0.75f), ImageShape::RoundedRect, 70);
    ribbonRim->rectTransform()->SetAnchoredPosition({0, 488});
    Image* ribbon = MakeImage(p, "Ribbon", {620, 140}, kRed, ImageShape::RoundedRect, 70);
    // The card is 1000 high and centred, so its top edge is at 500 and the ribbon lies half above
    // it. The rim sits 12 lower and shows as a strip below.
    ribbon->rectTransform()->SetAnchoredPosition({0, 500});
    Text* title = MakeText(ribbon->gameObject(), TextId("addlives.title"), 70, {600, 130});
    title->rectTransform()->SetAnchoredPosition({0, 4});

    Image* heart = MakeMeshImage(p, "Heart", {300, 276}, lives_art::HeartMesh(300, 276));
    heart->rectTransform()->SetAnchoredPosition({0, 210});
    // The "5" here and the "20:00" below are placeholders that OnStatusChanged overwrites.
    Text* amount = MakeText(heart->gameObject(), "5", 130, {222, 166});
    // Lives can go above the maximum, so a longer number has to shrink to stay inside the heart.
    amount->shrinkToFit = true;
    amount->gameObject()->SetName("Lives Amount");
    amount->rectTransform()->SetAnchoredPosition({0, 10});

    const Color brown = Color::FromHex("#7A5A3A");
    RectTransform* timerGroup = CreateUIObject("Timer", p);
    timerGroup->SetSize({600, 200});
    timerGroup->SetAnchoredPosition({0, -40});
    Text* timerLabel =
        MakeText(timerGroup->gameObject(), TextId("addlives.nextlife"), 46, {600, 60}, brown, false);
    timerLabel->rectTransform()->SetAnchoredPosition({0, 60});
    Image* timerPill = MakePanel(timerGroup->gameObject(), {420, 104}, kPanel, 52);
    timerPill->rectTransform()->SetAnchoredPosition({0, -30});
    Text* time = MakeText(timerPill->gameObject(), "20:00", 66, {420, 104});
    time->gameObject()->SetName("Time");

    RectTransform* fullGroup = CreateUIObject("Full", p);
    fullGroup->SetSize({600, 200});
    // Same size and position as the timer group, so switching between the two moves nothing else.
    fullGroup->SetAnchoredPosition({0, -40});
    Text* fullLabel = MakeText(fullGroup->gameObject(), TextId("addlives.full"), 46, {600, 60}, brown, false);
    fullLabel->rectTransform()->SetAnchoredPosition({0, 60});
    Image* fullPill = MakePanel(fullGroup->gameObject(), {420, 104}, kGreen.Scaled(0.85f), 52);
    fullPill->rectTransform()->SetAnchoredPosition({0, -30});
    MakeText(fullPill->gameObject(), TextId(LivesSystem::TEXT_FULL), 66, {420, 104});

    StyledButton watch = MakeButton(p, TextId("addlives.watch"), ButtonStyle::Green, {620, 170}, 68);
    watch.rect->SetAnchoredPosition({0, -330});
    watch.label->rectTransform()->SetAnchoredPosition({40, 4});
    Image* play = MakeMeshImage(watch.label->gameObject(), "Play", {64, 64}, lives_art::PlayMesh(64));
    // Relative to the label, which is itself shifted 40 to the right: -220 + 40 puts the mark 180
    // left of the button's centre, within its half width of 310.
    play->rectTransform()->SetAnchoredPosition({-220, 0});
    auto* watchVideo = watch.rect->gameObject()->AddComponent<VideoButton>();
    watchVideo->button = watch.button;
    watchVideo->label = watch.label;
    watchVideo->playMark = play->gameObject();

    StyledButton close = MakeRoundButton(p, "", ButtonStyle::Red, 112);
    close.rect->gameObject()->SetName("Close Button");
    // The card's corner is at (430, 500) and the button's radius is 56, so it reaches 448 and 526
    // and overlaps the corner by 18 and 26.
    close.rect->SetAnchoredPosition({392, 470});
    MakeMeshImage(close.label->gameObject(), "Cross", {48, 48}, lives_art::CrossMesh(48, 14));

    auto* panelPage = page->AddComponent<UIAddLivesPanel>();
    panelPage->panel = panel;
    panelPage->hidePos = Vec3{0, -2000, 0};
    panelPage->backgroundImage = dim;
    panelPage->button = watch.button;
    panelPage->closeButton = close.button;
    panelPage->timerObject = timerGroup->gameObject();
    panelPage->fullObject = fullGroup->gameObject();
    panelPage->livesAmountText = amount;
    panelPage->timeText = time;
    // Has to stay after the assignments above: waking the page earlier would run its start-up code
    // with null references.
    page->SetActive(true);
    return panelPage;
}

}  // namespace pinfall
