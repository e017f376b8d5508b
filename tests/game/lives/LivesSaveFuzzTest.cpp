// Regression test for the fault fuzz_save_file found (see tests/framework/save/SaveFileFuzzTest.cpp
// and tests/data/fuzz/save_file/crash_lives_date_out_of_range.json).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "game/lives/LivesSave.h"

namespace pinfall {
namespace {

// "NewLifeDateBinary": 6.4e22 went through nlohmann's conversion to a 64-bit date, undefined
// behaviour for a double that large; it is now the wrong shape, so the store starts the record from
// its defaults.
TEST(LivesSaveFuzz, DateOutOfRangeForItsFieldIsTheWrongShape) {
    for (const char* bad : {R"({"NewLifeDateBinary": 63841234888885678900000})",
                            R"({"InfiniteLivesDateBinary": -1e19})", R"({"LivesCount": 4294967296})"}) {
        EXPECT_THROW(nlohmann::json::parse(bad).get<LivesSave>(), nlohmann::json::exception) << bad;
    }
    const auto save = nlohmann::json::parse(R"({"NewLifeDateBinary": 638412345678900000, "LivesCount": 4})")
                          .get<LivesSave>();
    EXPECT_EQ(save.NewLifeDateBinary, 638412345678900000);
    EXPECT_EQ(save.LivesCount, 4);
}

TEST(LivesSaveFuzz, ACountOutsideItsRangeIsBroughtInWithAWarning) {
    EXPECT_EQ(nlohmann::json::parse(R"({"LivesCount": 2147483647})").get<LivesSave>().LivesCount,
              MAX_SAVED_LIVES);
    EXPECT_EQ(nlohmann::json::parse(R"({"LivesCount": -5})").get<LivesSave>().LivesCount, -1);
    EXPECT_EQ(TakeSaveFieldNotes().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(R"({"LivesCount": 7})").get<LivesSave>().LivesCount, 7);
    EXPECT_TRUE(TakeSaveFieldNotes().empty());
}

}  // namespace
}  // namespace pinfall
