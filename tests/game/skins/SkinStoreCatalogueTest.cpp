// The store catalogue: a price a store could not charge is refused at load, naming file and path.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"
#include "game/skins/SkinStoreDatabase.h"

namespace pinfall {
namespace {

// Pastes the cost in as raw JSON text, so a number too large for an int or a fraction reaches the
// loader as written: "2.5" becomes "cost": 2.5. The text must be a valid JSON value, or the parse
// here throws before the loader is reached.
nlohmann::json Catalogue(const std::string& cost) {
    return nlohmann::json::parse(
        R"({"tabs": [{"uniqueId": "boards", "name": "skinstore.tab.boards", "isActive": true, "type": "Planks",
                      "previewType": "Preview_2D", "backgroundColor": "#4C82CF", "panelColor": "#FFF6E8",
                      "tabActiveColor": "#FFB13B", "tabDisabledColor": "#D8C7AC",
                      "productBackgroundColor": "#F4E4CC"}],
            "products": [{"uniqueId": "board.classic", "id": 0, "tabId": 0, "name": "skin.classic",
                          "skinId": "classic", "purchaseType": "InGameCurrency", "currency": "Coins",
                          "cost": )" +
        cost + "}]}");
}

TEST(SkinStoreCatalogueTest, APriceOutsideWhatTheStoreChargesIsRefused) {
    const auto file = std::filesystem::temp_directory_path() / "pinfall_skin_store_price.json";
    // Beyond the negative and oversized values there is a fraction, 2.5, which must be refused and
    // not rounded to a whole price.
    for (const char* cost : {"-5", "18446744073709551615", "5000000000", "2.5"}) {
        SCOPED_TRACE(cost);
        WriteJsonFile(file, Catalogue(cost));
        try {
            LoadSkinStoreDatabase(file);
            FAIL() << "loaded a product with that price";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), file.string());
            EXPECT_EQ(error.JsonPath(), "/products/0/cost");
        }
    }
    // The counterpart with a valid cost proves that the rest of the catalogue text is acceptable,
    // so the errors above are due to the cost alone.
    WriteJsonFile(file, Catalogue("300"));
    EXPECT_EQ(LoadSkinStoreDatabase(file).products.at(0).cost, 300);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace pinfall
