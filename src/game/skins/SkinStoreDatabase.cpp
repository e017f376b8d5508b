/*
 * Turns the skin store's JSON catalogue into tabs and products, and ties each product to its saved
 * video count. Loading passes the text through ReadSkinStoreFile, where a Reader fetches the
 * fields and throws a ContentError with the file and the path of the bad value, so a catalogue is
 * returned whole or not at all. Init comes afterwards and fills in the save pointers; until then,
 * setting a video count does nothing.
 */
#include "game/skins/SkinStoreDatabase.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "framework/save/SaveStore.h"
#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"

namespace pinfall {

void to_json(nlohmann::json& json, const SkinSave& save) {
    json = nlohmann::json{{"rewardedVideoWatchedAmount", save.rewardedVideoWatchedAmount}};
}

// The key must match the one in to_json, or saved counts are lost. The limits are those the setter
// clamps to.
void from_json(const nlohmann::json& json, SkinSave& save) {
    save.rewardedVideoWatchedAmount =
        ReadSaveField(json, "rewardedVideoWatchedAmount", 0, 0, MAX_SKIN_VIDEOS);
}

// Clamping keeps the count from growing past MAX_SKIN_VIDEOS however many videos are watched.
// Without a save record the amount is dropped.
void SkinStoreProductData::SetRewardedVideoWatchedAmount(int amount) {
    if (!save) return;
    save->rewardedVideoWatchedAmount = std::clamp(amount, 0, MAX_SKIN_VIDEOS);
    SaveStore::MarkAsSaveIsRequired();
}

// The save key comes from uniqueId, so changing a product's id in the catalogue starts its count
// afresh. The products keep the record's address, which relies on the save store leaving it in
// place.
void SkinStoreDatabase::Init() {
    for (auto& p : products)
        p.save = &SaveStore::GetSaveObject<SkinSave>(SkinStoreProductData::SaveKey(p.uniqueId));
    TabTypes = {SkinTab::Planks};
}

// The pointers lead into products and hold only until that vector changes. Dummies are included,
// and an index without products gives an empty list.
std::vector<SkinStoreProductData*> SkinStoreDatabase::ProductsOf(int tabIndex) {
    std::vector<SkinStoreProductData*> out;
    for (auto& p : products)
        if (p.tabId == tabIndex) out.push_back(&p);
    return out;
}

namespace {

using json = nlohmann::json;

// Keeps a reference to the file name, so the string must outlive the reader. The at argument is
// the path of the enclosing object, such as /tabs/0, and is empty at the top level.
struct Reader {
    const std::string& file;

