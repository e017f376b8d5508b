/*
 * Shows the reward of a won level as a chain: the label counts up, is pushed, coins fly to the
 * panel, and then the ways on open. The reward is already in the store when the page opens, so
 * coinsInFlight_ holds back what the panel must not show yet. A watched video adds a second credit
 * and a second flight, which may overlap the first. Late callbacks carry the number of the opening
 * they belong to and do nothing once opening_ has moved on. Once leaving_ is set, further presses
 * and video reports are ignored.
 */
#include "game/ui/UIComplete.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIOverlay.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIConfetti.h"
#include "framework/ui/UICurrencyFly.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "game/data/LevelDatabase.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesSystem.h"
#include "game/ui/ResultPagesArt.h"
#include "publisher/AdSDK.h"

namespace pinfall {

namespace {

void SetInteractable(Button* button, bool on) {
    if (button) button->SetInteractable(on);
}

}  // namespace

// One hash serves both the registration in Init and the flights, so they refer to the same case.
UIComplete::UIComplete() : coinsHash_(UICurrencyFly::Hash(COINS_CASE_NAME)) {}

UIComplete::~UIComplete() {
    *alive_ = false;
    powerUpsRewardPanel.Unload();
    // The subscription's callback holds a plain this, so it must go before the page does; with the
    // store already gone there is nothing left to remove it from.
    if (coinsSubscription_ && CurrencyStore::Instance()) CurrencyStore::Changed().Remove(coinsSubscription_);
}

void UIComplete::Init() {
    if (multiplyRewardButton) multiplyRewardButton->AddListener([this] { MultiplyRewardButton(); });
    if (homeButton) homeButton->AddListener([this] { HomeButton(); });
    if (nextLevelButton) nextLevelButton->AddListener([this] { NextLevelButton(); });
    if (coinsPanelUI) {
        coinsPanelUI->SetAmount(CurrencyStore::Get(CurrencyType::Coins));
        if (CurrencyStore::Instance()) {
            // The panel leaves out the coins still flying to it.
            coinsSubscription_ = CurrencyStore::Changed().Add([this](CurrencyType, int amount, int diff) {
                // The video's credit is skipped here: with 150 coins added and the same 150 in
                // flight, the total would not move while the panel was told of a gain. ShowLanded
                // reports it when the coins arrive.
                if (!creditingAhead_) coinsPanelUI->OnCurrencyChanged(amount - coinsInFlight_, diff);
            });
        }
    }
    powerUpsRewardPanel.Init();
    UICurrencyFly::RegisterCase(coinsHash_, {ui_style::kCoin, ui_style::kCoinInner, "", 90});
    if (safeAreaTransform) SafeArea::Register(safeAreaTransform);
}

// True for a callback that still concerns the page on screen. The number rejects one from an
// earlier showing, leaving_ one that comes after a way on was chosen.
bool UIComplete::IsCurrent(int opening) const {
    return opening == opening_ && !leaving_ && IsPageDisplayed();
}

// The label's rectangle is reached through its animation's target, which gives null when the
// animation has none; CoinsPanelRect works the same way.
RectTransform* UIComplete::RewardLabelRect() const {
    Transform* t = rewardLabel.target();
    return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
}

RectTransform* UIComplete::CoinsPanelRect() const {
    Transform* t = coinsPanelScalable.target();
    return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
}

void UIComplete::SetWayOnButtonsInteractable(bool on) {
    SetInteractable(homeButton, on);
    SetInteractable(nextLevelButton, on);
}

// Changes the scale alone. Whether the buttons react is set apart from this, since they may appear
// while a video's coins are still on their way.
void UIComplete::PopInWayOnButtons() {
    homeButtonScaleAnimation.Show(1.05f, 0.25f, 1.0f);
    nextLevelButtonScaleAnimation.Show(1.05f, 0.25f, 1.0f);
}

void UIComplete::PlayShowAnimation() {
    // Callbacks keep this copy and compare it with opening_. One left from showing 1 finds 2 there
    // during the next showing and does nothing.
    const int opening = ++opening_;
    leaving_ = false;
    adPending_ = false;
    baseLanded_ = false;
    tripledInFlight_ = false;
    // A count or push left over from the last showing would otherwise go on writing to the label,
    // or start its coins, in this one.
    countCase_.Kill();
    pushCase_.Kill();

    // From here to the coins panel the parts are put into their hidden state at once, without
    // animation, whatever state the last showing left them in.
    rewardLabel.Hide(1.1f, 0.5f, 0, true);
    multiplyRewardButtonFade.Hide(0.4f, 0, true);
    SetInteractable(multiplyRewardButton, false);
    // Without adverts there is nothing to triple the reward with: no x3 at all.
    if (multiplyRewardButton) multiplyRewardButton->gameObject()->SetActive(AdSDK::VideosAvailable());
    nextLevelButtonScaleAnimation.Hide(1.05f, 0.25f, 0, true);
    SetInteractable(nextLevelButton, false);
    homeButtonScaleAnimation.Hide(1.05f, 0.25f, 0, true);
    SetInteractable(homeButton, false);
    coinsPanelScalable.Hide(1.1f, 0.5f, 0, true);

    currentReward_ = LevelController::GetCurrentLevelReward();
    // The level controller credited the reward with the win; the panel shows it when the coins land.
    coinsInFlight_ = std::max(currentReward_, 0);
    // With 1050 in the store and a reward of 50 the panel starts at 1000 and reaches 1050 when the
    // coins land.
    if (coinsPanelUI) coinsPanelUI->SetAmount(CurrencyStore::Get(CurrencyType::Coins) - coinsInFlight_);

    backgroundFade.Hide(0.3f, 0, true);
    // The page reports itself opened when the backdrop has faded in, provided this is still the
    // same showing.
    backgroundFade.Show(0.3f, 0, false, [this, opening] {
        if (opening == opening_) ReportOpened();
    });
    levelCompleteLabel.Show(1.1f, 0.5f, 0);
    coinsPanelScalable.Show(1.1f, 0.5f, 0);
    if (livesIndicator) livesIndicator->Show();
    if (confetti) confetti->Play();
    powerUpsRewardPanel.Show(LevelController::GetPUReward(), 0.5f);

    if (currentReward_ >= 1) {
        ShowRewardLabel(static_cast<float>(currentReward_), false, 0.3f,
                        [this, opening] { SettleReward(opening); });
    } else {
        // With no reward there is no flight to wait for, so the ways on open at once. The x3
        // button stays hidden, as SettleReward, which would show it, is not called.
        rewardLabel.Hide(1.1f, 0.5f, 0, true);
        PopInWayOnButtons();
        SetWayOnButtonsInteractable(true);
    }
}

// There is no animation on the way out, so the page reports itself closed in the same call.
void UIComplete::PlayHideAnimation() {
    if (confetti) confetti->Stop();
    if (livesIndicator) livesIndicator->Hide();
    ReportClosed();
}

void UIComplete::ShowRewardLabel(float rewardAmounts, bool immediately, float duration,
                                 std::function<void()> onComplted) {
    // An earlier count must stop first, or two tweens would write to the same text.
    countCase_.Kill();
    rewardLabel.Show(1.1f, 0.5f, 0, immediately);
    if (immediately) {
        if (rewardAmountText) rewardAmountText->SetText(fmt::format("+{}", rewardAmounts));
        if (onComplted) onComplted();
        return;
    }
    if (rewardAmountText) rewardAmountText->SetText("+0");
    Text* text = rewardAmountText;
    // The tween yields fractions, which are cut rather than rounded: 37.8 shows as +37, so the
    // full amount does not appear early. The callback uses a copy of the text pointer instead of
    // this, and the tween is tied to the page's object.
    countCase_ = Tween::DoFloat(
                     0, rewardAmounts, duration,
                     [text](float value) {
                         if (text)
                             text->SetText(fmt::format("+{}", static_cast<long long>(std::trunc(value))));
                     },
                     gameObject())
                     .OnComplete(std::move(onComplted));
}

// Second link of the chain, run when the count is done: push the label, then offer the x3 and send
// the coins off.
void UIComplete::SettleReward(int opening) {
    if (opening != opening_) return;
    // Copied so that the landing takes off exactly the amount this flight stands for.
    const int reward = currentReward_;
    std::weak_ptr<bool> alive = alive_;
    auto flyCoins = [this, alive, opening, reward] {
        if (auto a = alive.lock(); !a || !*a) return;
        // The x3 is offered while the base coins are still flying, so its video can finish before
        // or after they land; baseLanded_ and tripledInFlight_ keep track of the two.
        if (IsCurrent(opening)) {
            multiplyRewardButtonFade.Show(0.4f);
            SetInteractable(multiplyRewardButton, true);
        }
        // The coins are already the player's; the flight only shows them arrive.
        UICurrencyFly::Spawn(coinsHash_, RewardLabelRect(), CoinsPanelRect(), FLYING_COINS, "",
                             [this, alive, opening, reward] {
                                 if (auto a = alive.lock(); a && *a) {
                                     // The panel's total is brought up to date before the ways on
                                     // are opened.
                                     ShowLanded(opening, reward);
                                     OnCoinsLanded(opening);
                                 }
                             });
    };
    Transform* label = rewardLabel.target();
    // Without a label there is nothing to push, and the coins set off straight away.
    if (!label) {
        flyCoins();
        return;
    }
    // The pop-in may still be settling; the push takes over from wherever it is.
    rewardLabel.Kill();
    // Measured from the label's full scale, not its present one, since the pop-in may have been
    // cut off halfway. The label goes to 1.1 times that and back, 0.2 s each way, before the coins
    // leave.
    const Vec3 full = rewardLabel.fullScale();
    pushCase_ = Tween::PushScale(label, full * 1.1f, full, 0.2f, 0.2f, Ease::Linear, Ease::Linear)
                    .OnComplete(flyCoins);
}

void UIComplete::ShowLanded(int opening, int coins) {
    if (opening != opening_) return;
    // Each flight takes off its own share. With 1200 in the store and flights of 50 and 150 out,
    // the panel shows 1000; the first landing makes it 1050, the second 1200. The floor at 0 keeps
    // the panel from showing more than the store holds.
    coinsInFlight_ = std::max(coinsInFlight_ - coins, 0);
    if (coinsPanelUI)
        coinsPanelUI->OnCurrencyChanged(CurrencyStore::Get(CurrencyType::Coins) - coinsInFlight_, coins);
}

void UIComplete::OnCoinsLanded(int opening) {
    if (opening != opening_) return;
    // Noted before the leaving_ check; OnRewardAdLoadFailed reads it to tell whether the ways on
    // have appeared yet.
    baseLanded_ = true;
    if (leaving_) return;
    PopInWayOnButtons();
    // A watched video's coins are still on their way: the buttons wait for those.
    if (!tripledInFlight_) SetWayOnButtonsInteractable(true);
}

void UIComplete::MultiplyRewardButton() {
    // A second press while the video is on its way changes nothing: the first one still pays.
    if (leaving_ || adPending_ || !IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    // Locked while the video is awaited. Each way a video can end either opens them again or
    // leaves the page.
    SetWayOnButtonsInteractable(false);
    const int opening = opening_;
    // Must be set before the request, because OnRewardAdLoadFailed does nothing without it and may
    // be called directly below.
    adPending_ = true;
    AdSDK* ads = AdSDK::Instance();
    // Off Android the advert service never answers: no video will come, as after a failed load.
    if (!ads || !Engine::Get().platform.isAndroid() ||
        !ads->ShowRewardAd(
            [] {}, [] {}, [this, opening](const std::string&) { OnRewardAdLoadFailed(opening); },
            [this, opening](const RewardAdCloseData& data) { OnRewardAdClosed(opening, data); },
            AdSDK::WhileDisplayed(this)))
        OnRewardAdLoadFailed(opening);
}

void UIComplete::OnRewardAdLoadFailed(int opening) {
    // A failure may be reported both by the callback and by the return value; the first clears
    // adPending_ and the second stops here.
    if (!IsCurrent(opening) || !adPending_) return;
    adPending_ = false;
    // Nobody is left waiting on a video that will not come. The buttons come back as they were; if
    // the base coins are still flying they pop in when those land.
    if (baseLanded_ && !tripledInFlight_) SetWayOnButtonsInteractable(true);
}

void UIComplete::OnRewardAdClosed(int opening, const RewardAdCloseData& data) {
    if (!IsCurrent(opening) || !adPending_) return;
    adPending_ = false;
    // A video closed early pays nothing extra and counts as a press on Next.
    if (!data.isEnded) {
        NextLevelButton();
        return;
    }
    multiplyRewardButtonFade.Hide(0.4f, 0, true);
    SetInteractable(multiplyRewardButton, false);
    // Locked once more, as base coins that landed during the video have switched them on again.
    SetWayOnButtonsInteractable(false);
    tripledInFlight_ = true;
    // Paid on top of the base reward already credited: with a multiplier of 3, a reward of 50 adds
    // 150.
    const int tripled = currentReward_ * REWARD_MULTIPLIER;
    // Credited now that the video is watched; the flight only shows the coins arrive.
    coinsInFlight_ += tripled;
    // Raised just around Add, so the page's own listener skips this credit but still follows any
    // other change of the balance.
    creditingAhead_ = true;
    CurrencyStore::Add(CurrencyType::Coins, tripled);
    creditingAhead_ = false;
    std::weak_ptr<bool> alive = alive_;
    // The label counts up from 0 again to the new amount, and its coins set off when the count
    // ends, this time without a push.
    ShowRewardLabel(static_cast<float>(tripled), false, 0.3f, [this, alive, opening, tripled] {
        UICurrencyFly::Spawn(coinsHash_, RewardLabelRect(), CoinsPanelRect(), FLYING_COINS, "",
                             [this, alive, opening, tripled] {
                                 if (auto a = alive.lock(); a && *a) {
                                     ShowLanded(opening, tripled);
                                     OnTripledCoinsLanded(opening);
                                 }
                             });
    });
}

void UIComplete::OnTripledCoinsLanded(int opening) {
    if (opening != opening_) return;
    // Cleared before the leaving_ check, so the flag is right whichever way the page is going.
    tripledInFlight_ = false;
    if (leaving_) return;
    SetWayOnButtonsInteractable(true);
}

void UIComplete::NextLevelButton() {
    if (leaving_ || !IsPageDisplayed()) return;
    LevelDatabase* database = LevelController::Database();
    // The index counts from 0: with 100 levels, 99 is the last to play and 100 means that they are
    // all done. Endless levels or a missing database skip this test.
    if (!GameController::Data().InfiniteLevels() && database &&
        LevelController::MaxReachedLevelIndex() >= database->AmountOfLevels()) {
        // Progress has run past the last level: Next leads home.
        LevelController::ClampMaxReachedLevel();
        // Called before leaving_ is set and before the click sound, since HomeButton refuses to
        // run once leaving_ is true and plays the sound itself.
        HomeButton();
        return;
    }
    AudioService::PlayButtonClick();
    // Set at the press, not when the overlay has closed, so the 0.3 s in between take no second
    // press and no video report.
    leaving_ = true;
    std::weak_ptr<bool> alive = alive_;
    UIOverlay::Show(
        0.3f,
        [this, alive] {
            if (auto a = alive.lock(); !a || !*a) return;
            // Runs once the overlay covers the screen: the page goes and the level loads behind
            // it, and then the overlay lifts.
            UIController::DisablePage(this);
            GameController::LoadNextLevel();
            UIOverlay::Hide(0.3f);
        },
        false);
}

void UIComplete::HomeButton() {
    if (leaving_ || !IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    // As in NextLevelButton, this shuts out other presses while the overlay comes up.
    leaving_ = true;
    LivesSystem::UnlockLife(false);
    std::weak_ptr<bool> alive = alive_;
    UIOverlay::Show(
        0.3f,
        [this, alive] {
            if (auto a = alive.lock(); !a || !*a) return;
            UIController::DisablePage(this);
            GameController::ReturnToMenu();
            UIOverlay::Hide(0.3f);
        },
        false);
}

// ---------------------------------------------------------------- layout

UIComplete* BuildUIComplete(GameObject* uiControllerObject) {
    using namespace ui_style;
    using namespace result_pages_art;
    Canvas* canvas = MakeCanvas(uiControllerObject, "UIComplete", 12);
    GameObject* root = canvas->gameObject();
    // Added before its references exist, which works because they are read from Init on and not on
    // creation.
    auto* page = root->AddComponent<UIComplete>();

    Image* dim = MakeBackdrop(root);
    page->backgroundFade = UIFadeAnimation(dim->gameObject());

    // Behind everything else on the page, over the backdrop.
    RectTransform* confettiRect = CreateUIObject("Confetti", root);
    confettiRect->Stretch();
    page->confetti = confettiRect->gameObject()->AddComponent<UIConfetti>();
    page->confetti->colors = ConfettiColors();

    RectTransform* safe = CreateUIObject("Safe Area", root);
    // The controls hang under this rectangle, which Init registers with SafeArea. The backdrop and
    // the confetti are children of the root instead and so cover the whole screen.
    safe->Stretch();
    page->safeAreaTransform = safe;
    GameObject* s = safe->gameObject();

    LivesIndicator* lives = BuildLivesIndicator(s, false);
    auto* livesRect = lives->GetComponent<RectTransform>();
    // Pinned to the upper left corner, with the left edge 50 units in and the middle 110 below the
    // top; the coins panel mirrors this on the right.
    livesRect->SetAnchors({0, 1}, {0, 1});
    livesRect->SetPivot({0, 0.5f});
    livesRect->SetAnchoredPosition({50, -110});
    page->livesIndicator = lives;

    UICurrencyPanel* coins = UICurrencyPanel::Build(s, {340, 110});
    auto* coinsRect = coins->GetComponent<RectTransform>();
    coinsRect->SetAnchors({1, 1}, {1, 1});
    coinsRect->SetPivot({1, 0.5f});
    coinsRect->SetAnchoredPosition({-50, -110});
    page->coinsPanelUI = coins;
    page->coinsPanelScalable = UIScaleAnimation(coins->transform());

    Text* heading = MakeHeading(s, TextId("complete.title"), kHeadingGold, 116, {1040, 200});
    heading->rectTransform()->SetAnchoredPosition({0, 540});
    page->levelCompleteLabel = UIScaleAnimation(heading->transform());

    // The reward pill: a coin and "+50".
    Image* pill = MakePanel(s, {500, 160}, kPanel, 80);
    pill->gameObject()->SetName("Reward Label");
    pill->rectTransform()->SetAnchoredPosition({0, 245});
    Image* coin = MakeCoinIcon(pill->gameObject(), 120);
    // The coin spans -220 to -100 and the amount's box -80 to 220, so both fit the pill's -250 to
    // 250 with 20 units between them.
    coin->rectTransform()->SetAnchoredPosition({-160, 0});
    Text* amount = MakeText(pill->gameObject(), "+0", 96, {300, 150});
    amount->gameObject()->SetName("Reward Amount");
    amount->rectTransform()->SetAnchoredPosition({70, 4});
    page->rewardLabel = UIScaleAnimation(pill->transform());
    page->rewardAmountText = amount;

    // The booster rewards of a first completion, in a centred row.
    RectTransform* rewards = CreateUIObject("Power Ups Reward Panel", s);
    rewards->SetSize({760, 200});
    rewards->SetAnchoredPosition({0, 15});
    auto* row = rewards->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = LayoutAlign::MiddleCenter;
    row->spacing = 36;
    page->powerUpsRewardPanel.containerTransform = rewards;
    // A factory rather than a finished object: each call builds a new row under the given parent.
    page->powerUpsRewardPanel.powerUpTemplate = [](GameObject* parent) { return BuildPURewardRow(parent); };
    rewards->gameObject()->SetActive(false);

    StyledButton multiply =
        MakeButton(s, TextId("complete.multiply", {"3"}), ButtonStyle::Yellow, {680, 160}, 96);
    multiply.rect->gameObject()->SetName("Multiply Reward Button");
    multiply.rect->SetAnchoredPosition({0, -300});
    // Moved left to make room for the play mark, which sits 110 right of the label's centre and so
    // 60 right of the button's.
    multiply.label->rectTransform()->SetAnchoredPosition({-50, 4});
    AddPlayMark(multiply.label->gameObject(), 60, 110);
    page->multiplyRewardButton = multiply.button;
    page->multiplyRewardButtonFade = UIFadeAnimation(multiply.rect->gameObject());

    StyledButton home = MakeButton(s, TextId("complete.home"), ButtonStyle::Blue, {340, 140}, 72);
    home.rect->gameObject()->SetName("Home Button");
    // At 340 wide and 210 either side of the middle, Home and Next leave a gap of 80 between them.
    home.rect->SetAnchoredPosition({-210, -560});
    page->homeButton = home.button;
    page->homeButtonScaleAnimation = UIScaleAnimation(home.rect->transform());

    StyledButton next = MakeButton(s, TextId("complete.next"), ButtonStyle::Green, {340, 140}, 72);
    next.rect->gameObject()->SetName("Next Level Button");
    next.rect->SetAnchoredPosition({210, -560});
    page->nextLevelButton = next.button;
    page->nextLevelButtonScaleAnimation = UIScaleAnimation(next.rect->transform());
    return page;
}

}  // namespace pinfall
