#pragma once
// The level-complete page: the heading, the coin reward counted up in a label, coins flying from the
// label into the coins panel (credited to the currency store with the win, by the level controller;
// the panel counts them in as they land), an offer to triple the reward for a rewarded video (the
// tripled coins credited as soon as the video is watched), and the ways on: the next level or the main menu.
// No interstitial covers it: the paced ones wait for the next level's start or the menu. The booster
// rewards of a first completion pop in as a row of badges under the coin reward (powerUpsRewardPanel).
//
// Owned by the page controller's object; the references are set by BuildUIComplete. Durations are
// seconds of scaled game time; sizes are canvas units of the 1080×1920 reference.
//
// Everything that arrives later than the page's own frame (video reports, landing coins, counts)
// belongs to one opening: a report from an earlier opening, or one that
// arrives after the player has left, never touches the buttons or moves the game on.
#include <functional>
#include <memory>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIPage.h"
#include "framework/tween/Tween.h"
#include "game/powerups/PURewards.h"

namespace pinfall {

class Button;
class Text;
class RectTransform;
class UICurrencyPanel;
class UIConfetti;
class LivesIndicator;
struct RewardAdCloseData;

class UIComplete : public UIPage {
public:
    static constexpr const char* COINS_CASE_NAME = "Coins";
    static constexpr int FLYING_COINS = 10;
    static constexpr int REWARD_MULTIPLIER = 3;

    RectTransform* safeAreaTransform = nullptr;
    UIFadeAnimation backgroundFade;
    UIScaleAnimation levelCompleteLabel;
    UIScaleAnimation rewardLabel;
    Text* rewardAmountText = nullptr;
    // The booster rewards of a first completion.
    PURewardPanel powerUpsRewardPanel;
    UIScaleAnimation coinsPanelScalable;
    UICurrencyPanel* coinsPanelUI = nullptr;
    // The celebration and the player's lives, as on the failed page.
    UIConfetti* confetti = nullptr;
    LivesIndicator* livesIndicator = nullptr;
    Button* multiplyRewardButton = nullptr;
    Button* homeButton = nullptr;
    Button* nextLevelButton = nullptr;
    UIFadeAnimation multiplyRewardButtonFade;
    UIScaleAnimation homeButtonScaleAnimation;
    UIScaleAnimation nextLevelButtonScaleAnimation;

    UIComplete();
    ~UIComplete() override;

    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    // Pops the label in and writes "+N" at once, or counts it up from "+0" over `duration` seconds;
    // onComplted runs when the text shows the full amount.
    void ShowRewardLabel(float rewardAmounts, bool immediately, float duration,
                         std::function<void()> onComplted = {});

    void MultiplyRewardButton();
    void NextLevelButton();
    void HomeButton();

    int coinsHash() const { return coinsHash_; }
    int currentReward() const { return currentReward_; }

private:
    void SettleReward(int opening);
    // Coins credited earlier have landed on the panel: it shows them now.
    void ShowLanded(int opening, int coins);
    void OnCoinsLanded(int opening);
    void OnTripledCoinsLanded(int opening);
    void OnRewardAdClosed(int opening, const RewardAdCloseData& data);
    void OnRewardAdLoadFailed(int opening);
    // Still the opening that started the work, and the player has not left the page.
    bool IsCurrent(int opening) const;
    void PopInWayOnButtons();
    void SetWayOnButtonsInteractable(bool on);
    RectTransform* RewardLabelRect() const;
    RectTransform* CoinsPanelRect() const;

    int coinsHash_ = 0;
    int currentReward_ = 0;
    int opening_ = 0;
    bool adPending_ = false;
    bool baseLanded_ = false;
    bool tripledInFlight_ = false;
    bool leaving_ = false;
    // Coins credited but still on their way to the panel, which leaves them out until they land.
    int coinsInFlight_ = 0;
    bool creditingAhead_ = false;
    TweenCase countCase_;
    TweenCase pushCase_;
    int coinsSubscription_ = 0;
    // Lets a report that arrives after the page is gone find out and do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the page (inactive canvas, registered by the page controller's Init) under the page
// controller's object.
UIComplete* BuildUIComplete(GameObject* uiControllerObject);

}  // namespace pinfall
