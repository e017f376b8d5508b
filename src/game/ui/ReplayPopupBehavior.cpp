/*
 * Runs the offer that restarts the stage in play for coins or after a rewarded video. Both buttons
 * pass through one gate, TakesChoices, and end in RestartStage, which closes the offer before it
 * asks for the replay. An enabled canvas means open, and closing_ marks the slide-out, when
 * choices are turned away although the panel can still be seen. The slide-out callback and the
 * video's check both test alive_ before they touch the object.
 */
#include "game/ui/ReplayPopupBehavior.h"

#include <string>

#include <fmt/format.h>

#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VideoButton.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/ui/HudArt.h"
#include "game/ui/ResultPagesArt.h"
#include "game/ui/UIGame.h"
#include "publisher/AdSDK.h"

namespace pinfall {

ReplayPopupBehavior::~ReplayPopupBehavior() {
    *alive_ = false;
}

void ReplayPopupBehavior::Awake() {
    if (adButton) adButton->AddListener([this] { OnAdsButtonClicked(); });
    if (coinsButton) coinsButton->AddListener([this] { OnCoinsButtonClicked(); });
    if (exitButton) exitButton->AddListener([this] { Hide(); });
    // Built here rather than in the constructor, because the panel and the dim image are still
    // null until the builder has set them.
    slide_ = UISlideAnimation(panel, fadeImage, ui_style::kDimAlpha, {0, -2000});
    if (canvas) canvas->SetEnabled(false);
}

// Hide sets closing_, so the condition fails from the next frame on and the slide-out is started
// once.
void ReplayPopupBehavior::Update() {
    // The offer restarts a stage in play: once the level is over (its last plank landed, or it was
    // left) the offer goes with it.
    if (IsAcceptingChoices() && !GameController::IsGameActive()) Hide();
}

bool ReplayPopupBehavior::TakesChoices() const {
    return IsAcceptingChoices() && GameController::IsGameActive();
}

// The flag turns false here already: until the destructor runs, a weak pointer to it can still be
// locked, so callbacks test its value as well.
void ReplayPopupBehavior::OnDestroy() {
    *alive_ = false;
    UIController::OnPopupWindowClosed(this);
}

// Stays true during the slide-out, since the canvas goes off when the slide ends; closing_ tells
// the two states apart.
bool ReplayPopupBehavior::IsOpened() const {
    return canvas && canvas->enabled();
}

void ReplayPopupBehavior::Show() {
    // An offer that is sliding out gets past this check, as closing_ makes IsAcceptingChoices
    // false while the canvas is still on.
    if (IsAcceptingChoices()) return;
    // Reopening during the slide-out cancels it.
    closing_ = false;
    if (canvas) canvas->SetEnabled(true);
    slide_.Show(ANIMATION_DURATION);
    // Price and video availability are read again at each opening, so neither goes stale between
    // two offers.
    if (coinsText) coinsText->SetText(fmt::format("{}", GameController::Data().ReplayStageCost()));
    if (adButton)
        if (auto* video = adButton->GetComponent<VideoButton>())
            video->SetAvailable(AdSDK::VideosAvailable());
    if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Hold(CountdownHold::ReplayOffer);
    UIController::OnPopupWindowOpened(this);
}

void ReplayPopupBehavior::Hide() {
    if (!IsAcceptingChoices()) return;
    // Set before the slide starts, so a press during its 0.3 s finds TakesChoices false.
    closing_ = true;
    std::weak_ptr<bool> alive = alive_;
    slide_.Hide(ANIMATION_DURATION, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        closing_ = false;
        if (canvas) canvas->SetEnabled(false);
        // The timer is looked up when the slide ends, not when it starts: after RestartStage the
        // replay has been requested in between, and a pointer kept from before could be out of
        // date.
        if (GameplayTimer* timer = LevelController::GetGameplayTimer())
            timer->Release(CountdownHold::ReplayOffer);
    });
    UIController::OnPopupWindowClosed(this);
}

// Hide comes first because it sets closing_, which shuts the gate for any further press or report
// before the replay begins.
void ReplayPopupBehavior::RestartStage() {
    Hide();
    GameController::ReplayStage();
}

void ReplayPopupBehavior::OnCoinsButtonClicked() {
    if (!TakesChoices()) return;
    AudioService::PlayButtonClick();
    const int cost = GameController::Data().ReplayStageCost();
    if (CurrencyStore::Get(CurrencyType::Coins) < cost) return;
    // The coins are taken before the restart, and a failed subtraction leaves the stage alone. A
    // cost of 0 skips the subtraction and restarts for free; with a cost of 100, a balance of 80
    // has already returned above.
    if (cost > 0 && !CurrencyStore::Subtract(CurrencyType::Coins, cost)) return;
    RestartStage();
}

