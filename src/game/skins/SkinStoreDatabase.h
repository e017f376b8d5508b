#pragma once
// The skin store's catalogue (content/skins/skin_store.json): its tabs, its products, and the coins
// a watched video gives. Every product stands for a skin record of the skin controller (by id), is
// bought with coins or with a number of watched rewarded videos, or is a dummy ("coming soon") that
// can never be bought. The count of videos watched towards a product is its save record.
//
// Names (tab and product names) are ids of the string tables. Pictures (the sprites) are optional
// picture files; left empty, as in the shipped catalogue, the store draws the skin itself. The 3D
// preview type is part of the model, but the shipped tabs use the 2D preview only and this build
// draws no 3D preview.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "framework/pool/Pool.h"
#include "framework/services/CurrencyStore.h"

namespace pinfall {

enum class SkinTab { Planks = 0 };
enum class PreviewType { Preview_2D = 0, Preview_3D = 1 };
enum class PurchaseType { InGameCurrency = 0, RewardedVideo = 1 };

inline constexpr const char* SKIN_PRODUCT_SAVE_PREFIX = "Skin Store Product :";

// The most videos a product may ask for; a saved count is read into 0 .. this (with a warning past
// it) and counting stops there.
inline constexpr int MAX_SKIN_VIDEOS = 999;

struct SkinSave {
    int rewardedVideoWatchedAmount = 0;

    friend bool operator==(const SkinSave&, const SkinSave&) = default;
};
void to_json(nlohmann::json& json, const SkinSave& save);
void from_json(const nlohmann::json& json, SkinSave& save);

class TabData {
public:
    std::string uniqueId;
    std::string name;  // string-table id
    bool isActive = true;
    SkinTab type = SkinTab::Planks;
    PreviewType previewType = PreviewType::Preview_2D;
    ObjectTemplate preview3DTemplate;  // unused by the 2D preview
    std::string backgroundImage;       // optional picture file behind the preview
    Color backgroundColor = Color::White();
    Color panelColor = Color::White();
    Color tabActiveColor = Color::White();
    Color tabDisabledColor = Color::White();
    Color productBackgroundColor = Color::White();

    const std::string& UniqueId() const { return uniqueId; }
    const std::string& Name() const { return name; }
    bool IsActive() const { return isActive; }
    SkinTab Type() const { return type; }
    PreviewType GetPreviewType() const { return previewType; }
};

class SkinStoreProductData {
public:
    std::string uniqueId;
    bool isExpanded = false;  // authoring state only
    int id = 0;
    int tabId = 0;
    bool isDummy = false;
    std::string name;  // string-table id
    std::string openedSprite, lockedSprite, preview2DSprite;
    std::string skinId;
    ObjectTemplate preview3DTemplate;
    PurchaseType purchaseType = PurchaseType::InGameCurrency;
    CurrencyType currency = CurrencyType::Coins;
    int cost = 0;  // coins, or videos to watch
    // Bound by SkinStoreDatabase::Init; null before.
    SkinSave* save = nullptr;

    const std::string& Preview2DSprite() const {
        return preview2DSprite.empty() ? openedSprite : preview2DSprite;
    }
    int RewardedVideoWatchedAmount() const { return save ? save->rewardedVideoWatchedAmount : 0; }
    void SetRewardedVideoWatchedAmount(int amount);
    static std::string SaveKey(const std::string& uniqueId) { return SKIN_PRODUCT_SAVE_PREFIX + uniqueId; }
};

class SkinStoreDatabase {
public:
    std::vector<TabData> tabs;
    std::vector<SkinStoreProductData> products;
    int coinsForAdsAmount = 0;
    CurrencyType currencyForAds = CurrencyType::Coins;
    std::vector<SkinTab> TabTypes;

    const std::vector<TabData>& Tabs() const { return tabs; }
    int CoinsForAds() const { return coinsForAdsAmount; }
    CurrencyType CurrencyForAds() const { return currencyForAds; }

    // Binds every product to its save record (from the save store) and fills TabTypes.
    void Init();
    // The products of tabs[tabIndex], in catalogue order.
    std::vector<SkinStoreProductData*> ProductsOf(int tabIndex);
};

// Throws ContentError naming the file and JSON path of the first problem (an unknown enum name, a
// product whose tab does not exist, a video product that costs no video, two products with one id).
SkinStoreDatabase LoadSkinStoreDatabase(const std::filesystem::path& file);
SkinStoreDatabase ReadSkinStoreDatabase(const std::string& text, const std::string& fileName);

}  // namespace pinfall
