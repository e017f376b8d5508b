#pragma once
// The skin store's manager: its catalogue grouped by tab, the link from every product to its skin
// record in the skin controller (which keeps what is unlocked and selected), and buying. A component
// of the game scene's root object, initialised by the game controller after the skin controller;
// the static Instance() while it lives.
//
// Buying a coin product takes its cost when the player holds enough (else nothing happens). Buying
// a video product shows a rewarded video through the advert SDK; only a video watched to the end
// (its close report says so) counts, once per video, towards the product's cost in videos, and the
// product is unlocked and selected with the last one. Selecting a board skin makes the level
// controller load it.
#include <memory>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "game/skins/SkinStoreDatabase.h"

namespace pinfall {

class SkinController;
class SkinData;
class UISkinStore;

class SkinStoreProductContainer {
public:
    SkinStoreProductContainer(SkinStoreProductData* product, SkinData* skin)
        : ProductData(product), SkinData(skin) {}
    SkinStoreProductData* ProductData;
    pinfall::SkinData* SkinData;  // null for a dummy
    bool IsUnlocked() const;
};

class SkinStoreController : public Component {
public:
    ~SkinStoreController() override;
    static SkinStoreController* Instance() { return instance_; }

    std::shared_ptr<SkinStoreDatabase> database;
    UISkinStore* storeUI = nullptr;
    SkinController* SkinsProvider = nullptr;
    const TabData* SelectedTabData = nullptr;

    SkinStoreDatabase* Database() const { return database.get(); }
    int TabsCount() const { return database ? static_cast<int>(database->tabs.size()) : 0; }
    int CoinsForAdsAmount() const { return database ? database->CoinsForAds() : 0; }
    CurrencyType CoinsForAdsCurrency() const {
        return database ? database->CurrencyForAds() : CurrencyType::Coins;
    }

    void Init(SkinController* provider);

    const TabData* GetTab(int index) const;
    // The tabs that have products, in the order their first product appears in the catalogue.
    const std::vector<const TabData*>& ProductTabs() const { return tabOrder_; }
    std::vector<SkinStoreProductContainer>& GetProducts(const TabData* tab);
    int PagesCount(const TabData* tab) { return static_cast<int>(GetProducts(tab).size()); }

    void OnTabClicked(const TabData* tab);
    bool SelectProduct(SkinStoreProductContainer* container);
    void UnlockAndSelect(SkinStoreProductContainer* container, bool select);
    bool BuyProduct(SkinStoreProductContainer* container, bool select, bool free);
    SkinStoreProductContainer* GetSelectedProductContainer();

    SkinStoreProductData* GetRandomLockedProduct();
    SkinStoreProductData* GetRandomUnlockedProduct(int tabIndex);
    SkinStoreProductData* GetRandomProduct(int tabIndex);

protected:
    void OnDestroy() override;

private:
    void OnVideoClosed(SkinStoreProductContainer* container, bool select, bool watched);
    void Redraw();

    static SkinStoreController* instance_;
    std::vector<const TabData*> tabOrder_;
    std::vector<std::pair<const TabData*, std::vector<SkinStoreProductContainer>>> products_;
    std::vector<SkinStoreProductContainer> none_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pinfall
