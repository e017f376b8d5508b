// The boosters file: what the shipped one holds, and broken files named by file and JSON path.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/ContentLoader.h"
#include "support/BrokenContent.h"

namespace pinfall {
namespace {

// The valid text from which each broken case is made by one replacement. The second booster leaves
// out requiredLevel and price, and both leave out purchaseAmount, so optional fields are covered
// too.
constexpr const char* GOOD = R"({"powerUps": [
  {"type": "DestroyPlank", "icon": "Hammer", "description": "d", "requiredLevel": 3, "price": 120},
  {"type": "Timer", "icon": "Snowflake", "description": "t", "purchaseOption": "RewardedVideo",
   "timeFreezeDuration": 8}
]})";

// Reads the text and returns the message of the content error it raises. The path is just the
// label that opens the message; the content comes from the string.
std::string ErrorOf(const std::string& text) {
    return ContentErrorOf([&] { ReadPUDatabase(text, "content/powerups.json"); });
}

TEST(PUDatabaseTest, ReadsBoostersInOrderWithTheirFields) {
    const PUDatabaseData db = ReadPUDatabase(GOOD, "content/powerups.json");
    ASSERT_EQ(db.powerUps.size(), 2u);
    EXPECT_EQ(db.powerUps[0].type, PUType::DestroyPlank);
    EXPECT_EQ(db.powerUps[0].requiredLevel, 3);
    EXPECT_EQ(db.powerUps[0].price, 120);
    // GOOD gives no purchaseAmount, so this 1 is the reader's default.
    EXPECT_EQ(db.powerUps[0].purchaseAmount, 1);
    EXPECT_EQ(db.powerUps[1].purchaseOption, PUPurchaseType::RewardedVideo);
    EXPECT_FLOAT_EQ(db.powerUps[1].timeFreezeDuration, 8);
}

// Messages are compared whole, so a change of wording in the reader breaks this test. Indexes in
// the path count from 0. A repeated type is reported at its second place: turning booster 0 into a
// Timer puts the error at /powerUps/1. A missing field is reported at the object that lacks it, an
// unknown one at its own name.
TEST(PUDatabaseTest, BrokenFilesNameFileAndPath) {
    const std::string file = "content/powerups.json: ";
    const struct {
        std::string text, expected;
    } cases[] = {
        {Replace(GOOD, "\"DestroyPlank\"", "\"Hammer\""),
         file + "/powerUps/0/type: unknown power-up type \"Hammer\""},
        {Replace(GOOD, "\"DestroyPlank\"", "\"Timer\""),
         file + "/powerUps/1/type: power-up type \"Timer\" appears twice"},
        {Replace(GOOD, "\"Snowflake\"", "\"Flake\""),
         file + "/powerUps/1/icon: unknown power-up icon \"Flake\""},
        {Replace(GOOD, "\"price\": 120", "\"price\": -5"),
         file + "/powerUps/0/price: expected 0 .. 1000000, got -5"},
        // Amounts the game adds up: past the most a player may own they would overflow the sum.
        {Replace(GOOD, "\"price\": 120", "\"purchaseAmount\": 2147483647"),
         file + "/powerUps/0/purchaseAmount: expected 1 .. 9999, got 2147483647"},
        {Replace(GOOD, "\"price\": 120", "\"defaultAmount\": 10000"),
         file + "/powerUps/0/defaultAmount: expected 0 .. 9999, got 10000"},
        {Replace(GOOD, "\"requiredLevel\": 3", "\"requiredLevel\": \"3\""),
         file + "/powerUps/0/requiredLevel: expected an integer, got a string"},
        {Replace(GOOD, "\"price\": 120", "\"timeFreezeDuration\": 5"),
         file + "/powerUps/0/timeFreezeDuration: only the Timer booster has \"timeFreezeDuration\""},
        {Replace(GOOD, "\"timeFreezeDuration\": 8", "\"timeFreezeDuration\": 0"),
         file + "/powerUps/1/timeFreezeDuration: the freeze needs a positive length"},
        {Replace(GOOD, "\"RewardedVideo\"", "\"Gift\""),
         file + "/powerUps/1/purchaseOption: unknown purchase option \"Gift\""},
        {Replace(GOOD, "\"description\": \"d\", ", ""), file + "/powerUps/0: missing field \"description\""},
        {Replace(GOOD, "\"price\"", "\"prize\""), file + "/powerUps/0/prize: unknown field \"prize\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.expected);
}

TEST(PUDatabaseTest, ShippedBoostersUnlockOneByOneOverTheFirstLevels) {
    // Unlike the cases above, this reads the content directory itself, so editing the shipped
    // boosters can fail it.
    const PUDatabaseData db = LoadPUDatabase(DefaultContentDir());
    // Must stop the test on a mismatch, since the loop below indexes four entries.
    ASSERT_EQ(db.powerUps.size(), 4u);
    const PUType order[] = {PUType::DestroyPlank, PUType::AddExtraHole, PUType::RemoveScrew, PUType::Timer};
    const int levels[] = {3, 6, 10, 14};
    // The two arrays run in parallel: booster i must have type order[i] and unlock at levels[i].
    // Amounts and prices are only bounded from below, so they can be retuned without touching this
    // test, as long as they stay at 1 or more.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(db.powerUps[i].type, order[i]);
        EXPECT_EQ(db.powerUps[i].requiredLevel, levels[i]);
        EXPECT_GE(db.powerUps[i].defaultAmount, 1);
        EXPECT_GE(db.powerUps[i].price, 1);
    }
}

}  // namespace
}  // namespace pinfall
