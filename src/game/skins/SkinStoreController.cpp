/*
 * Joins the catalogue's products to their skin records and carries out selecting, buying and
 * unlocking. Init must run first: it builds containers that point into the database's tabs and
 * products, so those vectors must not be resized afterwards, and container pointers handed out
 * last only until the next Init. Purchases end in UnlockAndSelect, either directly or, for videos,
 * later through OnVideoClosed. The skin provider holds the unlocked and selected state, and the UI
 * is told to rebuild after a change.
 */
#include "game/skins/SkinStoreController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "game/skins/UISkinStore.h"
#include "publisher/AdSDK.h"

namespace pinfall {

SkinStoreController* SkinStoreController::instance_ = nullptr;

// A dummy is never unlocked, and neither is a product whose skin was not found, so SelectProduct
// refuses both.
bool SkinStoreProductContainer::IsUnlocked() const {
    return !ProductData->isDummy && SkinData && SkinData->IsUnlocked();
}

SkinStoreController::~SkinStoreController() {
    *alive_ = false;
    if (instance_ == this) instance_ = nullptr;
}

// Does the same as the destructor, since the object may live on for a while after this call;
// running both does no harm. The comparison with this keeps an old controller from unregistering a
// newer one.
void SkinStoreController::OnDestroy() {
    *alive_ = false;
    if (instance_ == this) instance_ = nullptr;
}

void SkinStoreController::Init(SkinController* provider) {
    instance_ = this;
    SkinsProvider = provider;
    products_.clear();
    tabOrder_.clear();
    if (!database) {
        Log::Warning("[Skin Store]: no catalogue");
        return;
    }
    database->Init();
    for (auto& product : database->products) {
        const TabData* tab = &database->tabs[static_cast<size_t>(product.tabId)];
        // Groups are made when a tab's first product turns up: products with tabId 1, 0, 1 give
        // the order tab 1, tab 0, with two products in the first. The iterator is taken anew after
        // push_back, which may have moved the storage.
        auto it = std::find_if(products_.begin(), products_.end(), [&](auto& e) { return e.first == tab; });
        if (it == products_.end()) {
            products_.push_back({tab, {}});
            tabOrder_.push_back(tab);
            it = products_.end() - 1;
        }
        SkinData* skin = nullptr;
        if (!product.isDummy) {
            skin = provider ? provider->GetSkin(product.skinId) : nullptr;
            if (!skin)
                Log::Warning("[Skin Store]: product \"{}\" has no skin \"{}\"", product.uniqueId,
                             product.skinId);
        }
        it->second.emplace_back(&product, skin);
    }
    if (storeUI) storeUI->InitTabs(this);
    // Default skins: the first tab of each kind gives its first product away.
    std::vector<SkinTab> given;
    for (auto& [tab, containers] : products_) {
        if (std::find(given.begin(), given.end(), tab->type) != given.end()) continue;
        // The kind is marked before the product is checked, so when the first product has no skin,
        // no later tab of that kind gives one away instead.
        given.push_back(tab->type);
        if (!containers.empty() && containers.front().SkinData && provider)
            provider->UnlockSkin(containers.front().SkinData, false);
    }
    SelectedTabData = database->tabs.empty() ? nullptr : &database->tabs[0];
}

const TabData* SkinStoreController::GetTab(int index) const {
    if (!database || index < 0 || index >= static_cast<int>(database->tabs.size())) return nullptr;
    return &database->tabs[static_cast<size_t>(index)];
}

std::vector<SkinStoreProductContainer>& SkinStoreController::GetProducts(const TabData* tab) {
    for (auto& [t, containers] : products_)
        if (t == tab) return containers;
    // An unknown or null tab gets this shared empty list, cleared again in case an earlier caller
    // added to it.
    none_.clear();
    return none_;
}

void SkinStoreController::OnTabClicked(const TabData* tab) {
    SelectedTabData = tab;
    if (storeUI) storeUI->InitStoreUI(true);
}

void SkinStoreController::Redraw() {
    if (storeUI) storeUI->InitStoreUI(false);
}

bool SkinStoreController::SelectProduct(SkinStoreProductContainer* container) {
    if (!container || !container->IsUnlocked()) return false;
    if (SkinsProvider) SkinsProvider->SelectSkin(container->SkinData);
    Redraw();
    return true;
}

// Unlocking has to come first, because SelectProduct refuses a locked product.
void SkinStoreController::UnlockAndSelect(SkinStoreProductContainer* container, bool select) {
    if (!container || container->ProductData->isDummy || !container->SkinData || !SkinsProvider) return;
    SkinsProvider->UnlockSkin(container->SkinData, false);
    if (select) SelectProduct(container);
}

// True means the product was unlocked or selected during this call. Starting a video returns false
// as well, since its result arrives later in OnVideoClosed. A product already owned is selected at
// no cost, whatever the select flag says.
bool SkinStoreController::BuyProduct(SkinStoreProductContainer* container, bool select, bool free) {
    if (!container || container->ProductData->isDummy) return false;
    if (container->IsUnlocked()) return SelectProduct(container);
    if (free) {
        UnlockAndSelect(container, select);
        return true;
    }
    SkinStoreProductData& product = *container->ProductData;
    if (product.purchaseType == PurchaseType::InGameCurrency) {
        if (!CurrencyStore::Subtract(product.currency, product.cost)) return false;
        UnlockAndSelect(container, select);
        return true;
    }
    AdSDK* ads = AdSDK::Instance();
    if (!ads) return false;
    // One count per video, and only while the store page that asked is open.
    std::weak_ptr<bool> alive = alive_;
    AdSDK::RewardAdAsker whileOpen = AdSDK::WhileDisplayed(storeUI);
    ads->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                      [this, container, select](const RewardAdCloseData& data) {
                          OnVideoClosed(container, select, data.isEnded);
                      },
                      [alive, whileOpen] {
                          // Holds only a weak pointer, so it can still be asked once the
                          // controller is gone: lock() then gives null and the answer is no. An
                          // empty whileOpen sets no further condition.
                          auto a = alive.lock();
                          return a && *a && (!whileOpen || whileOpen());
                      });
    return false;
}

