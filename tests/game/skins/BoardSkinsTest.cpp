// The board skins file: a price a store could not charge is refused at load, naming file and path.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"
#include "game/skins/BoardSkins.h"

namespace pinfall {
namespace {

TEST(BoardSkinsTest, APriceOutsideWhatTheStoreChargesIsRefused) {
    const auto file = std::filesystem::temp_directory_path() / "pinfall_board_skins_price.json";
    // The values cover a negative price, 2^64 - 1, and five billion, which is above the 32-bit
    // signed maximum of 2147483647.
    for (const char* price : {"-5", "18446744073709551615", "5000000000"}) {
        SCOPED_TRACE(price);
        WriteJsonFile(file, nlohmann::json::parse(std::string(R"({"skins": [{"id": "classic", "price": )") +
                                                  price + R"(, "layerColors": ["#FF0000"]}]})"));
        try {
            LoadBoardStyles(file);
            FAIL() << "loaded a skin with that price";
        } catch (const ContentError& error) {
            // The error has to point at the exact field: index 0 is the only skin in the document.
            EXPECT_EQ(error.File(), file.string());
            EXPECT_EQ(error.JsonPath(), "/skins/0/price");
        }
    }
    // The same document with a price of 300 loads, which shows that the refusals above came from
    // the price and not from another field.
    WriteJsonFile(file, nlohmann::json::parse(
                            R"({"skins": [{"id": "classic", "price": 300, "layerColors": ["#FF0000"]}]})"));
    EXPECT_EQ(LoadBoardStyles(file).at(0).price, 300);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace pinfall
