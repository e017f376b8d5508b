// Regression test for a fault fuzz_save_file found in the level record (see
// tests/framework/save/SaveFileFuzzTest.cpp).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "game/data/LevelSave.h"

namespace pinfall {
namespace {

// A stored index outside an int's range went through nlohmann's conversion (undefined behaviour for
// 1e30, a silent wrap for 5000000000); it is now the wrong shape, so the store starts the record from
// its defaults.
TEST(LevelSaveFuzz, IndexOutOfRangeForAnIntIsTheWrongShape) {
    for (const char* bad : {R"({"MaxReachedLevelIndex": 1e30})", R"({"RealLevelIndex": 5000000000})",
                            R"({"DisplayLevelIndex": -2147483649})", R"({"LastPlayerLevelIndex": -1e300})"}) {
        EXPECT_THROW(nlohmann::json::parse(bad).get<LevelSave>(), nlohmann::json::exception) << bad;
    }
    EXPECT_EQ(nlohmann::json::parse(R"({"MaxReachedLevelIndex": 41, "LastPlayerLevelIndex": 3.0})")
                  .get<LevelSave>(),
              (LevelSave{41, 0, 0, false, 3}));
}

// An int the game cannot use (2147483647 levels reached overflowed the main menu's "index + 1") is
// brought to the nearer bound of its field, with one note (a warning of the save store) per field.
TEST(LevelSaveFuzz, NumbersOutsideTheirFieldsRangeAreBroughtInWithANote) {
    const LevelSave level =
        nlohmann::json::parse(
            R"({"MaxReachedLevelIndex": 2147483647, "RealLevelIndex": -7, "DisplayLevelIndex": -1,
                "LastPlayerLevelIndex": 2147483647})")
            .get<LevelSave>();
    EXPECT_EQ(level, (LevelSave{MAX_SAVED_LEVEL_INDEX, -1, 0, false, MAX_SAVED_LEVEL_INDEX}));
    const auto notes = TakeSaveFieldNotes();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0],
              R"(field "MaxReachedLevelIndex" holds 2147483647, outside 0..9999999; 9999999 is used)");
}

}  // namespace
}  // namespace pinfall
