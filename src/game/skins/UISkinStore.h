#pragma once
// The skin store page: the selected skin drawn large at the top, and a panel sliding up from below
// with one tab per catalogue tab, a grid of product cells in two rows that scrolls sideways when a
// tab has more than six products, and the coins-for-a-video button. Cells show the skin itself, its
// price (coins, or videos watched of the videos needed), a lock while locked and an outline when
// selected; a dummy shows "coming soon". Layout in canvas units of the 1080×1920 reference;
// durations in seconds of game time.
//
// A tap on an owned skin selects it. A tap on a locked one only previews it: the large board shows
// it, and the price button under it says what it costs ("BUY 300" with a coin, "WATCH 1/3" with the
// video icon, "GET FREE"); a second, deliberate press on that button buys it (or plays the video),
// and a bought skin is selected. The preview ends when the page opens again or the skin is bought.
//
// Built by BuildUISkinStore under the page controller's object; the store controller builds the tab
// buttons (InitTabs) and redraws the page when something changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIPage.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class Button;
class GridLayoutGroup;
class Image;
class Pool;
class RectTransform;
class ScrollView;
class SkinPreview;
class SkinStoreController;
class SkinStoreProductContainer;
class TabData;
class Text;
class UICurrencyPanel;

class UISkinStoreTab : public Component {
public:
    Button* button = nullptr;
    Text* text = nullptr;
    Image* enabledMask = nullptr;
    Image* disabledMask = nullptr;
    Image* backImage = nullptr;
    const TabData* Data = nullptr;
    bool IsSelected = false;
    std::function<void(const TabData*)> onTabSelected;

    void Init(const TabData* data, std::function<void(const TabData*)> onSelected);
    void SetSelectedStatus(bool selected);
};

class UISkinItem : public Component {
public:
    Button* button = nullptr;
    SkinPreview* productImage = nullptr;
    Image* productMaskImage = nullptr;
    Image* costOutline = nullptr;
    Image* costBackground = nullptr;
    Image* currencyImage = nullptr;  // the coin
    Image* adsImage = nullptr;       // the store's video icon
    Text* costText = nullptr;
    Image* selectionOutlineImage = nullptr;
    GameObject* selectedBadge = nullptr;
    GameObject* lockedCover = nullptr;
    GameObject* dummyCover = nullptr;
    Color inGamePurchaseTypeBackColor = Color::FromHex("#F8A928");
    Color rewardedPurchaseTypeBackColor = Color::FromHex("#9B5DE5");
    Color availableCostColor = Color::White();
    Color notAvailableCostColor = Color::FromHex("#9E1B1F");

    SkinStoreController* Controller = nullptr;
    SkinStoreProductContainer* Data = nullptr;
    bool IsSelected = false;

    void Init(SkinStoreController* controller, SkinStoreProductContainer* data, bool selected);
    void UpdatePriceText();
    void SetSelectedStatus(bool selected);
    void OnButtonClicked();
    // What the price reads (tests): "" when no price is shown.
    std::string PriceShown() const;
    bool PriceVisible() const;

protected:
    void Awake() override;

private:
    int listener_ = 0;
};

class UISkinItemsGrid : public Component {
public:
    GridLayoutGroup* gridLayourGroup = nullptr;
    std::vector<UISkinItem*> storeItemsList;
    Pool* storeItemPool = nullptr;

    const std::vector<UISkinItem*>& StoreItemsList() const { return storeItemsList; }
    void Init(SkinStoreController* controller, std::vector<SkinStoreProductContainer>& products,
              const std::string& selectedProductId);
    void ReturnAll();
};

class UISkinStore : public UIPage {
public:
    static constexpr float PANEL_BOTTOM_OFFSET_Y = -2000;
    static constexpr const char* STORE_ITEM_POOL_NAME = "StoreItem";
    static constexpr int FLYING_COINS = 20;
    // Products a page shows without scrolling.
    static constexpr int VISIBLE_PRODUCTS = 6;

    std::function<GameObject*(GameObject*)> tabTemplate;
    RectTransform* tabContainer = nullptr;
    RectTransform* storeAnimatedPanelRect = nullptr;
    Image* storePanelBackground = nullptr;
    ScrollView* productsScroll = nullptr;
    RectTransform* scrollbarHorizontal = nullptr;
    RectTransform* scrollbarHandle = nullptr;
    Image* scrollFadeImage = nullptr;
    UISkinItemsGrid* storeGrid = nullptr;
    std::function<GameObject*(GameObject*)> storeItemTemplate;
    UIFadeAnimation previewCanvasGroup;
    Image* backgroundImage = nullptr;
    SkinPreview* previewImage = nullptr;
    Text* previewName = nullptr;
    Button* closeButton = nullptr;
    UICurrencyPanel* currencyPanel = nullptr;
    UIFadeAnimation currencyPanelFade;
    Button* buyButton = nullptr;
    Text* buyButtonText = nullptr;
    Image* buyButtonCoin = nullptr;
    Image* buyButtonVideo = nullptr;
    RectTransform* previewNamePill = nullptr;
    Button* coinsForAdsButton = nullptr;
    Text* coinsForAdsText = nullptr;
    Image* coinsForAdsCurrencyImage = nullptr;
    RectTransform* safeAreaRectTransform = nullptr;
    std::vector<UISkinStoreTab*> tabs;

    SkinStoreProductContainer* SelectedProductContainer = nullptr;
    // The locked product the large board shows, waiting for the price button; none when the
    // selected skin is shown.
    SkinStoreProductContainer* PreviewedProductContainer = nullptr;
    std::vector<SkinStoreProductContainer*> currentPageProductContainers;
    std::vector<SkinStoreProductContainer*> lockedPageProductContainers;

    static UISkinStore* Instance() { return instance_; }
    static Pool* StoreItemPool() { return storeItemPool_.get(); }
    static float startedStorePanelRectPositionY;

    // Page operations.
    void Init() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    // One tab button per active tab (the store controller calls it from its Init).
    void InitTabs(SkinStoreController* controller);
    void InitStoreUI(bool resetScroll);
    void UpdateCurrentPage(bool redrawStorePage);
    void CloseButton();
    void GetCoinsForAdsButton();
    // A tap on a locked cell: show it large with its price button.
    void Preview(SkinStoreProductContainer* product);
    // The price button: buy the previewed product.
    void BuyPreviewedButton();
    // What the price button reads (tests): "" while it is hidden.
    std::string BuyButtonShown() const;

    bool IsScrollEnabled() const;
    int ScrollbarSteps() const { return scrollbarSteps_; }
    // Scroll steps of a page of n products.
    static int ScrollSteps(int products);

    ~UISkinStore() override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Teardown();
    void UpdateBuyButton();
    SkinStoreController* Controller() const;

    static UISkinStore* instance_;
    static std::unique_ptr<Pool> storeItemPool_;
    int scrollbarSteps_ = 1;
    int coinsCase_ = 0;
    int coinsSubscription_ = 0;
    int closeListener_ = 0;
    int adsListener_ = 0;
    int buyListener_ = 0;
    bool safeAreaRegistered_ = false;
    TweenCase panelCase_, closeCase_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the page under the page controller's object (before UIController::Init).
UISkinStore* BuildUISkinStore(GameObject* pagesParent);

}  // namespace pinfall