    const json& Field(const json& o, const char* key, const std::string& at) const {
        if (!o.contains(key)) throw ContentError(file, at + "/" + key, "missing");
        NoteContentPath(at + "/" + key);
        return o[key];
    }
    // Optional covers only a missing key: a value that is present but not a string still throws.
    std::string Text(const json& o, const char* key, const std::string& at, bool required = true) const {
        if (!o.contains(key) && !required) return {};
        const json& v = Field(o, key, at);
        if (!v.is_string()) throw ContentError(file, at + "/" + key, "expected a text");
        return v.get<std::string>();
    }
    // The type is tested first, so the conversions only see whole numbers; 2.0 is refused as well.
    // Reading as long long lets the range be checked before narrowing, and the upper limit of
    // 1,000,000,000 fits a 32-bit int.
    int Int(const json& o, const char* key, const std::string& at, int fallback) const {
        if (!o.contains(key)) return fallback;
        NoteContentPath(at + "/" + key);
        const json& v = o[key];
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000'000)
            throw ContentError(file, at + "/" + key, "expected a whole number from 0");
        return v.get<int>();
    }
    bool Bool(const json& o, const char* key, const std::string& at, bool fallback) const {
        if (!o.contains(key)) return fallback;
        NoteContentPath(at + "/" + key);
        if (!o[key].is_boolean()) throw ContentError(file, at + "/" + key, "expected true or false");
        return o[key].get<bool>();
    }
    // Takes # followed by 6 or 8 hex digits, so "#12345" fails on its length. The cast matters
    // because isxdigit is undefined for negative char values.
    Color Colour(const json& o, const char* key, const std::string& at) const {
        std::string s = Text(o, key, at);
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (!ok) throw ContentError(file, at + "/" + key, "bad colour \"" + s + "\"");
        return Color::FromHex(s.c_str());
    }
    // Names are matched exactly, case included. A value that isn't a string equals none of them
    // and ends in the same error as an unknown name; only a missing key gives the fallback.
    template <typename T>
    T Enum(const json& o, const char* key, const std::string& at, T fallback,
           std::initializer_list<std::pair<const char*, T>> names) const {
        if (!o.contains(key)) return fallback;
        NoteContentPath(at + "/" + key);
        for (auto& [n, v] : names)
            if (o[key] == n) return v;
        throw ContentError(file, at + "/" + key, "unknown value " + o[key].dump());
    }
};

}  // namespace

namespace {

// Tabs are read before products because each tabId is checked against the tab count. At least one
// tab is required, which also makes the default tabId of 0 valid; the product list may be empty.
SkinStoreDatabase ReadSkinStoreFile(const std::string& text, const std::string& file) {
    json j = ParseContentJson(text, file);
    Reader r{file};
    if (!j.is_object()) throw ContentError(file, "", "expected an object");
    SkinStoreDatabase db;
    const json& tabs = r.Field(j, "tabs", "");
    if (!tabs.is_array() || tabs.empty()) throw ContentError(file, "/tabs", "expected a list of tabs");
    for (size_t i = 0; i < tabs.size(); ++i) {
        const std::string at = "/tabs/" + std::to_string(i);
        const json& t = tabs[i];
        if (!t.is_object()) throw ContentError(file, at, "expected an object");
        TabData tab;
        tab.uniqueId = r.Text(t, "uniqueId", at);
        tab.name = r.Text(t, "name", at);
        tab.isActive = r.Bool(t, "isActive", at, true);
        tab.type = r.Enum<SkinTab>(t, "type", at, SkinTab::Planks, {{"Planks", SkinTab::Planks}});
        tab.previewType = r.Enum<PreviewType>(
            t, "previewType", at, PreviewType::Preview_2D,
            {{"Preview_2D", PreviewType::Preview_2D}, {"Preview_3D", PreviewType::Preview_3D}});
        tab.backgroundImage = r.Text(t, "backgroundImage", at, false);
        tab.backgroundColor = r.Colour(t, "backgroundColor", at);
        tab.panelColor = r.Colour(t, "panelColor", at);
        tab.tabActiveColor = r.Colour(t, "tabActiveColor", at);
        tab.tabDisabledColor = r.Colour(t, "tabDisabledColor", at);
        tab.productBackgroundColor = r.Colour(t, "productBackgroundColor", at);
        db.tabs.push_back(std::move(tab));
    }
    const json& products = r.Field(j, "products", "");
    if (!products.is_array()) throw ContentError(file, "/products", "expected a list of products");
    std::set<std::string> ids;
    for (size_t i = 0; i < products.size(); ++i) {
        const std::string at = "/products/" + std::to_string(i);
        const json& p = products[i];
        if (!p.is_object()) throw ContentError(file, at, "expected an object");
        SkinStoreProductData product;
        product.uniqueId = r.Text(p, "uniqueId", at);
        // Two products with one id would share a save record, and with it their video count.
        if (!ids.insert(product.uniqueId).second)
            throw ContentError(file, at + "/uniqueId", "a second product \"" + product.uniqueId + "\"");
        product.isExpanded = r.Bool(p, "isExpanded", at, false);
        product.id = r.Int(p, "id", at, static_cast<int>(i));
        product.tabId = r.Int(p, "tabId", at, 0);
        // Int has already refused negatives, so the upper bound is enough: with 2 tabs, 0 and 1
        // pass and 2 throws. The store controller indexes its tabs with this value unchecked.
        if (product.tabId >= static_cast<int>(db.tabs.size()))
            throw ContentError(file, at + "/tabId", "no tab " + std::to_string(product.tabId));
        product.isDummy = r.Bool(p, "isDummy", at, false);
        product.name = r.Text(p, "name", at);
        product.openedSprite = r.Text(p, "openedSprite", at, false);
        product.lockedSprite = r.Text(p, "lockedSprite", at, false);
        product.preview2DSprite = r.Text(p, "preview2DSprite", at, false);
        // Only a dummy may leave out its skin, as the store never looks one up for it.
        product.skinId = r.Text(p, "skinId", at, !product.isDummy);
        product.purchaseType = r.Enum<PurchaseType>(p, "purchaseType", at, PurchaseType::InGameCurrency,
                                                    {{"InGameCurrency", PurchaseType::InGameCurrency},
                                                     {"RewardedVideo", PurchaseType::RewardedVideo}});
        product.currency =
            r.Enum<CurrencyType>(p, "currency", at, CurrencyType::Coins, {{"Coins", CurrencyType::Coins}});
        product.cost = r.Int(p, "cost", at, 0);
        if (product.purchaseType == PurchaseType::RewardedVideo && product.cost < 1 && !product.isDummy)
            throw ContentError(file, at + "/cost", "a video product needs at least one video");
        // The watched count stops at MAX_SKIN_VIDEOS, so a product with a higher cost could never
        // be unlocked.
        if (product.purchaseType == PurchaseType::RewardedVideo && product.cost > MAX_SKIN_VIDEOS)
            throw ContentError(
                file, at + "/cost",
                "a video product asks for at most " + std::to_string(MAX_SKIN_VIDEOS) + " videos");
        db.products.push_back(std::move(product));
    }
    db.coinsForAdsAmount = r.Int(j, "coinsForAdsAmount", "", 0);
    db.currencyForAds =
        r.Enum<CurrencyType>(j, "currencyForAds", "", CurrencyType::Coins, {{"Coins", CurrencyType::Coins}});
    return db;
}

}  // namespace

// Works on text already in memory, so a catalogue need not come from disk; file is the name that
// errors carry.
SkinStoreDatabase ReadSkinStoreDatabase(const std::string& text, const std::string& file) {
    return ReadingContentFile(file, [&] { return ReadSkinStoreFile(text, file); });
}

SkinStoreDatabase LoadSkinStoreDatabase(const std::filesystem::path& file) {
    return ReadSkinStoreDatabase(ReadContentFile(file), file.string());
}

}  // namespace pinfall
