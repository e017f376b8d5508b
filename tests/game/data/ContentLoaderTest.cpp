#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/data/ContentLoader.h"

namespace pinfall {
namespace {

const std::filesystem::path FIXTURES = std::filesystem::path(PINFALL_TEST_DATA_DIR) / "content";

// One stage with one plank; the broken cases below each change one thing.
constexpr const char* GOOD_LEVEL = R"({
  "stages": [{
    "holePositions": [{"position": [0, 0, 0], "hasScrew": true}, {"position": [1, 0, 0], "hasScrew": false}],
    "planksData": [{"plankType": "Normal_size_1", "plankLayer": 0, "position": [0.5, 0, 0],
                    "screwsPositions": [[-0.5, 0, 0], [0.5, 0, 0]]}]
  }]
})";

std::string ErrorOf(const std::string& text) {
    try {
        ReadLevelData(text, "content/levels/level_007.json");
    } catch (const ContentError& error) {
        return error.what();
    }
    return "no error";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    return text.replace(pos, from.size(), to);
}

struct BrokenLevel {
    const char* name;
    std::string text;
    std::string expected;  // the whole message, or its start
};

TEST(ContentLoaderTest, BrokenLevelFilesNameFileAndPath) {
    const std::string file = "content/levels/level_007.json: ";
    const BrokenLevel cases[] = {
        {"syntax error", Replace(GOOD_LEVEL, "\"stages\":", "\"stages\""), file + "syntax error"},
        {"unknown plank type", Replace(GOOD_LEVEL, "Normal_size_1", "Normal_size_9"),
         file + "/stages/0/planksData/0/plankType: unknown plank type \"Normal_size_9\""},
        {"wrong type", Replace(GOOD_LEVEL, "\"plankLayer\": 0", "\"plankLayer\": \"front\""),
         file + "/stages/0/planksData/0/plankLayer: expected an integer, got a string"},
        {"fraction for an integer", Replace(GOOD_LEVEL, "\"plankLayer\": 0", "\"plankLayer\": 1.5"),
         file + "/stages/0/planksData/0/plankLayer: expected an integer, got a number"},
        {"missing stage list", R"({"useInRandomizer": true})", file + "/: missing field \"stages\""},
        {"empty stage list", R"({"stages": []})", file + "/stages: a level needs at least one stage"},
        {"misspelt field", Replace(GOOD_LEVEL, "\"hasScrew\": true", "\"hasscrew\": true"),
         file + "/stages/0/holePositions/0/hasscrew: unknown field \"hasscrew\""},
        {"short vector", Replace(GOOD_LEVEL, "[0.5, 0, 0]", "[0.5, 0]"),
         file + "/stages/0/planksData/0/position: expected a 3D vector as an array of 3 numbers"},
        {"negative layer", Replace(GOOD_LEVEL, "\"plankLayer\": 0", "\"plankLayer\": -1"),
         file + "/stages/0/planksData/0/plankLayer: plank layer -1 is negative"},
        {"optional without flag",
         Replace(GOOD_LEVEL, "\"stages\"", R"("overrideLevelReward": {"value": 5}, "stages")"),
         file + "/overrideLevelReward: missing field \"enabled\""},
        {"unknown booster",
         Replace(GOOD_LEVEL, "\"stages\"",
                 R"("powerUpsReward": [{"powerUpType": "Bomb", "amount": 1}], "stages")"),
         file + "/powerUpsReward/0/powerUpType: unknown power-up type \"Bomb\""},
        {"not an object", "[1, 2]", file + "/: expected an object, got an array"},
    };
    for (const BrokenLevel& c : cases) {
        const std::string message = ErrorOf(c.text);
        EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name << ": " << message;
    }
}

TEST(ContentLoaderTest, StageWithoutPlanksIsRejected) {
    // Such a stage could never be cleared, so the game would hang on it.
    const std::string text = Replace(
        GOOD_LEVEL, R"("planksData": [{"plankType": "Normal_size_1", "plankLayer": 0, "position": [0.5, 0, 0],
                    "screwsPositions": [[-0.5, 0, 0], [0.5, 0, 0]]}])",
        R"("planksData": [])");
    EXPECT_EQ(ErrorOf(text),
              "content/levels/level_007.json: /stages/0/planksData: a stage needs at least one plank");
}

TEST(ContentLoaderTest, LevelDatabaseLoadsListedFilesInOrder) {
    const LevelDatabase database = LoadLevelDatabase(FIXTURES / "levels" / "level_database.json");
    ASSERT_EQ(database.AmountOfLevels(), 2);
    const LevelData& first = database.Levels()[0];
    EXPECT_FALSE(first.UseInRandomizer());
    ASSERT_EQ(first.Stages().size(), 1u);
    EXPECT_EQ(first.Stages()[0].HolePositions()[1], HoleData({-1.0f, 0.6f, 0.0f}, true));
    // Fields left out take their defaults.
    EXPECT_FALSE(first.Stages()[0].TimerOverrideEnabled());
    EXPECT_EQ(first.Stages()[0].PlanksData()[0].Scale(), (Float3{1, 1, 1}));
    EXPECT_TRUE(first.PowerUpsReward().empty());

    const LevelData& second = database.Levels()[1];
    EXPECT_TRUE(second.UseInRandomizer());
    EXPECT_EQ(second.OverrideLevelReward().Get(50), 75);
    EXPECT_FLOAT_EQ(second.Stages()[0].TimerOverride(), 90.0f);
    EXPECT_EQ(second.PowerUpsReward(), (std::vector<PUPrice>{{PUType::RemoveScrew, 2}}));
    EXPECT_EQ(second.Stages()[0].PlanksData()[0].Rotation(), (Float3{0, 0, 45}));
}

