/*
 * Guards the plain data records against changes that would break stored content or lookups: the
 * numeric values and names of plank types, equality and hashing of planks and holes, and the JSON
 * form of LevelSave. Where two records compare equal, their hashes must agree too.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/data/HoleData.h"
#include "game/data/LevelSave.h"
#include "game/data/PlankLevelData.h"
#include "game/data/PlankType.h"

namespace pinfall {
namespace {

// The numbers are fixed as well as the names, so inserting a type in the middle of the enum fails
// here. Parsing is case-sensitive and yields an empty result for an unknown name.
TEST(RecordsTest, PlankTypeValuesAndNames) {
    EXPECT_EQ(static_cast<int>(PlankType::Normal_size_6), 6);
    EXPECT_EQ(static_cast<int>(PlankType::Custom_size_C), 10);
    EXPECT_EQ(static_cast<int>(PlankType::Custom_shape_Star), 23);
    for (PlankType type : ALL_PLANK_TYPES) EXPECT_EQ(ParsePlankType(PlankTypeName(type)), type);
    EXPECT_FALSE(ParsePlankType("Normal_size_7"));
    EXPECT_FALSE(ParsePlankType("normal_size_1"));
}

TEST(RecordsTest, ValueEqualityAndHashing) {
    const PlankLevelData plank(PlankType::Custom_shape_L, 2, {1, 2, 0}, {0, 0, 90}, {1, 1, 1},
                               {{-0.5f, 1, 0}, {0.5f, -1, 0}});
    PlankLevelData same = plank;
    EXPECT_EQ(same, plank);
    EXPECT_EQ(std::hash<PlankLevelData>{}(same), std::hash<PlankLevelData>{}(plank));

    PlankLevelData swapped = plank;
    // Same two screws in the other order: order is part of a plank's identity.
    std::swap(swapped.screwsPositions[0], swapped.screwsPositions[1]);
    PlankLevelData otherLayer = plank;
    otherLayer.plankLayer = 3;
    PlankLevelData otherScale = plank;
    otherScale.scale.z = 2;
    for (const PlankLevelData* different : {&swapped, &otherLayer, &otherScale}) {
        EXPECT_NE(*different, plank);
        // Differing hashes are no general promise of a hash; they show that each changed field
        // feeds into it.
        EXPECT_NE(std::hash<PlankLevelData>{}(*different), std::hash<PlankLevelData>{}(plank));
    }

    EXPECT_EQ(HoleData({1, 2, 3}, true), HoleData({1, 2, 3}, true));
    EXPECT_NE(HoleData({1, 2, 3}, true), HoleData({1, 2, 3}, false));
    EXPECT_NE(HoleData({1, 2, 3}, true), HoleData({1, 2, 0}, true));
    // 0.0f and -0.0f compare equal but differ in their bits, so a hash over raw bytes would give
    // equal holes different hashes.
    EXPECT_EQ(std::hash<HoleData>{}(HoleData({0.0f, 1, 0}, false)),
              std::hash<HoleData>{}(HoleData({-0.0f, 1, 0}, false)));
}

TEST(RecordsTest, LevelSaveKeepsItsFiveFields) {
    EXPECT_EQ(LevelSave{}, (LevelSave{0, 0, 0, false, -1}));
    const LevelSave save{7, 2, 9, true, 2};
    const nlohmann::json json = save;
    // Fails when a field is added, as a reminder to extend the cases here.
    EXPECT_EQ(json.size(), 5u);
    EXPECT_EQ(json.get<LevelSave>(), save);
    // A record written by an older build with fewer fields takes defaults for the rest.
    EXPECT_EQ(nlohmann::json::parse(R"({"DisplayLevelIndex": 4})").get<LevelSave>(),
              (LevelSave{0, 0, 4, false, -1}));
    // A field of the wrong type is reported, so the save store can set the record aside.
    EXPECT_THROW(nlohmann::json::parse(R"({"MaxReachedLevelIndex": "x"})").get<LevelSave>(),
                 nlohmann::json::exception);
}

}  // namespace
}  // namespace pinfall
