// Save files written by someone else: every stored number outside its field's range is brought to
// the nearer bound with a warning naming the file, the record and the field, and what the game then
// writes back reads again unchanged and without a warning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "game/hints/HintSave.h"
#include "game/powerups/PUSave.h"
#include "game/skins/SkinStoreDatabase.h"
#include "game/tutorial/TutorialBaseSave.h"

using namespace pinfall;
namespace fs = std::filesystem;

namespace {

struct HostileSaveTest : ::testing::Test {
    Engine engine;
    fs::path dir;
    std::string path;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pinfall-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "save.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    SaveStore* Boot() {
        return GameObject::Create("Initializer")->AddComponent<SaveStore>(SaveStoreSettings{path, 0});
    }
    void Shutdown(SaveStore* store) { GameObject::DestroyImmediate(store->gameObject()); }
};

struct LoadCase {
    const char* key;
    const char* record;  // the stored JSON of the record
    std::function<int()> read;
    int expected;
    const char* field;
};

int Credits() {
    return SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY).paidCredits;
}
int UsedOn(int level) {
    return SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY).Used(level);
}
int Booster() {
    return SaveStore::GetSaveObject<PUSave>("powerUp_RemoveScrew").Amount;
}
int Videos() {
    return SaveStore::GetSaveObject<SkinSave>("Skin Store Product :board.forest").rewardedVideoWatchedAmount;
}
int Coins() {
    return SaveStore::GetSaveObject<CurrencySave>("Currency:Coins").amount;
}
int Progress() {
    return SaveStore::GetSaveObject<TutorialBaseSave>("TUTORIAL:FirstLevel").progress;
}

TEST_F(HostileSaveTest, NumbersOutsideTheirRangeAreBroughtInWithAWarningAndStayAsWritten) {
    const LoadCase cases[] = {
        // Negative credits took 100 coins for a hint and showed none.
        {"hints", R"({"paidCredits": -5})", Credits, 0, "paidCredits"},
        {"hints", R"({"paidCredits": 2147483647})", Credits, MAX_HINT_CREDITS, "paidCredits"},
        {"hints", R"({"usedByLevel": {"3": 2147483647}})", [] { return UsedOn(3); }, MAX_HINTS_PER_LEVEL,
         "usedByLevel"},
        {"hints", R"({"usedByLevel": {"3": -4}})", [] { return UsedOn(3); }, 0, "usedByLevel"},
        {"hints", R"({"usedByLevel": {"-1": 1, "007": 1, "x": 1, "4": 2}})", [] { return UsedOn(4); }, 2,
         "usedByLevel"},
        {"powerUp_RemoveScrew", R"({"Amount": 2147483647})", Booster, MAX_BOOSTER_AMOUNT, "Amount"},
        {"powerUp_RemoveScrew", R"({"Amount": -7})", Booster, -1, "Amount"},
        {"Skin Store Product :board.forest", R"({"rewardedVideoWatchedAmount": 2147483647})", Videos,
         MAX_SKIN_VIDEOS, "rewardedVideoWatchedAmount"},
        {"Currency:Coins", R"({"amount": 2000000000})", Coins, MAX_SAVED_AMOUNT, "amount"},
        {"TUTORIAL:FirstLevel", R"({"progress": -3})", Progress, 0, "progress"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.key, c.record));
        ASSERT_TRUE(WriteFileAtomically(
            path, fmt::format(R"({{"format": 1, "records": {{"{}": {}}}}})", c.key, c.record)));
        {
            LogCapture log;
            SaveStore* store = Boot();
            EXPECT_EQ(c.read(), c.expected);
            EXPECT_TRUE(log.Contains(fmt::format(R"({}: record "{}": field "{}")", path, c.key, c.field),
                                     LogLevel::Warning));
            ASSERT_TRUE(store->Save());
            Shutdown(store);
        }
        LogCapture log;
        SaveStore* store = Boot();
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the save holds what its next reading keeps";
        Shutdown(store);
    }
}

// A hints record that grows with every level played is cut where it is read: the levels played
// last are kept.
TEST_F(HostileSaveTest, HintCountsOfMoreLevelsThanTheCapKeepTheHighestLevels) {
    nlohmann::json used = nlohmann::json::object();
    const int levels = static_cast<int>(MAX_HINT_LEVELS) + 500;
    for (int level = 0; level < levels; ++level) used[std::to_string(level)] = 1;
    ASSERT_TRUE(WriteFileAtomically(
        path, nlohmann::json{{"format", 1}, {"records", {{"hints", {{"usedByLevel", used}}}}}}.dump()));
    LogCapture log;
    SaveStore* store = Boot();
    HintSave& hints = SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY);
    EXPECT_EQ(hints.usedByLevel.size(), MAX_HINT_LEVELS);
    EXPECT_EQ(hints.Used(levels - 1), 1);
    EXPECT_EQ(hints.Used(499), 0);
    EXPECT_TRUE(log.Contains(R"(field "usedByLevel" holds 2500 levels; the last 2000 are kept)"));
    // Counting a new level drops the lowest one, so what is written is what the next reading keeps.
    hints.CountShown(levels);
    EXPECT_EQ(hints.usedByLevel.size(), MAX_HINT_LEVELS);
    EXPECT_EQ(hints.Used(500), 0);
    Shutdown(store);
}

// Adding to a stored count stops at the top of its range.
TEST_F(HostileSaveTest, CountsStopAtTheTopOfTheirRange) {
    HintSave hints;
    hints.paidCredits = MAX_HINT_CREDITS;
    hints.AddCredits(1);
    EXPECT_EQ(hints.paidCredits, MAX_HINT_CREDITS);
    hints.AddCredits(-INT_MAX);
    EXPECT_EQ(hints.paidCredits, 0);
    hints.usedByLevel["2"] = MAX_HINTS_PER_LEVEL;
    hints.CountShown(2);
    EXPECT_EQ(hints.Used(2), MAX_HINTS_PER_LEVEL);

    SkinSave save;
    SkinStoreProductData product;
    product.save = &save;
    product.SetRewardedVideoWatchedAmount(INT_MAX);
    EXPECT_EQ(product.RewardedVideoWatchedAmount(), MAX_SKIN_VIDEOS);
}

}  // namespace