// With a cost of 3, the second video only raises the count to 2 and the third unlocks the product.
// Redraw runs in both cases so that the new count can be shown.
void SkinStoreController::OnVideoClosed(SkinStoreProductContainer* container, bool select, bool watched) {
    if (!watched || container->IsUnlocked()) return;
    SkinStoreProductData& product = *container->ProductData;
    product.SetRewardedVideoWatchedAmount(product.RewardedVideoWatchedAmount() + 1);  // stops at the cap
    if (product.RewardedVideoWatchedAmount() >= product.cost) UnlockAndSelect(container, select);
    Redraw();
}

SkinStoreProductContainer* SkinStoreController::GetSelectedProductContainer() {
    for (auto& c : GetProducts(SelectedTabData))
        if (c.SkinData && c.SkinData->IsSelected()) return &c;
    return nullptr;
}

namespace {
// Returns null when nothing passes keep, as there would be no index to draw. Range must leave out
// its upper bound: 3 picks need an index from 0 to 2.
template <typename F>
SkinStoreProductData* RandomOf(std::vector<SkinStoreProductContainer>& containers, F&& keep) {
    std::vector<SkinStoreProductData*> picks;
    for (auto& c : containers)
        if (keep(c)) picks.push_back(c.ProductData);
    if (picks.empty()) return nullptr;
    return picks[static_cast<size_t>(Random::Range(0, static_cast<int>(picks.size())))];
}
}  // namespace

// Shuffles a copy of the tab order and takes the first tab with a locked product, so chances are
// even per tab and not per product: with 1 locked product in one tab and 9 in another, the single
// one comes up half the time.
SkinStoreProductData* SkinStoreController::GetRandomLockedProduct() {
    std::vector<const TabData*> order = tabOrder_;
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(Random::Range(0, static_cast<int>(i)))]);
    for (const TabData* tab : order)
        if (auto* p = RandomOf(GetProducts(tab),
                               [](auto& c) { return !c.IsUnlocked() && !c.ProductData->isDummy; }))
            return p;
    return nullptr;
}

SkinStoreProductData* SkinStoreController::GetRandomUnlockedProduct(int tabIndex) {
    return RandomOf(GetProducts(GetTab(tabIndex)), [](auto& c) { return c.IsUnlocked(); });
}

SkinStoreProductData* SkinStoreController::GetRandomProduct(int tabIndex) {
    return RandomOf(GetProducts(GetTab(tabIndex)), [](auto&) { return true; });
}

}  // namespace pinfall