TEST(ContentLoaderTest, MissingFilesAndEmptyListsStopTheLoad) {
    const auto broken = FIXTURES / "broken" / "level_database.json";
    try {
        LoadLevelDatabase(broken);
        FAIL() << "loaded a database with a missing level file";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), (FIXTURES / "broken" / "missing.json").string());
        EXPECT_EQ(error.Problem(), "cannot open file");
    }
    EXPECT_THROW(LoadGameData(FIXTURES / "no_such_file.json"), ContentError);

    const auto empty = std::filesystem::temp_directory_path() / "pinfall_empty_database.json";
    WriteJsonFile(empty, nlohmann::json{{"levels", nlohmann::json::array()}});
    try {
        LoadLevelDatabase(empty);
        FAIL() << "loaded an empty level list";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.JsonPath(), "/levels");
        EXPECT_EQ(error.Problem(), "the level list is empty");
    }
    std::filesystem::remove(empty);
}

TEST(ContentLoaderTest, LevelsSurviveWriteAndRead) {
    LevelData level = ReadLevelData(GOOD_LEVEL, "good.json");
    level.stages[0].timerOverride = {true, 42.5f};
    level.stages[0].planksData[0].rotation = {0, 0, 90};
    level.stages[0].planksData[0].position = {0.1f, -3.4f, 0};
    level.overrideLevelReward = {true, 80};
    level.powerUpsReward = {{PUType::Timer, 1}};
    level.invalidStageIndex = -1;
    level.presentHolesCount = 2;
    level.requiredHolesCount = 2;
    level.useInRandomizer = false;
    const std::string text = LevelDataToJson(level).dump();
    EXPECT_EQ(ReadLevelData(text, "again.json"), level);
    // Short decimals stay short in the files.
    EXPECT_NE(text.find("-3.4"), std::string::npos);
    EXPECT_EQ(text.find("3.40000"), std::string::npos);
}

TEST(ContentLoaderTest, GameDataDefaultsAndRoundTrip) {
    const GameData defaults = ReadGameData("{}", "game_data.json");
    EXPECT_EQ(defaults, GameData{});
    EXPECT_TRUE(defaults.ShowTutorial());
    EXPECT_FALSE(defaults.GameplayTimerEnabled());
    EXPECT_EQ(defaults.CoinsRewardPerLevel(), 50);
    EXPECT_EQ(defaults.ReplayingLevelRewardPercent().Get(0), 20);
    EXPECT_FLOAT_EQ(defaults.HoleVisibleAmountToEnableScrew(), 0.9f);
    EXPECT_EQ(defaults.ScrewHighlightColor(), (ColorRGBA{0, 1, 0, 1}));

    GameData changed;
    changed.gameplayTimer = {true, 120};
    changed.replayStageCost = -5;  // passed on as authored, not clamped
    changed.screwShadowColor = {0.25f, 0.5f, 0.75f, 1};
    EXPECT_EQ(ReadGameData(GameDataToJson(changed).dump(), "game_data.json"), changed);

    try {
        ReadGameData(R"({"gameplayTimer": {"enabled": "yes", "value": 120}})", "content/game_data.json");
        FAIL() << "read a string as a flag";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "content/game_data.json: /gameplayTimer/enabled: expected a boolean, got a string");
    }
}

TEST(ContentLoaderTest, ShippedSettingsAndLevelsLoad) {
    const GameData data = LoadGameData(DefaultContentDir() / "game_data.json");
    EXPECT_TRUE(data.GameplayTimerEnabled());
    EXPECT_FLOAT_EQ(data.GameplayTimerValue(), 120.0f);

    const LevelDatabase database = LoadLevelDatabase(DefaultContentDir() / "levels" / "level_database.json");
    ASSERT_GE(database.AmountOfLevels(), 100);
    for (int i = 0; i < database.AmountOfLevels(); ++i) {
        const LevelData& level = *database.GetLevel(i);
        EXPECT_EQ(level.UseInRandomizer(), i >= 10) << "level index " << i;
        EXPECT_EQ(level.invalidStageIndex, -1) << "level index " << i << " was not checked clean";
        EXPECT_LE(level.Stages().size(), 3u);
    }
    // The first-level tutorial lifts the screw of the second hole into the first.
    const StageData& tutorial = database.GetLevel(0)->Stages().at(0);
    EXPECT_EQ(database.GetLevel(0)->Stages().size(), 1u);
    ASSERT_GE(tutorial.HolePositions().size(), 2u);
    EXPECT_FALSE(tutorial.HolePositions()[0].HasScrew());
    EXPECT_TRUE(tutorial.HolePositions()[1].HasScrew());
    EXPECT_GE(tutorial.PlanksData().size(), 1u);
    EXPECT_LE(tutorial.PlanksData().size(), 2u);
}

}  // namespace
}  // namespace pinfall