void ReplayPopupBehavior::OnAdsButtonClicked() {
    if (!TakesChoices()) return;
    AudioService::PlayButtonClick();
    AdSDK* ads = AdSDK::Instance();
    if (!ads) return;
    std::weak_ptr<bool> alive = alive_;
    // Any close report restarts the stage, watched to the end or not; a video that failed to load
    // brings no close report, and one for an offer the player has already closed, or for a level
    // that is over, restarts nothing.
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [this](const RewardAdCloseData&) { RestartStage(); },
                      [this, alive] {
                          // The flag is tested first, since TakesChoices reads members through
                          // this.
                          auto a = alive.lock();
                          return a && *a && TakesChoices();
                      });
}

// ---------------------------------------------------------------- layout

ReplayPopupBehavior* BuildReplayPopup(GameObject* parent) {
    using namespace ui_style;
    using namespace result_pages_art;
    Canvas* canvas = MakeCanvas(parent, "Replay Popup", 30, true);
    GameObject* root = canvas->gameObject();
    // Kept inactive until the references are set, because Awake attaches the listeners and builds
    // the slide from them.
    root->SetActive(false);
    root->GetComponent<RectTransform>()->Stretch();

    Image* dim = MakeDim(root, kDimAlpha);

    RectTransform* panel = MakeCard(root, "Panel", {860, 900});
    panel->SetAnchoredPosition({0, 0});
    GameObject* p = panel->gameObject();
    MakeCardRibbon(p, TextId("replay.title"), 900, kBlue);

    // A round arrow to say "again".
    Image* badge = MakeImage(p, "Badge", {220, 220}, kBlue, ImageShape::Circle);
    badge->rectTransform()->SetAnchoredPosition({0, 200});
    badge->raycastTarget = false;
    MakeMeshImage(badge->gameObject(), "Arrow", {130, 130}, hud_art::ReplayArrowMesh(130, 20));
    Text* question = MakeText(p, TextId("replay.question"), 54, {760, 80}, kCardText, false);
    question->rectTransform()->SetAnchoredPosition({0, 20});

    StyledButton coins = MakeButton(p, "", ButtonStyle::Green, {620, 160}, 76);
    coins.rect->gameObject()->SetName("Coins Button");
    coins.rect->SetAnchoredPosition({0, -150});
    Image* coin = MakeCoinIcon(coins.label->gameObject(), 92);
    coin->raycastTarget = false;
    coin->rectTransform()->SetAnchoredPosition({-90, 0});
    Text* price = MakeText(coins.label->gameObject(), "0", 76, {300, 150});
    price->gameObject()->SetName("Cost");
    price->rectTransform()->SetAnchoredPosition({60, 0});

    StyledButton ad = MakeButton(p, TextId("replay.free"), ButtonStyle::Yellow, {620, 160}, 76);
    ad.rect->gameObject()->SetName("Ad Button");
    // Each button is 160 high, so this one spans -420 to -260 and the coins button -230 to -70: 30
    // units between them and 30 to the card's edge at -450.
    ad.rect->SetAnchoredPosition({0, -340});
    ad.label->rectTransform()->SetAnchoredPosition({40, 4});
    Image* adMark = AddPlayMark(ad.label->gameObject(), 60, -110);
    auto* adVideo = ad.rect->gameObject()->AddComponent<VideoButton>();
    adVideo->button = ad.button;
    adVideo->label = ad.label;
    adVideo->playMark = adMark->gameObject();

    StyledButton exit = MakeCloseButton(p);
    exit.rect->SetAnchoredPosition({392, 420});

    auto* popup = root->AddComponent<ReplayPopupBehavior>();
    popup->canvas = canvas;
    popup->fadeImage = dim;
    popup->panel = panel;
    popup->adButton = ad.button;
    popup->coinsButton = coins.button;
    popup->coinsText = price;
    popup->exitButton = exit.button;
    root->SetActive(true);

    // The stored callback holds a plain pointer to the popup, so the page must not call it after
    // the popup is gone.
    if (auto* game = parent ? parent->GetComponentInParent<UIGame>() : nullptr)
        game->openReplayOffer = [popup] { popup->Show(); };
    return popup;
}

}  // namespace pinfall
