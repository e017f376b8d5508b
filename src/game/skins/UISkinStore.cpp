/*
 * Draws the skin store page and turns taps into calls on the SkinStoreController, which holds the
 * selected tab, the products and the purchase logic. BuildUISkinStore puts the widgets together,
 * Init attaches listeners, the coin subscription and the cell pool, and InitTabs makes the tab
 * buttons from the catalogue. InitStoreUI is the full redraw: it hands back the old cells, picks
 * the skin to preview and fills the grid, while UpdateCurrentPage refreshes prices, selection
 * marks and the scrollbar on the cells already there. Tapping an unlocked cell selects it, and
 * tapping a locked one only previews it and brings up the price button. Cells, tabs and page hold
 * raw pointers into the controller's data, so that data must stay in place while the page uses it.
 */
#include "game/skins/UISkinStore.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/pool/Pool.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyFly.h"
#include "framework/ui/UICurrencyPanel.h"
#include "framework/ui/UIStyle.h"
#include "game/skins/PlanksSkinData.h"
#include "game/skins/SkinPreview.h"
#include "game/skins/SkinStoreController.h"
#include "publisher/AdSDK.h"

namespace pinfall {

// Awake sets it, and OnDestroy or the destructor clears it only if it still points at the page
// going away, so a newer page is not lost.
UISkinStore* UISkinStore::instance_ = nullptr;
// Static, yet tied to the current instance: Teardown destroys it only for the page that instance_
// names. The grid reaches it by name through Pool::Find, not through this pointer.
std::unique_ptr<Pool> UISkinStore::storeItemPool_;
// The panel's resting height, read once in Init and used by both animations as their reference. It
// must be read before an animation has moved the panel.
float UISkinStore::startedStorePanelRectPositionY = 0;

namespace {

// Three columns take 3 * 300 + 2 * 26 = 952 units, which fits the viewport's 1004 with room for
// the margins. A change to the cell size or spacing has to be checked against kViewportSize, from
// which the fade and the scrollbar are also placed.
constexpr Vec2 kCellSize{300, 300};
constexpr Vec2 kCellSpacing{26, 24};
constexpr float kGridMargin = 14;
constexpr Vec2 kViewportSize{1004, 646};
const Color kSelectedOutline = Color::FromHex("#5CC85A");

// Gives null for a null container, for one without skin data and for skin data of another type,
// since dynamic_cast of a null pointer is null. The result is borrowed from the shared pointer
// inside the skin record, so it must not outlive that. Mind the two types, PlankSkinData and
// PlanksSkinData, which differ by one letter.
const PlanksSkinData* BoardSkinOf(const SkinStoreProductContainer* c) {
    auto* skin = c ? dynamic_cast<const PlankSkinData*>(c->SkinData) : nullptr;
    return skin ? skin->planksSkinData.get() : nullptr;
}

// Stretches a plain image over its parent. It takes no taps by default, so that a decorative layer
// does not block what lies under it; callers that need a tap or drag surface set raycastTarget
// again.
Image* Fill(GameObject* parent, const char* name, Color color, float radius = 0) {
    using namespace ui_style;
    RectTransform* rt = CreateUIObject(name, parent);
    rt->Stretch();
    auto* image = rt->gameObject()->AddComponent<Image>();
    if (radius > 0) image->SetRounded(radius);
    image->SetColor(color);
    image->raycastTarget = false;
    return image;
}

// A padlock: a ring for the shackle over a rounded body.
void Padlock(GameObject* parent, float size) {
    using namespace ui_style;
    RectTransform* root = CreateUIObject("Padlock", parent);
    root->SetSize({size, size});
    // Every measure is a share of size, so the padlock scales as a whole. The ring's centre sits
    // at 0.16 of the size and the body's top edge at -0.16 + 0.29 = 0.13, so the body covers most
    // of the ring's lower half and leaves the upper arc as the shackle.
    Image* shackle =
        MakeMeshImage(root->gameObject(), "Shackle", {size * 0.62f, size * 0.7f},
                      std::make_shared<const Mesh>(shapes::Ring(size * 0.28f, size * 0.17f, 28)));
    shackle->rectTransform()->SetAnchoredPosition({0, size * 0.16f});
    Image* body = MakeImage(root->gameObject(), "Body", {size * 0.8f, size * 0.58f}, Color::White(),
                            ImageShape::RoundedRect, size * 0.12f);
    body->rectTransform()->SetAnchoredPosition({0, -size * 0.16f});
    body->raycastTarget = false;
    Image* key = MakeImage(body->gameObject(), "Keyhole", {size * 0.13f, size * 0.22f},
                           Color::FromHex("#39424F"), ImageShape::RoundedRect, size * 0.06f);
    key->raycastTarget = false;
}

// The store's video icon: a play triangle on a rounded screen.
Image* VideoIcon(GameObject* parent, float size) {
    using namespace ui_style;
    Image* screen = MakeImage(parent, "Video Icon", {size, size * 0.74f}, Color::White(),
                              ImageShape::RoundedRect, size * 0.16f);
    screen->raycastTarget = false;
    // The triangle runs from -0.13 to 0.2 of the size rather than evenly about zero. Its centre of
    // area then lies at (-0.13 - 0.13 + 0.2) / 3 = -0.02, close to the middle of the screen shape,
    // so it looks centred.
    MakeMeshImage(screen->gameObject(), "Play", {size * 0.4f, size * 0.4f},
                  std::make_shared<const Mesh>(shapes::Polygon(
                      {{-size * 0.13f, -size * 0.18f}, {size * 0.2f, 0}, {-size * 0.13f, size * 0.18f}})),
                  kPurple);
    return screen;
}

// A rectangle fading from clear on the left to opaque on the right (tinted by the image colour).
MeshPtr FadeMesh(Vec2 size) {
    Mesh m;
    const float w = size.x * 0.5f, h = size.y * 0.5f;
    m.positions = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    // The colours follow the order of the positions: corners 0 and 3 are the left edge with alpha
    // 0, corners 1 and 2 the right edge with alpha 1. Reordering one list without the other would
    // turn the fade round.
    m.colors = {Color(1, 1, 1, 0), Color::White(), Color::White(), Color(1, 1, 1, 0)};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

// ---------------------------------------------------------------- tab

void UISkinStoreTab::Init(const TabData* data, std::function<void(const TabData*)> onSelected) {
    Data = data;
    onTabSelected = std::move(onSelected);
    if (text && data) text->SetLocalized(data->name);
    // The listener is added just once, even if Init runs again on the same tab. It reads Data and
    // onTabSelected at the time of the tap, so a later Init takes effect without a new listener.
    if (button && button->onClick.size() == 0)
        button->AddListener([this] {
            AudioService::PlayButtonClick();
            if (onTabSelected) onTabSelected(Data);
        });
    SetSelectedStatus(false);
}

// The selected tab's button is switched off, so tapping the open tab does not select it again.
// BuildTab gives the button a white disabled tint to keep that tab from looking greyed out.
void UISkinStoreTab::SetSelectedStatus(bool selected) {
    IsSelected = selected;
    if (enabledMask) enabledMask->gameObject()->SetActive(selected);
    if (disabledMask) disabledMask->gameObject()->SetActive(!selected);
    if (backImage && Data) backImage->SetColor(selected ? Data->tabActiveColor : Data->tabDisabledColor);
    if (text) {
        text->SetColor(selected ? Color::White() : Color::FromHex("#6E6253"));
        text->shadow = selected;
    }
    if (button) button->SetInteractable(!selected);
}

// ---------------------------------------------------------------- cell

void UISkinItem::Awake() {
    // Cells come from a pool and are filled again and again, so the listener is tied to the cell
    // and not to a product. OnButtonClicked looks up whatever Data the last Init stored; listener_
    // guards against a second registration, which would handle each tap twice.
    if (button && listener_ == 0) listener_ = button->AddListener([this] { OnButtonClicked(); });
}

// Sets each part of the cell on or off explicitly, because a pooled cell still carries the state
// of the product it showed before. data must be non-null and stay at its address while the cell
// shows it, since the cell keeps the pointer and reads it on taps and price updates.
void UISkinItem::Init(SkinStoreController* controller, SkinStoreProductContainer* data, bool selected) {
    Controller = controller;
    Data = data;
    const SkinStoreProductData& product = *data->ProductData;
    gameObject()->SetName("Skin " + product.uniqueId);  // a name to tap by
    const bool dummy = product.isDummy;
    const bool unlocked = data->IsUnlocked();
    if (productImage) {
        productImage->gameObject()->SetActive(!dummy);
        productImage->Show(dummy ? nullptr : BoardSkinOf(data));
    }
    if (dummyCover) dummyCover->SetActive(dummy);
    if (lockedCover) lockedCover->SetActive(!dummy && !unlocked);
    // A price shows only on a real product that is still locked. Of the two icons at most one is
    // on: the coin for a coin price above zero, the video icon for a video product. A free product
    // shows neither, just the text.
    const bool priced = !dummy && !unlocked;
    if (costBackground) {
        costBackground->gameObject()->SetActive(priced);
        costBackground->SetColor(product.purchaseType == PurchaseType::RewardedVideo
                                     ? rewardedPurchaseTypeBackColor
                                     : inGamePurchaseTypeBackColor);
    }
    if (currencyImage)
        currencyImage->gameObject()->SetActive(
            priced && product.purchaseType == PurchaseType::InGameCurrency && product.cost > 0);
    if (adsImage)
        adsImage->gameObject()->SetActive(priced && product.purchaseType == PurchaseType::RewardedVideo);
    if (productMaskImage && Controller && Controller->SelectedTabData)
        productMaskImage->SetColor(Controller->SelectedTabData->productBackgroundColor);
    // Both calls read Data, so they come after it is stored. UpdateCurrentPage calls the same two
    // on live cells, which is why the price and the selection are not written out here.
    UpdatePriceText();
    SetSelectedStatus(selected);
}

void UISkinItem::UpdatePriceText() {
    if (!costText || !Data) return;
    const SkinStoreProductData& product = *Data->ProductData;
    // For a video product, cost is a count of videos: with 2 watched and a cost of 5 the text is
    // "2/5". The coin balance has no bearing on it, so the colour stays the available one and the
    // method returns before the balance check.
    if (product.purchaseType == PurchaseType::RewardedVideo) {
        costText->SetText(fmt::format("{}/{}", product.RewardedVideoWatchedAmount(), product.cost));
        costText->SetColor(availableCostColor);
        return;
    }
    if (product.cost == 0) {
        costText->SetLocalized("skinstore.free");
    } else {
        costText->SetText(UICurrencyPanel::FormatAmount(product.cost));
    }
    costText->SetColor(CurrencyStore::HasEnough(product.currency, product.cost) ? availableCostColor
                                                                                : notAvailableCostColor);
}

// The flag is stored even when the cell has no product yet, but the visuals need Data to tell a
// dummy apart. A dummy can never be pressed, and the selected cell cannot be pressed again until
// another one is selected.
void UISkinItem::SetSelectedStatus(bool selected) {
    IsSelected = selected;
    if (!Data) return;
    const SkinStoreProductData& product = *Data->ProductData;
    // Every skin can be looked at, affordable or not; only the price button buys.
    if (button) button->SetInteractable(!product.isDummy && !selected);
    if (selectionOutlineImage) selectionOutlineImage->gameObject()->SetActive(selected);
    if (selectedBadge) selectedBadge->SetActive(selected);
}

void UISkinItem::OnButtonClicked() {
    if (!Controller || !Data) return;
    AudioService::PlayButtonClick();
    Tween::PushScale(transform(), {1.06f, 1.06f, 1}, {1, 1, 1}, 0.08f, 0.12f, Ease::QuadOut, Ease::QuadIn);
    if (Data->IsUnlocked()) {
        // The preview is dropped before the selection. InitStoreUI prefers a previewed locked skin
        // over the selected one, so one left here would keep covering the skin the player has just
        // picked.
        if (UISkinStore* store = UISkinStore::Instance()) store->PreviewedProductContainer = nullptr;
        Controller->SelectProduct(Data);
    } else if (UISkinStore* store = UISkinStore::Instance()) {
        store->Preview(Data);
    }
}

bool UISkinItem::PriceVisible() const {
    // Looks at the badge's own active flag, not at its parents, so the answer does not depend on
    // whether the page itself is showing.
    return costBackground && costBackground->gameObject()->activeSelf();
}

std::string UISkinItem::PriceShown() const {
    return PriceVisible() && costText ? costText->text() : std::string();
}

// ---------------------------------------------------------------- grid

void UISkinItemsGrid::ReturnAll() {
    for (UISkinItem* item : storeItemsList) item->gameObject()->SetActive(false);
    storeItemsList.clear();
}

void UISkinItemsGrid::Init(SkinStoreController* controller, std::vector<SkinStoreProductContainer>& products,
                           const std::string& selectedProductId) {
    // Looked up on each fill, so the grid does not hold on to a pool that Teardown has destroyed.
    // Without a pool the grid is left empty and its width unchanged.
    storeItemPool = Pool::Find(UISkinStore::STORE_ITEM_POOL_NAME);
    storeItemsList.clear();
    if (!storeItemPool) return;
    int n = 0;
    // Taken by reference, because each cell keeps &container. A copy here would leave the cells
    // pointing at a dead loop variable, and adding to the products vector later could move its
    // elements from under them.
    for (auto& container : products) {
        auto* item = storeItemPool->GetPooledComponent<UISkinItem>();
        if (!item) continue;
        Transform* t = item->transform();
        // Last in sibling order, so the layout keeps the catalogue order.
        item->gameObject()->SetParent(gameObject());
        // A reused cell may have been left part way through the scale tween that OnButtonClicked
        // starts, so its scale, position and rotation are put back to neutral.
        t->SetLocalScale({1, 1, 1});
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalEulerAngles({0, 0, 0});
        item->Init(controller, &container, container.ProductData->uniqueId == selectedProductId);
        storeItemsList.push_back(item);
        ++n;
    }
    if (!gridLayourGroup) return;
    const int rows = std::max(1, gridLayourGroup->constraintCount);
    // With the two rows BuildUISkinStore sets, 7 products give 7 / 2 + 1 = 4 columns and 6 give 3.
    // The content is then 4 * 300 + 3 * 26 = 1278 units wide plus the side paddings. The max keeps
    // the gap count from going negative when there are no products.
    const int columns = n / rows + (n % 2 != 0 ? 1 : 0);
    const float width = gridLayourGroup->cellSize.x * static_cast<float>(columns) +
                        gridLayourGroup->padding.left +
                        gridLayourGroup->spacing.x * static_cast<float>(std::max(0, columns - 1)) +
                        gridLayourGroup->padding.right;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    rt->SetWidth(width);
}

// ---------------------------------------------------------------- page

UISkinStore::~UISkinStore() {
    // Runs before instance_ is cleared, because Teardown compares instance_ with this to decide
    // whether the cell pool is its to destroy. The same order holds in OnDestroy.
    Teardown();
    if (instance_ == this) instance_ = nullptr;
}

void UISkinStore::Awake() {
    UIPage::Awake();
    instance_ = this;
}

void UISkinStore::OnDestroy() {
    Teardown();
    if (instance_ == this) instance_ = nullptr;
}

// Reached from both OnDestroy and the destructor, so it has to bear running twice. Setting *alive_
// to false makes tween and advert callbacks that arrive later return before they touch the page.
// The coin subscription captures this without such a check, so it must be removed here.
void UISkinStore::Teardown() {
    *alive_ = false;
    CurrencyStore::Changed().Remove(coinsSubscription_);
    coinsSubscription_ = 0;
    if (safeAreaRegistered_ && safeAreaRectTransform) SafeArea::Unregister(safeAreaRectTransform);
    safeAreaRegistered_ = false;
    if (instance_ == this) storeItemPool_.reset();
}

SkinStoreController* UISkinStore::Controller() const {
    return SkinStoreController::Instance();
}

// Counts the positions the handle is sized for. With four products past the visible count and n
// even, that is 4 / 2 + 1 = 3; an odd n adds one more for its half-filled column.
// UpdateCurrentPage divides the track width by the result.
int UISkinStore::ScrollSteps(int n) {
    const int extra = std::max(0, n - VISIBLE_PRODUCTS);
    return extra / 2 + (n % 2 != 0 ? 2 : 1);
}

bool UISkinStore::IsScrollEnabled() const {
    return productsScroll && productsScroll->scrollEnabled;
}

void UISkinStore::Init() {
    // Has to come before the first PlayShowAnimation, which moves the panel; a later reading could
    // record a height from the middle of an animation as the resting one.
    if (storeAnimatedPanelRect) startedStorePanelRectPositionY = storeAnimatedPanelRect->anchoredPosition().y;
    if (storeGrid && storeItemTemplate)
        storeItemPool_ =
            std::make_unique<Pool>(STORE_ITEM_POOL_NAME, storeItemTemplate, storeGrid->gameObject());
    SkinStoreController* controller = Controller();
    const int amount = controller ? controller->CoinsForAdsAmount() : 0;
    if (coinsForAdsText) coinsForAdsText->SetLocalized("skinstore.coinsforads", {std::to_string(amount)});
    const Currency* reward =
        CurrencyStore::GetCurrency(controller ? controller->CoinsForAdsCurrency() : CurrencyType::Coins);
    // The id of the flying-coin effect, hashed from the currency's name, with "Coins" as the
    // fallback. GetCoinsForAdsButton spawns with the same id, so the case has to be registered
    // before that button can be used.
    coinsCase_ = UICurrencyFly::Hash(reward ? reward->name : "Coins");
    UICurrencyFly::RegisterCase(coinsCase_, {ui_style::kCoin, ui_style::kCoinInner, "", 90});
    if (currencyPanel) {
        currencyPanel->SetAmount(CurrencyStore::Get(CurrencyType::Coins));
        UICurrencyPanel* panel = currencyPanel;
        // A zero id means not subscribed. The check, like those on the button listeners and the
        // safe area below, lets Init run again without registering twice.
        if (coinsSubscription_ == 0)
            coinsSubscription_ =
                CurrencyStore::Changed().Add([this, panel](CurrencyType type, int amount, int difference) {
                    if (type != CurrencyType::Coins) return;
                    panel->OnCurrencyChanged(amount, difference);
                    // Prices turn affordable or not as the balance moves.
                    if (IsPageDisplayed()) UpdateCurrentPage(true);
                });
    }
    if (closeButton && closeListener_ == 0)
        closeListener_ = closeButton->AddListener([this] { CloseButton(); });
    if (coinsForAdsButton && adsListener_ == 0)
        adsListener_ = coinsForAdsButton->AddListener([this] { GetCoinsForAdsButton(); });
    if (buyButton && buyListener_ == 0)
        buyListener_ = buyButton->AddListener([this] { BuyPreviewedButton(); });
    if (safeAreaRectTransform && !safeAreaRegistered_) {
        SafeArea::Register(safeAreaRectTransform);
        safeAreaRegistered_ = true;
    }
}

void UISkinStore::InitTabs(SkinStoreController* controller) {
    // Old tab buttons are destroyed before the early return, so a call without a controller or a
    // database leaves an empty row and no stale tabs.
    for (UISkinStoreTab* tab : tabs) GameObject::Destroy(tab->gameObject());
    tabs.clear();
    if (!controller || !controller->Database() || !tabContainer || !tabTemplate) return;
    for (const TabData& data : controller->Database()->tabs) {
        if (!data.isActive) continue;
        GameObject* o = tabTemplate(tabContainer->gameObject());
        auto* tab = o ? o->GetComponent<UISkinStoreTab>() : nullptr;
        if (!tab) continue;
        // The tab keeps the address of the catalogue entry, and InitStoreUI compares by that
        // address. The loop must therefore go by reference, and the database's tabs vector must
        // not be resized while these buttons exist. The callback also holds the raw controller,
        // which has to outlive them.
        tab->Init(&data, [controller](const TabData* t) { controller->OnTabClicked(t); });
        tabs.push_back(tab);
    }
}

// The order matters: old cells are returned first, then the selection is read, since the preview,
// the grid and UpdateCurrentPage all use SelectedProductContainer. Nothing changes when there is
// no controller or no tab is selected.
void UISkinStore::InitStoreUI(bool resetScroll) {
    SkinStoreController* controller = Controller();
    if (!controller || !controller->SelectedTabData) return;
    if (storeGrid) storeGrid->ReturnAll();
    SelectedProductContainer = controller->GetSelectedProductContainer();
    const TabData& tab = *controller->SelectedTabData;
    // Only the 2D preview is drawn; a tab asking for the 3D one shows the 2D picture as well. The
    // preview shows the skin in use even while another tab is open.
    if (PreviewedProductContainer && PreviewedProductContainer->IsUnlocked())
        PreviewedProductContainer = nullptr;
    SkinStoreProductContainer* shown =
        PreviewedProductContainer ? PreviewedProductContainer : SelectedProductContainer;
    // Picks what to show in three steps: the previewed product, then the selected one of
    // GetSelectedProductContainer, then the first product on any tab whose skin record says it is
    // selected. The search changes nothing once shown is set.
    for (const TabData* t : controller->ProductTabs())
        for (auto& c : controller->GetProducts(t))
            if (!shown && c.SkinData && c.SkinData->IsSelected()) shown = &c;
    if (previewImage) previewImage->Show(BoardSkinOf(shown));
    if (previewName) {
        if (shown) {
            previewName->SetLocalized(shown->ProductData->name);
        } else {
            previewName->SetText("");
        }
    }
    if (backgroundImage) {
        backgroundImage->SetColor(tab.backgroundColor);
        backgroundImage->texture = tab.backgroundImage;
    }
    if (storeGrid)
        storeGrid->Init(
            controller, controller->GetProducts(&tab),
            SelectedProductContainer ? SelectedProductContainer->ProductData->uniqueId : std::string());
    if (resetScroll && productsScroll) {
        productsScroll->StopMovement();
        productsScroll->SetNormalizedPosition({0, 0});
    }
    UpdateCurrentPage(true);
    // Matches tabs by address, not by id, so SelectedTabData must point into the same tabs vector
    // that InitTabs walked.
    for (UISkinStoreTab* t : tabs) t->SetSelectedStatus(t->Data == &tab);
}

// Changes the large picture, the name and the price button, but neither the selection nor the
// cells' outlines. Dummies and unlocked products are turned away, so what this method stores is a
// locked, real product.
void UISkinStore::Preview(SkinStoreProductContainer* product) {
    if (!product || product->ProductData->isDummy || product->IsUnlocked()) return;
    PreviewedProductContainer = product;
    if (previewImage) previewImage->Show(BoardSkinOf(product));
    if (previewName) previewName->SetLocalized(product->ProductData->name);
    UpdateBuyButton();
}

void UISkinStore::BuyPreviewedButton() {
    SkinStoreController* controller = Controller();
    // What is bought is the product on preview, not the selected one. The pointer is copied first
    // because a redraw during the purchase may clear the member once the product is unlocked.
    SkinStoreProductContainer* product = PreviewedProductContainer;
    if (!controller || !product || !IsPageDisplayed()) return;
    AudioService::PlayButtonClick();
    // A coin product is bought now (or not, short of coins); a video product counts its video when
    // the advert reports it watched. Either way the controller redraws the page.
    controller->BuyProduct(product, /*select=*/true, /*free=*/false);
}

std::string UISkinStore::BuyButtonShown() const {
    return buyButton && buyButton->gameObject()->activeSelf() && buyButtonText ? buyButtonText->text() : "";
}

void UISkinStore::UpdateBuyButton() {
    SkinStoreProductContainer* product = PreviewedProductContainer;
    const bool shown = product && !product->IsUnlocked();
    if (buyButton) buyButton->gameObject()->SetActive(shown);
    // The name moves aside for the price button.
    if (previewNamePill) previewNamePill->SetAnchoredPosition({shown ? -215.0f : 0.0f, -250});
    if (!shown) return;
    const SkinStoreProductData& data = *product->ProductData;
    const bool video = data.purchaseType == PurchaseType::RewardedVideo;
    // Zero means free for coin products only. For a video product, cost is the number of videos,
    // so it is kept out of this case.
    const bool free = !video && data.cost == 0;
    if (buyButtonText) {
        if (video) {
            buyButtonText->SetLocalized("skinstore.watch", {std::to_string(data.RewardedVideoWatchedAmount()),
                                                            std::to_string(data.cost)});
        } else if (free) {
            buyButtonText->SetLocalized("skinstore.getfree");
        } else {
            buyButtonText->SetLocalized("skinstore.buy", {UICurrencyPanel::FormatAmount(data.cost)});
        }
    }
    if (buyButtonCoin) buyButtonCoin->gameObject()->SetActive(!video && !free);
    if (buyButtonVideo) buyButtonVideo->gameObject()->SetActive(video);
    // A video product can always be pressed, since its cost is not an amount of money and
    // comparing it with the balance would mean nothing. A free product passes through HasEnough
    // with a cost of 0.
    if (buyButton) buyButton->SetInteractable(video || CurrencyStore::HasEnough(data.currency, data.cost));
}

// The light refresh: it changes the cells in place and does not take new ones from the pool, so it
// can run on each coin change. The page lists and the scroll state are rebuilt in any case;
// redrawStorePage decides only whether the cells are touched.
void UISkinStore::UpdateCurrentPage(bool redrawStorePage) {
    SkinStoreController* controller = Controller();
    if (!controller || !controller->SelectedTabData) return;
    const TabData& tab = *controller->SelectedTabData;
    currentPageProductContainers.clear();
    lockedPageProductContainers.clear();
    for (auto& c : controller->GetProducts(&tab)) {
        currentPageProductContainers.push_back(&c);
        // Dummies count towards the page, and so towards its scrolling, but not towards the locked
        // products, because they cannot be bought.
        if (!c.IsUnlocked() && !c.ProductData->isDummy) lockedPageProductContainers.push_back(&c);
    }
    if (redrawStorePage && storeGrid) {
        const std::string selected =
            SelectedProductContainer ? SelectedProductContainer->ProductData->uniqueId : "";
        for (UISkinItem* item : storeGrid->storeItemsList) {
            item->UpdatePriceText();
            item->SetSelectedStatus(item->Data && item->Data->ProductData->uniqueId == selected);
        }
    }
    if (storePanelBackground) storePanelBackground->SetColor(tab.panelColor);
    if (scrollFadeImage) scrollFadeImage->SetColor(tab.panelColor.WithAlpha(0.85f));
    const int n = static_cast<int>(currentPageProductContainers.size());
    const bool scrolls = n > VISIBLE_PRODUCTS;
    if (productsScroll) productsScroll->scrollEnabled = scrolls;
    if (scrollbarHorizontal) scrollbarHorizontal->gameObject()->SetActive(scrolls);
    if (scrollFadeImage) scrollFadeImage->gameObject()->SetActive(scrolls);
    scrollbarSteps_ = ScrollSteps(n);
    // With the 520 wide track and 4 steps the handle is 520 / 4 = 130 wide. The max keeps the
    // division away from zero.
    if (scrollbarHandle && scrollbarHorizontal)
        scrollbarHandle->SetWidth(scrollbarHorizontal->size().x /
                                  static_cast<float>(std::max(1, scrollbarSteps_)));
    UpdateBuyButton();
}

void UISkinStore::Update() {
    // The scrollbar's handle follows the scroll position while the page and its scrollbar show.
    if ((!IsPageDisplayed() && !IsClosing()) || !scrollbarHandle || !scrollbarHorizontal || !productsScroll ||
        !scrollbarHorizontal->gameObject()->activeInHierarchy())
        return;
    const float track = scrollbarHorizontal->size().x, handle = scrollbarHandle->size().x;
    const float t = std::clamp(productsScroll->normalizedPosition().x, 0.0f, 1.0f);
    // The handle's centre travels from one end of the track to the other without overhanging. With
    // a track of 520 and a handle of 130, t = 0 gives -260 + 65 = -195 and t = 1 gives -195 + 390
    // = 195. The clamp above keeps it inside when the content is dragged past its ends.
    scrollbarHandle->SetAnchoredPosition({-track * 0.5f + handle * 0.5f + (track - handle) * t, 0});
}

void UISkinStore::PlayShowAnimation() {
    // Cleared before InitStoreUI, so each opening starts from the skin in use and not from one
    // looked at during the last visit.
    PreviewedProductContainer = nullptr;
    previewCanvasGroup.Hide(0, 0, true);
    previewCanvasGroup.Show(0.3f);
    InitStoreUI(true);
    if (storeAnimatedPanelRect) {
        const float rest = startedStorePanelRectPositionY;
        const float x = storeAnimatedPanelRect->anchoredPosition().x;
        storeAnimatedPanelRect->SetAnchoredPosition({x, PANEL_BOTTOM_OFFSET_Y});
        std::weak_ptr<bool> alive = alive_;
        panelCase_.Kill();
        // The panel rises 100 units past its resting height in 0.4 seconds and settles back in
        // 0.2. panelCase_ holds whichever stage is running, so the Kill above stops the chain at
        // either point. ReportOpened waits for the second stage, or comes at once when there is no
        // panel.
        panelCase_ = Tween::DoAnchoredPosition(storeAnimatedPanelRect, {x, rest + 100}, 0.4f)
                         .SetEasing(Ease::SineInOut)
                         .OnComplete([this, alive, x, rest] {
                             if (auto a = alive.lock(); !a || !*a) return;
                             panelCase_ = Tween::DoAnchoredPosition(storeAnimatedPanelRect, {x, rest}, 0.2f)
                                              .SetEasing(Ease::SineInOut)
                                              .OnComplete([this, alive] {
                                                  if (auto b = alive.lock(); b && *b) ReportOpened();
                                              });
                         });
    } else {
        ReportOpened();
    }
    if (closeButton) {
        closeCase_.Kill();
        closeButton->transform()->SetLocalScale({0, 0, 1});
        closeCase_ = Tween::DoScale(closeButton->transform(), Vec3{1, 1, 1}, 0.3f).SetEasing(Ease::SineOut);
    }
    if (coinsForAdsButton) {
        coinsForAdsButton->gameObject()->SetActive(AdsManager::IsRewardedVideoEnabled());
        // Puts the button back in use on each opening, whatever state the last visit left it in,
        // for instance with an advert still unanswered.
        coinsForAdsButton->SetInteractable(true);
    }
    if (coinsForAdsCurrencyImage) coinsForAdsCurrencyImage->SetColor(ui_style::kCoin);
    if (currencyPanel) currencyPanel->SetAmount(CurrencyStore::Get(CurrencyType::Coins));
    currencyPanelFade.Hide(0, 0, true);
    currencyPanelFade.Show(0.3f);
    AdsManager::HideBanner();
}

void UISkinStore::PlayHideAnimation() {
    if (closeButton) {
        closeCase_.Kill();
        closeCase_ = Tween::DoScale(closeButton->transform(), Vec3{0, 0, 1}, 0.3f).SetEasing(Ease::SineIn);
    }
    previewCanvasGroup.Hide(0.3f);
    currencyPanelFade.Hide(0.3f);
    if (!storeAnimatedPanelRect) {
        ReportClosed();
        return;
    }
    const float rest = startedStorePanelRectPositionY;
    const float x = storeAnimatedPanelRect->anchoredPosition().x;
    std::weak_ptr<bool> alive = alive_;
    panelCase_.Kill();
    // The opening in reverse: a short hop of 100 above the resting height, then down to the offset
    // the opening starts from. ReportClosed comes at the very end, so the page does not count as
    // closed while the panel is still moving.
    panelCase_ = Tween::DoAnchoredPosition(storeAnimatedPanelRect, {x, rest + 100}, 0.2f)
                     .SetEasing(Ease::SineInOut)
                     .OnComplete([this, alive, x] {
                         if (auto a = alive.lock(); !a || !*a) return;
                         panelCase_ = Tween::DoAnchoredPosition(storeAnimatedPanelRect,
                                                                {x, PANEL_BOTTOM_OFFSET_Y}, 0.4f)
                                          .SetEasing(Ease::SineInOut)
                                          .OnComplete([this, alive] {
                                              if (auto b = alive.lock(); b && *b) ReportClosed();
                                          });
                     });
}

void UISkinStore::CloseButton() {
    AudioService::PlayButtonClick();
    UIController::HidePage(this);
}

void UISkinStore::GetCoinsForAdsButton() {
    if (!coinsForAdsButton) return;
    AudioService::PlayButtonClick();
    // Locked until the request has an outcome, so a second tap cannot ask for another video
    // meanwhile. Each early way out below has to unlock it again, and so does the end of the coin
    // flight.
    coinsForAdsButton->SetInteractable(false);
    AdSDK* ads = AdSDK::Instance();
    // Off Android no video ever answers: the button comes back at once, as after a failed load.
    if (!ads || !Engine::Get().platform.isAndroid()) {
        coinsForAdsButton->SetInteractable(true);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The video pays while this page is open; a report after it has closed pays nothing.
    const bool asked = ads->ShowRewardAd(
        [] {}, [] {}, [](const std::string&) {},
        [this, alive](const RewardAdCloseData& data) {
            if (auto a = alive.lock(); !a || !*a) return;
            // A video that was closed before its end pays nothing and just gives the button back.
            if (!data.isEnded) {
                coinsForAdsButton->SetInteractable(true);
                return;
            }
            SkinStoreController* controller = Controller();
            const int amount = controller ? controller->CoinsForAdsAmount() : 0;
            const CurrencyType currency =
                controller ? controller->CoinsForAdsCurrency() : CurrencyType::Coins;
            RectTransform* from = coinsForAdsText ? coinsForAdsText->rectTransform() : nullptr;
            RectTransform* to = currencyPanel ? currencyPanel->iconRect() : nullptr;
            UICurrencyFly::Spawn(coinsCase_, from, to, FLYING_COINS, "", [this, alive, amount, currency] {
                // Paid before the page check on purpose: the video has been watched, so the coins
                // are due even if the page is destroyed while they fly. Only the redraw and the
                // button need a living page. The amount and currency are copied into the callback,
                // so paying does not touch the page.
                CurrencyStore::Add(currency, amount);
                if (auto b = alive.lock(); !b || !*b) return;
                UpdateCurrentPage(true);
                coinsForAdsButton->SetInteractable(true);
            });
        },
        AdSDK::WhileDisplayed(this));
    // When the advert is not taken on, the button is released here instead of waiting for a close
    // report.
    if (!asked) coinsForAdsButton->SetInteractable(true);
}

// ---------------------------------------------------------------- building

namespace {

GameObject* BuildTab(GameObject* parent) {
    using namespace ui_style;
    RectTransform* rt = CreateUIObject("Tab", parent);
    rt->SetSize({330, 104});
    GameObject* o = rt->gameObject();
    auto* tab = o->AddComponent<UISkinStoreTab>();
    tab->backImage = Fill(o, "Back", Color::White(), 40);
    // The back is the surface that receives taps for the button, so it needs the raycast that Fill
    // switches off.
    tab->backImage->raycastTarget = true;
    tab->enabledMask = MakeImage(o, "Active Mark", {120, 10}, Color::White(), ImageShape::RoundedRect, 5);
    tab->enabledMask->rectTransform()->SetAnchoredPosition({0, -36});
    tab->enabledMask->raycastTarget = false;
    tab->disabledMask = Fill(o, "Shade", Color(0, 0, 0, 0.05f), 40);
    tab->text = MakeText(o, "", 52, {320, 90});
    tab->text->rectTransform()->SetAnchoredPosition({0, 4});
    tab->button = o->AddComponent<Button>();
    tab->button->targetGraphic = tab->backImage;
    tab->button->disabledTint = Color::White();  // the selected tab is disabled and looks active
    return o;
}

GameObject* BuildCell(GameObject* parent) {
    using namespace ui_style;
    RectTransform* rt = CreateUIObject("Store Item", parent);
    rt->SetSize(kCellSize);
    GameObject* o = rt->gameObject();
    // Kept inactive while it is put together. The button is set last, and UISkinItem::Awake adds
    // its listener only if the button is already there, so Awake must not run on a half-built
    // cell.
    o->SetActive(false);
    auto* item = o->AddComponent<UISkinItem>();
    // Made before the back and 18 units larger in each direction, so a rim of 9 units shows round
    // the cell when it is selected.
    item->selectionOutlineImage =
        MakeImage(o, "Selection", kCellSize + Vec2{18, 18}, kSelectedOutline, ImageShape::RoundedRect, 46);
    item->selectionOutlineImage->raycastTarget = false;
    Image* shadow = MakeImage(o, "Shadow", kCellSize, Color(0, 0, 0, 0.12f), ImageShape::RoundedRect, 38);
    shadow->rectTransform()->SetAnchoredPosition({0, -8});
    shadow->raycastTarget = false;
    item->productMaskImage = Fill(o, "Back", Color::White(), 38);
    item->productMaskImage->raycastTarget = true;

    item->productImage = BuildSkinPreview(o, 236);
    item->productImage->GetComponent<RectTransform>()->SetAnchoredPosition({0, 18});

    // Locked: a padlock badge in the corner, so the skin itself stays in full colour.
    Image* lockBadge = MakeImage(o, "Locked", {92, 92}, Color::FromHex("#39424F"), ImageShape::Circle);
    // The centre is at 150 - 40 = 110 on both axes. With a radius of 46 the badge reaches 156, so
    // it stands out 6 units past the cell's corner edges.
    lockBadge->rectTransform()->SetAnchoredPosition({kCellSize.x * 0.5f - 40, kCellSize.y * 0.5f - 40});
    lockBadge->raycastTarget = false;
    Padlock(lockBadge->gameObject(), 58);
    item->lockedCover = lockBadge->gameObject();
    // Selected: a tick badge in the same corner.
    Image* tick = MakeImage(o, "Tick", {92, 92}, kSelectedOutline, ImageShape::Circle);
    tick->rectTransform()->SetAnchoredPosition({kCellSize.x * 0.5f - 40, kCellSize.y * 0.5f - 40});
    tick->raycastTarget = false;
    MakeMeshImage(tick->gameObject(), "Mark", {60, 60},
                  std::make_shared<const Mesh>(shapes::Stroke({{-18, 0}, {-5, -14}, {20, 14}}, 11, false)));
    item->selectedBadge = tick->gameObject();

    RectTransform* dummy = CreateUIObject("Coming Soon", o);
    dummy->Stretch();
    Image* question =
        MakeImage(dummy->gameObject(), "Question", {150, 150}, Color::FromHex("#B9A9DD"), ImageShape::Circle);
    question->rectTransform()->SetAnchoredPosition({0, 36});
    question->raycastTarget = false;
    MakeText(question->gameObject(), "?", 110, {150, 150});
    Text* soon = MakeText(dummy->gameObject(), "", 38, {280, 60}, Color::FromHex("#6A55C2"), false);
    soon->SetLocalized("skinstore.soon");
    soon->rectTransform()->SetAnchoredPosition({0, -92});
    item->dummyCover = dummy->gameObject();

    item->costBackground = MakeImage(o, "Price", {236, 70}, Color::White(), ImageShape::RoundedRect, 35);
    item->costBackground->rectTransform()->SetAnchoredPosition({0, -116});
    item->costBackground->raycastTarget = false;
    GameObject* price = item->costBackground->gameObject();
    item->currencyImage = MakeCoinIcon(price, 50);
    item->currencyImage->rectTransform()->SetAnchoredPosition({-78, 0});
    item->adsImage = VideoIcon(price, 54);
    item->adsImage->rectTransform()->SetAnchoredPosition({-78, 0});
    item->costText = MakeText(price, "", 44, {150, 64});
    item->costText->rectTransform()->SetAnchoredPosition({22, 2});

    item->button = o->AddComponent<Button>();
    item->button->targetGraphic = item->productMaskImage;
    // OnButtonClicked plays its own scale tween on the cell, so the button is given nothing to
    // scale itself.
    item->button->pressScaleTarget = nullptr;
    // A cell that cannot be pressed keeps its look: the lock, the outline or the red price say why.
    item->button->disabledTint = Color::White();
    return o;
}

}  // namespace

// Builds the widgets and default positions only. Listeners, the coin subscription and the cell
// pool come with Init, the tabs with InitTabs, and the contents with InitStoreUI, so the page is
// not usable straight after this returns.
UISkinStore* BuildUISkinStore(GameObject* pagesParent) {
    using namespace ui_style;
    Canvas* canvas = MakeCanvas(pagesParent, "Skin Store", 30);
    GameObject* page = canvas->gameObject();
    page->SetActive(false);
    auto* store = page->AddComponent<UISkinStore>();

    // The backdrop behind everything: the tab's colour, lighter towards the bottom.
    store->backgroundImage = Fill(page, "Background", Color::White());
    store->backgroundImage->raycastTarget = true;  // the map below takes no taps
    Image* glow = MakeImage(page, "Glow", {1400, 1400}, Color(1, 1, 1, 0.12f), ImageShape::Circle);
    glow->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    glow->rectTransform()->SetAnchoredPosition({0, -640});
    glow->raycastTarget = false;

    RectTransform* safe = CreateUIObject("Safe Area", page);
    safe->Stretch();
    store->safeAreaRectTransform = safe;
    GameObject* s = safe->gameObject();

    // Top bar: coins on the left, the title, the close button on the right.
    store->currencyPanel = UICurrencyPanel::Build(s, {320, 110});
    auto* coinsRect = store->currencyPanel->gameObject()->GetComponent<RectTransform>();
    coinsRect->SetAnchors({0, 1}, {0, 1});
    // The panel is 320 wide, so its centre at 44 + 160 leaves a margin of 44 on the left. The
    // close button, 130 wide, mirrors it with -44 - 65, and both centres lie 110 below the top.
    coinsRect->SetAnchoredPosition({44 + 160, -48 - 62});
    store->currencyPanelFade = UIFadeAnimation(store->currencyPanel->gameObject());
    Text* title = MakeText(s, "", 76, {360, 120});
    title->SetLocalized("skinstore.title");
    title->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    title->rectTransform()->SetAnchoredPosition({0, -110});
    StyledButton close = MakeRoundButton(s, "", ButtonStyle::Red, 130);
    close.rect->gameObject()->SetName("Close Button");
    close.rect->SetAnchors({1, 1}, {1, 1});
    close.rect->SetAnchoredPosition({-44 - 65, -48 - 62});
    // The cross is drawn as two bars turned 45 degrees either way, so it does not depend on a
    // glyph in the font.
    for (float degrees : {45.0f, -45.0f}) {
        Image* bar = MakeImage(close.label->gameObject(), "Cross", {70, 16}, Color::White(),
                               ImageShape::RoundedRect, 8);
        bar->rectTransform()->transform()->SetLocalEulerAngles({0, 0, degrees});
        bar->raycastTarget = false;
    }
    store->closeButton = close.button;

    // The selected skin, large, with its name.
    RectTransform* previewRoot = CreateUIObject("Preview", s);
    previewRoot->SetAnchors({0.5f, 1}, {0.5f, 1});
    previewRoot->SetSize({900, 640});
    previewRoot->SetAnchoredPosition({0, -540});
    store->previewCanvasGroup = UIFadeAnimation(previewRoot->gameObject());
    store->previewImage = BuildSkinPreview(previewRoot->gameObject(), 500);
    store->previewImage->GetComponent<RectTransform>()->SetAnchoredPosition({0, 50});
    Image* namePill = MakePanel(previewRoot->gameObject(), {440, 92}, kPanel.WithAlpha(0.85f), 46);
    namePill->rectTransform()->SetAnchoredPosition({0, -250});
    namePill->raycastTarget = false;
    store->previewNamePill = namePill->rectTransform();
    store->previewName = MakeText(namePill->gameObject(), "", 50, {420, 90});
    // The price button of a previewed skin, beside its name.
    StyledButton buy = MakeButton(previewRoot->gameObject(), "", ButtonStyle::Green, {400, 120}, 50);
    buy.rect->gameObject()->SetName("Buy Skin Button");
    buy.rect->SetAnchoredPosition({235, -250});
    store->buyButtonText = MakeText(buy.label->gameObject(), "", 48, {290, 110});
    store->buyButtonText->rectTransform()->SetAnchoredPosition({-30, 4});
    store->buyButtonCoin = MakeCoinIcon(buy.label->gameObject(), 56);
    store->buyButtonCoin->rectTransform()->SetAnchoredPosition({140, 4});
    store->buyButtonVideo = VideoIcon(buy.label->gameObject(), 60);
    store->buyButtonVideo->rectTransform()->SetAnchoredPosition({140, 4});
    store->buyButton = buy.button;
    // Hidden until a locked skin is previewed; from then on UpdateBuyButton decides.
    buy.rect->gameObject()->SetActive(false);

    // The sliding panel: tabs, the grid and the video button.
    RectTransform* panel = CreateUIObject("Store Panel", s);
    panel->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->SetPivot({0.5f, 0});
    panel->SetSize({1080, 1110});
    // This is the height Init records as the resting one, so moving the panel here moves the end
    // point of both animations as well.
    panel->SetAnchoredPosition({0, -60});
    store->storeAnimatedPanelRect = panel;
    GameObject* p = panel->gameObject();
    Image* panelShadow =
        MakeImage(p, "Shadow", {1080, 1110}, Color(0, 0, 0, 0.15f), ImageShape::RoundedRect, 70);
    panelShadow->rectTransform()->SetAnchoredPosition({0, 10});
    panelShadow->raycastTarget = false;
    store->storePanelBackground = Fill(p, "Background", Color::White(), 70);
    store->storePanelBackground->raycastTarget = true;

    RectTransform* tabRow = CreateUIObject("Tabs", p);
    tabRow->SetAnchors({0.5f, 1}, {0.5f, 1});
    tabRow->SetSize({1000, 110});
    tabRow->SetAnchoredPosition({0, -78});
    auto* tabLayout = tabRow->gameObject()->AddComponent<HorizontalLayoutGroup>();
    tabLayout->spacing = 24;
    tabLayout->childAlignment = LayoutAlign::MiddleCenter;
    store->tabContainer = tabRow;
    store->tabTemplate = BuildTab;

    RectTransform* viewport = CreateUIObject("Products", p);
    viewport->SetAnchors({0.5f, 1}, {0.5f, 1});
    viewport->SetSize(kViewportSize);
    viewport->SetAnchoredPosition({0, -150 - kViewportSize.y * 0.5f});
    store->productsScroll = viewport->gameObject()->AddComponent<ScrollView>();
    // A clear image over the whole viewport, so a drag that starts in a gap between cells still
    // has something to hit.
    Image* hit = Fill(viewport->gameObject(), "Drag Area", Color::Clear());
    hit->raycastTarget = true;
    RectTransform* content = CreateUIObject("Grid", viewport->gameObject());
    content->SetAnchors({0, 1}, {0, 1});
    // Pinned by its top left corner, so that when UISkinItemsGrid::Init sets a new width the
    // content grows to the right and its first column stays put.
    content->SetPivot({0, 1});
    content->SetSize({kViewportSize.x, kViewportSize.y});
    content->SetAnchoredPosition({0, 0});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = kCellSize;
    grid->spacing = kCellSpacing;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    // UISkinItemsGrid::Init reads this row count to work out the content width, and its rounding
    // for a half-filled column goes by odd and even, so it is tied to two rows.
    grid->constraintCount = 2;
    // Row by row, so the products read left to right as the catalogue lists them.
    grid->startAxis = GridLayoutGroup::Axis::Horizontal;
    grid->padding = {kGridMargin + 6, kGridMargin, 14, 14};
    store->productsScroll->content = content;
    store->productsScroll->horizontal = true;
    store->productsScroll->vertical = false;
    store->storeGrid = content->gameObject()->AddComponent<UISkinItemsGrid>();
    store->storeGrid->gridLayourGroup = grid;
    store->storeItemTemplate = BuildCell;

    // A soft edge at the right end of the grid: more products lie that way.
    store->scrollFadeImage =
        MakeImage(p, "Scroll Fade", {90, kViewportSize.y}, Color::White(), ImageShape::Mesh);
    store->scrollFadeImage->mesh = FadeMesh({90, kViewportSize.y});
    store->scrollFadeImage->rectTransform()->SetAnchors({1, 1}, {1, 1});
    // The sum comes to -45, half the fade's width of 90, which sets its right edge flush with the
    // panel's. UpdateCurrentPage tints it with the panel colour and hides it when the products do
    // not scroll.
    store->scrollFadeImage->rectTransform()->SetAnchoredPosition(
        {-38 - 45 + 38, -150 - kViewportSize.y * 0.5f});
    store->scrollFadeImage->raycastTarget = false;

    Image* track = MakeImage(p, "Scrollbar", {520, 16}, Color(0, 0, 0, 0.12f), ImageShape::RoundedRect, 8);
    track->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    track->rectTransform()->SetAnchoredPosition({0, -150 - kViewportSize.y - 24});
    track->raycastTarget = false;
    store->scrollbarHorizontal = track->rectTransform();
    // The width of 260 is only a starting value; UpdateCurrentPage sets it from the number of
    // scroll steps and Update moves the handle.
    Image* handle = MakeImage(track->gameObject(), "Handle", {260, 16}, Color::FromHex("#F8A928"),
                              ImageShape::RoundedRect, 8);
    handle->raycastTarget = false;
    store->scrollbarHandle = handle->rectTransform();

    StyledButton ads = MakeButton(p, "", ButtonStyle::Green, {460, 150}, 56);
    ads.rect->gameObject()->SetName("Coins For Ads Button");
    ads.rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    ads.rect->SetAnchoredPosition({0, 150});
    Image* video = VideoIcon(ads.label->gameObject(), 76);
    video->rectTransform()->SetAnchoredPosition({-150, 4});
    store->coinsForAdsText = MakeText(ads.label->gameObject(), "", 46, {220, 130});
    store->coinsForAdsText->rectTransform()->SetAnchoredPosition({10, 4});
    store->coinsForAdsCurrencyImage = MakeCoinIcon(ads.label->gameObject(), 62);
    store->coinsForAdsCurrencyImage->rectTransform()->SetAnchoredPosition({156, 4});
    store->coinsForAdsButton = ads.button;

    // Activated last, when the fields are filled, so code that runs on activation finds the page
    // complete.
    page->SetActive(true);
    return store;
}

}  // namespace pinfall
