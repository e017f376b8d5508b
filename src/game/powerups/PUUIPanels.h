#pragma once
// The two popups of the booster bar. The purchase panel sells a pack of one booster for coins or for
// a rewarded video watched to the end (the advert bridge's close report says so); not enough coins,
// a failed video or one closed early change nothing and leave it open. The unlock panel introduces
// the boosters reached on this level, one page each; closing its last page unlocks them in order.
// Both report to the page controller's popup registry while open, so the board takes no taps.
// Canvas units of the 1080×1920 reference; seconds of scaled game time.
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "framework/pages/UIController.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class Image;
class Text;
class RectTransform;
class UICurrencyPanel;
class PUSettings;
struct RewardAdCloseData;

class PUUIPurchasePanel : public Component, public IPopupWindow {
public:
    GameObject* powerUpPurchasePanel = nullptr;
    RectTransform* safeAreaTransform = nullptr;
    Image* powerUpPurchasePreview = nullptr;
    Text* powerUpPurchaseTitleText = nullptr;
    Text* powerUpPurchaseAmountText = nullptr;
    Text* powerUpPurchaseDescriptionText = nullptr;
    Text* powerUpPurchasePriceText = nullptr;
    Image* powerUpPurchaseIcon = nullptr;
    Button* smallCloseButton = nullptr;
    Button* bigCloseButton = nullptr;
    Button* BackButton() const override { return smallCloseButton; }
    Button* purchaseButton = nullptr;
    Button* purchaseRVButton = nullptr;
    UICurrencyPanel* currencyPanel = nullptr;
    RectTransform* card = nullptr;

    PUSettings* Settings() const { return settings_; }
    bool IsOpened() const override;

    void Init();
    void Show(PUSettings* settings);
    void PurchasePUButton();
    void PurchaseRVButton();
    void ClosePurchasePUPanel();

    ~PUUIPurchasePanel() override;

protected:
    void Awake() override;

private:
    void OnRewardAdClosed(const RewardAdCloseData& data);
    PUSettings* settings_ = nullptr;
    TweenCase showCase_;
    int coinsSubscription_ = 0;
    // Lets an advert report that arrives after the panel is gone find out and do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class PUUIUnlockPanel : public Component, public IPopupWindow {
public:
    GameObject* powerUpPanel = nullptr;
    Image* powerUpPurchasePreview = nullptr;
    Text* powerUpPurchaseTitleText = nullptr;
    Text* powerUpPurchaseDescriptionText = nullptr;
    Text* pageText = nullptr;  // "1/2" when there is more than one page
    Button* closeButton = nullptr;
    Button* BackButton() const override { return closeButton; }
    RectTransform* card = nullptr;

    const std::vector<PUSettings*>& UnlockedPowerUps() const { return unlockedPowerUps_; }
    int PageIndex() const { return pageIndex_; }
    bool IsOpened() const override;

    void Show(std::vector<PUSettings*> unlockedPowerUps);
    void PreparePage(int index);
    void ClosePanel();

    ~PUUIUnlockPanel() override;

protected:
    void Awake() override;

private:
    std::vector<PUSettings*> unlockedPowerUps_;
    int pageIndex_ = 0;
    TweenCase previewCase_;
    TweenCase showCase_;
};

// The booster's name on the panels, in the current language.
std::string PUName(const PUSettings& settings);

PUUIPurchasePanel* BuildPurchasePanel(GameObject* pageRoot);
PUUIUnlockPanel* BuildUnlockPanel(GameObject* pageRoot);

}  // namespace pinfall
