// Regression test for a fault fuzz_save_file found in the level record (see
// tests/framework/save/SaveFileFuzzTest.cpp).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    EXPECT_EQ(nlohmann::json::parse(R"({"MaxReachedLevelIndex": 2147483647, "LastPlayerLevelIndex": 3.0})")
                  .get<LevelSave>(),
              (LevelSave{2147483647, 0, 0, false, 3}));
}

}  // namespace
}  // namespace pinfall
