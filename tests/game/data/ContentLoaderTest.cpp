/*
 * Checks how levels, level lists and game settings are read from JSON: what is refused and with
 * which message, which defaults fill fields left out, and that data written out reads back equal.
 * The refusal tests mostly change one piece of a small good level, or give a single settings
 * field, and compare the error text, which runs file name, JSON path, problem. The database tests
 * write small level folders under the system's temporary directory, load them at once or open them
 * lazily, and delete them at the end. The last group of checks also runs over the shipped content
 * and fixture files, so changing that content can fail tests here.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/data/ContentLoader.h"
#include "support/BrokenContent.h"

namespace pinfall {
namespace {

// The folder is fixed at compile time by a macro that has to be defined before this line.
const std::filesystem::path FIXTURES = std::filesystem::path(PINFALL_TEST_DATA_DIR) / "content";

// One stage with one plank; the broken cases below each change one thing.
constexpr const char* GOOD_LEVEL = R"({
  "stages": [{
    "holePositions": [{"position": [0, 0, 0], "hasScrew": true}, {"position": [1, 0, 0], "hasScrew": false}],
    "planksData": [{"plankType": "Normal_size_1", "plankLayer": 0, "position": [0.5, 0, 0],
                    "screwsPositions": [[-0.5, 0, 0], [0.5, 0, 0]]}]
  }]
})";

// The level is read from the string, and the path is passed along as the name to report. The
// expected messages below begin with the same path, so the two have to change together.
std::string ErrorOf(const std::string& text) {
    return ContentErrorOf([&] { ReadLevelData(text, "content/levels/level_007.json"); });
}

// In the two level tests the expected text begins with the file name. In the settings test it
// holds only the JSON path and problem, and the loop there puts the file name in front.
struct BrokenLevel {
    const char* name;
    std::string text;
    std::string expected;  // the whole message, or its start
};

TEST(ContentLoaderTest, BrokenLevelFilesNameFileAndPath) {
    const std::string file = "content/levels/level_007.json: ";
    // The search strings repeat the good level's spacing exactly, so reformatting that literal
    // means updating them. A misspelt field is refused by name, not treated as one left out. 1.5
    // is refused as an integer instead of being cut to 1. 18446744073709551615 is 2^64 - 1: the
    // JSON library can hold it as an unsigned number, so it parses, and the reader's own range
    // check has to catch it before it turns into another value such as -1.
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
        {"integer past 64 bits signed",
         Replace(GOOD_LEVEL, "\"plankLayer\": 0", "\"plankLayer\": 18446744073709551615"),
         file + "/stages/0/planksData/0/plankLayer: integer 18446744073709551615 is out of range"},
    };
    for (const BrokenLevel& c : cases) {
        const std::string message = ErrorOf(c.text);
        // Only the start is compared, because the syntax error case expects just the beginning of
        // a longer text. substr stops at the end of a short message, which then compares unequal
        // instead of throwing.
        EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name << ": " << message;
    }
}

// Files of the right shape that no stage can be played with: each is refused at load with the file
// and the JSON path of the fault.
TEST(ContentLoaderTest, LevelsThatMakeNoSenseNameFileAndPath) {
    const std::string file = "content/levels/level_007.json: ";
    // The prefix ends in a slash so that a field name can follow. A field that is absent is
    // reported at the object that lacks it, which is why that case spells out planksData/0 instead
    // of using the plank prefix.
    const std::string stage = file + "/stages/0/";
    // Plank holes are given relative to their plank, and the check reports board positions. With
    // the plank at (0.5, 0), a local hole at (9.5, 0) lands on (10, 0). Turned by 90 degrees, a
    // local (6.5, 0) becomes (0, 6.5) and lands on (0.5, 6.5).
    const std::string plank = stage + "planksData/0/";
    // Builds n hole objects joined by commas, without the surrounding brackets, so the text can
    // take the place of one object inside an existing array. The holes fill rows of 80, spaced 0.1
    // apart from (-4, -4): hole 79 is at (3.9, -4), hole 80 at (-4, -3.9) and hole 1000 at (0,
    // -2.8). No two share a spot and none falls on the good level's hole at the origin, so only
    // the count is at fault.
    auto manyHoles = [](int n, bool screws) {
        std::string holes;
        for (int i = 0; i < n; ++i)
            holes += fmt::format("{}{{\"position\": [{}, {}, 0], \"hasScrew\": {}}}", i ? ", " : "",
                                 -4 + (i % 80) * 0.1, -4 + (i / 80) * 0.1, screws ? "true" : "false");
        return holes;
    };
    // Search strings ending in two brackets match the last plank hole, not the plank's own
    // position, which has the same numbers. 1e30 fits a float and so reaches the distance check,
    // while 1e39 is past the largest float, about 3.4e38, and is refused as a number. 2147483647
    // fits a 32-bit int, so it is the reward and amount limits that refuse it. The last case swaps
    // one of two holes for 1001, giving 1002.
    const BrokenLevel cases[] = {
        {"stage without holes",
         Replace(GOOD_LEVEL,
                 R"({"position": [0, 0, 0], "hasScrew": true}, {"position": [1, 0, 0], "hasScrew": false})",
                 ""),
         stage + "holePositions: a stage needs at least one hole"},
        {"stage without screws", Replace(GOOD_LEVEL, "\"hasScrew\": true", "\"hasScrew\": false"),
         stage + "holePositions: a stage needs at least one hole with a screw"},
        {"plank without holes", Replace(GOOD_LEVEL, "[[-0.5, 0, 0], [0.5, 0, 0]]", "[]"),
         plank + "screwsPositions: a plank needs at least one hole"},
        {"plank without a hole list",
         Replace(GOOD_LEVEL, ",\n                    \"screwsPositions\": [[-0.5, 0, 0], [0.5, 0, 0]]", ""),
         stage + "planksData/0: missing field \"screwsPositions\""},
        {"plank hole off the board", Replace(GOOD_LEVEL, "[0.5, 0, 0]]", "[9.5, 0, 0]]"),
         plank + "screwsPositions/1: the hole lies off the board, at (10, 0)"},
        {"rotated plank hole off the board",
         Replace(Replace(GOOD_LEVEL, "\"plankLayer\": 0,", "\"plankLayer\": 0, \"rotation\": [0, 0, 90],"),
                 "[0.5, 0, 0]]", "[6.5, 0, 0]]"),
         plank + "screwsPositions/1: the hole lies off the board, at (0.5, 6.5)"},
        {"two plank holes in one spot", Replace(GOOD_LEVEL, "[0.5, 0, 0]]", "[-0.5, 0.01, 0]]"),
         plank + "screwsPositions/1: the hole is in the same spot as hole 0"},
        {"base hole off the board",
         Replace(GOOD_LEVEL, "[1, 0, 0], \"hasScrew\": false", "[1, -5, 0], \"hasScrew\": false"),
         stage + "holePositions/1: the hole lies off the board, at (1, -5)"},
        {"two base holes in one spot",
         Replace(GOOD_LEVEL, "[1, 0, 0], \"hasScrew\": false", "[0.01, 0, 0], \"hasScrew\": false"),
         stage + "holePositions/1: the hole is in the same spot as hole 0"},
        {"position out of range",
         Replace(GOOD_LEVEL, "\"position\": [0.5, 0, 0]", "\"position\": [0.5, 0, 1e30]"),
         plank + "position: position (0.5, 0, 1e+30) is farther than 100 from the board's centre"},
        {"scale out of range",
         Replace(GOOD_LEVEL, "\"plankLayer\": 0,", "\"plankLayer\": 0, \"scale\": [1, 1e-9, 1],"),
         plank + "scale: scale 1e-09 is outside 0.01 .. 100 (either sign)"},
        {"angle out of range",
         Replace(GOOD_LEVEL, "\"plankLayer\": 0,", "\"plankLayer\": 0, \"rotation\": [0, 0, 1e20],"),
         plank + "rotation: an angle is past ±3600 degrees"},
        {"non-finite number",
         Replace(GOOD_LEVEL, "\"position\": [0.5, 0, 0]", "\"position\": [0.5, 0, 1e39]"),
         plank + "position/2: number 1e+39 is out of range"},
        {"timer of zero",
         Replace(GOOD_LEVEL, "\"planksData\"",
                 R"("timerOverride": {"enabled": true, "value": 0}, "planksData")"),
         stage + "timerOverride/value: a countdown needs a length above 0 seconds"},
        {"negative reward",
         Replace(GOOD_LEVEL, "\"stages\"",
                 R"("overrideLevelReward": {"enabled": true, "value": -5}, "stages")"),
         file + "/overrideLevelReward/value: a reward cannot be negative"},
        {"negative booster reward",
         Replace(GOOD_LEVEL, "\"stages\"",
                 R"("powerUpsReward": [{"powerUpType": "RemoveScrew", "amount": -1}], "stages")"),
         file + "/powerUpsReward/0/amount: an amount cannot be negative"},
        {"level reward past the most coins",
         Replace(GOOD_LEVEL, "\"stages\"",
                 R"("overrideLevelReward": {"enabled": true, "value": 2147483647}, "stages")"),
         file + "/overrideLevelReward/value: a reward lies in 0 .. 1000000"},
        {"booster reward past the most one may own",
         Replace(GOOD_LEVEL, "\"stages\"",
                 R"("powerUpsReward": [{"powerUpType": "RemoveScrew", "amount": 2147483647}], "stages")"),
         file + "/powerUpsReward/0/amount: an amount lies in 0 .. 9999"},
        {"too many holes",
         Replace(GOOD_LEVEL, R"({"position": [1, 0, 0], "hasScrew": false})", manyHoles(1001, false)),
         stage + "holePositions: 1002 holes are more than the 1000 a stage may have"},
    };
    for (const BrokenLevel& c : cases) {
        const std::string message = ErrorOf(c.text);
        EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name << ": " << message;
    }
}

TEST(ContentLoaderTest, SettingsThatMakeNoSenseNameFileAndPath) {
    // Each text holds only the field under test, since settings left out take their defaults.
    // Settings use one range message for both ends of a reward, whereas a level's negative reward
    // has a message of its own.
    const BrokenLevel cases[] = {
        {"timer of zero", R"({"gameplayTimer": {"enabled": true, "value": 0}})",
         "/gameplayTimer/value: a countdown needs a length above 0 seconds"},
        {"countdown from level 0", R"({"gameplayTimerFirstLevel": 0})",
         "/gameplayTimerFirstLevel: a level number lies in 1 .. 9999999"},
        {"revive time below zero", R"({"additionalTimerTimeOnFail": -1})",
         "/additionalTimerTimeOnFail: a countdown needs a length above 0 seconds"},
        {"negative reward", R"({"coinsRewardPerLevel": -1})",
         "/coinsRewardPerLevel: a reward lies in 0 .. 1000000"},
        // Tripled by a video, a reward of INT_MAX would leave an int.
        {"reward past the most coins", R"({"coinsRewardPerLevel": 2147483647})",
         "/coinsRewardPerLevel: a reward lies in 0 .. 1000000"},
        {"negative price", R"({"replayStageCost": -5})", "/replayStageCost: a price lies in 0 .. 1000000"},
        {"percent past 100", R"({"replayingLevelRewardPercent": {"enabled": true, "value": 250}})",
         "/replayingLevelRewardPercent/value: a percentage lies in 0 .. 100"},
    };
    for (const BrokenLevel& c : cases) {
        // Unlike the level tests, this compares the whole message, so extra text at its end fails
        // too.
        EXPECT_EQ(ContentErrorOf([&] { ReadGameData(c.text, "content/game_data.json"); }),
                  "content/game_data.json: " + c.expected)
            << c.name;
    }
}

TEST(ContentLoaderTest, LevelsNeedAShapeForEveryPlankTypeAndAFileInsideTheirFolder) {
    PlankShapeDatabase shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    const LevelData level = ReadLevelData(GOOD_LEVEL, "level_007.json");
    // Reading a level checks only that the plank type's name is known. Whether the skin data has a
    // shape for that type is a separate check, which needs the shapes loaded first.
    EXPECT_NO_THROW(CheckPlankTypesHaveShapes(level, shapes, "level_007.json"));
    // Removes just the one type the level uses, so the check below fails for that reason even
    // though the rest of the shapes are still there.
    std::erase_if(shapes.shapes, [](const PlankShapeData& s) { return s.type == PlankType::Normal_size_1; });
    try {
        CheckPlankTypesHaveShapes(level, shapes, "level_007.json");
        // FAIL returns from the test at once, so reaching this line skips everything below it.
        FAIL() << "a plank without a shape would crash the game when played";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "level_007.json: /stages/0/planksData/0/plankType: plank type \"Normal_size_1\" has no "
                     "shape in the "
                     "plank shapes");
    }

    const auto dir = std::filesystem::temp_directory_path() / "pinfall_database_outside";
    std::filesystem::create_directories(dir);
    // The entries are a step up to the parent, an absolute path, a path that starts inside the
    // folder but resolves to ../x.json, and an empty name. The expected problem is about the name
    // and not about opening a file, so the name has to be judged first.
    for (const char* entry : {"../level_001.json", "/etc/passwd", "sub/../../x.json", ""}) {
        SCOPED_TRACE(entry);
        // The nested braces build an object whose levels field is an array with one string, so a
        // bad entry is reported at /levels/0.
        WriteJsonFile(dir / "level_database.json", nlohmann::json{{"levels", {entry}}});
        try {
            LoadLevelDatabase(dir / "level_database.json");
            FAIL() << "loaded a level from outside the folder";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.JsonPath(), "/levels/0");
            EXPECT_EQ(error.Problem(), fmt::format("\"{}\" is not a file inside the level folder", entry));
        }
    }
    std::filesystem::remove_all(dir);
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

// An error of the JSON library (a value of a kind the reader did not check for) names the file and
// the path of the value being read, not just the file; a nested reading puts the outer path back.
TEST(ContentLoaderTest, ALibraryErrorNamesTheFileAndThePathBeingRead) {
    const nlohmann::json skins = nlohmann::json::parse(R"({"skins": [{"id": "a"}, {"plankAlpha": "half"}]})");
    // Runs a reading that is expected to fail and returns a copy of its error, which stays valid
    // after the handler ends. The parameter is generic because the readings passed in return
    // different types.
    const auto errorOf = [](auto read) -> ContentError {
        try {
            ReadingContentFile("content/skins/board_skins.json", read);
        } catch (const ContentError& error) {
            return error;
        }
        // FAIL expands to a plain return, which does not compile in a function that returns a
        // value. ADD_FAILURE records the failure and goes on, and the blank error lets the
        // caller's checks run.
        ADD_FAILURE() << "no error";
        return ContentError("", "", "");
    };
    ContentError error = errorOf([&] {
        // The noted path is what the error must carry, along with the library's own description of
        // the type mismatch.
        NoteContentPath("/skins/1/plankAlpha");
        return skins["skins"][1]["plankAlpha"].get<float>();
    });
    EXPECT_EQ(error.File(), "content/skins/board_skins.json");
    EXPECT_EQ(error.JsonPath(), "/skins/1/plankAlpha");
    EXPECT_NE(error.Problem().find("type must be number, but is string"), std::string::npos) << error.what();

    // The level read in the middle succeeds but moves the noted path into its own stages. Once it
    // returns, the outer path must be in force again, or the bad alpha would be blamed on a place
    // in the level.
    error = errorOf([&] {
        NoteContentPath("/skins/1");
        (void)ReadLevelData(GOOD_LEVEL, "content/levels/level_001.json");  // notes paths of its own
        return skins["skins"][1]["plankAlpha"].get<float>();
    });
    EXPECT_EQ(error.JsonPath(), "/skins/1");

    // at() throws for an absent key, while operator[] on a const object requires the key to exist.
    // This reading notes no path, so the error falls back to the root, which also shows that the
    // paths of the earlier readings do not linger.
    error = errorOf([&] { return skins.at("boards").size(); });
    EXPECT_EQ(error.JsonPath(), "/");
    EXPECT_NE(error.Problem().find("key 'boards' not found"), std::string::npos) << error.what();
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
    // The argument 50 differs from the expected 75, so a pass shows that the number came from the
    // file.
    EXPECT_EQ(second.OverrideLevelReward().Get(50), 75);
    EXPECT_FLOAT_EQ(second.Stages()[0].TimerOverride(), 90.0f);
    EXPECT_EQ(second.PowerUpsReward(), (std::vector<PUPrice>{{PUType::RemoveScrew, 2}}));
    EXPECT_EQ(second.Stages()[0].PlanksData()[0].Rotation(), (Float3{0, 0, 45}));
}

TEST(ContentLoaderTest, MissingFilesAndEmptyListsStopTheLoad) {
    // This list names a level file that does not exist. The error must name that level file, not
    // the list that mentions it.
    const auto broken = FIXTURES / "broken" / "level_database.json";
    try {
        LoadLevelDatabase(broken);
        FAIL() << "loaded a database with a missing level file";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), (FIXTURES / "broken" / "missing.json").string());
        EXPECT_EQ(error.Problem(), "cannot open file");
    }
    EXPECT_THROW(LoadGameData(FIXTURES / "no_such_file.json"), ContentError);

    // An empty array is a well-formed list, so the refusal comes from a check of its length and is
    // placed at the list itself, not at an entry.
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
    // The fields are given values of their own so that one lost in writing or reading shows up as
    // a difference. 0.1 and -3.4 have no exact binary form, so they also test that the written
    // decimals lead back to the same float.
    level.stages[0].timerOverride = {true, 42.5f};
    level.stages[0].planksData[0].rotation = {0, 0, 90};
    level.stages[0].planksData[0].position = {0.1f, -3.4f, 0};
    level.overrideLevelReward = {true, 80};
    level.powerUpsReward = {{PUType::Timer, 1}};
    level.invalidStageIndex = -1;
    level.presentHolesCount = 2;
    level.requiredHolesCount = 2;
    level.useInRandomizer = false;
    // One stage with a proven minimum, one with only the best found and a bound.
    StageDifficultyData proven;
    proven.minimumProven = true;
    // With a proven minimum, the best solution found and the lower bound meet, here at 7. The open
    // stage has a best of 12 and a bound of 9, so its minimum lies somewhere in 9 .. 12 and is
    // left unset.
    proven.minMoves = proven.bestMoves = proven.lowerBound = 7;
    proven.screws = 5;
    proven.parkingMoves = 2;
    proven.planningDepth = 2;
    proven.deadEndShare = 0.25f;
    proven.freeHoles = 3;
    StageDifficultyData open;
    open.bestMoves = 12;
    open.lowerBound = 9;
    // The number of difficulty entries need not match the level's single stage for this round
    // trip.
    level.difficulty = {4.5f, {proven, open}};
    const std::string text = LevelDataToJson(level).dump();
    EXPECT_EQ(ReadLevelData(text, "again.json"), level);
    // A minimum is written only where it is proven, and read only so.
    EXPECT_EQ(LevelDataToJson(level)["difficulty"]["stages"][1].count("minMoves"), 0u);
    // Adds a minimum to the second entry, which is not marked as proven. It is refused even though
    // 12 equals that entry's best move count.
    nlohmann::json unproven = LevelDataToJson(level);
    unproven["difficulty"]["stages"][1]["minMoves"] = 12;
    EXPECT_THROW(ReadLevelData(unproven.dump(), "unproven.json"), ContentError);
    // Short decimals stay short in the files.
    EXPECT_NE(text.find("-3.4"), std::string::npos);
    // Widened to a double, the float -3.4 would print as -3.4000000953674316, which contains the
    // text searched for here.
    EXPECT_EQ(text.find("3.40000"), std::string::npos);
}

TEST(ContentLoaderTest, GameDataDefaultsAndRoundTrip) {
    const GameData defaults = ReadGameData("{}", "game_data.json");
    // This comparison alone would still pass if a default were changed in the struct, so the
    // checks below pin some of the values themselves.
    EXPECT_EQ(defaults, GameData{});
    EXPECT_TRUE(defaults.ShowTutorial());
    EXPECT_FALSE(defaults.GameplayTimerEnabled());
    EXPECT_EQ(defaults.GameplayTimerFirstLevel(), 1);
    EXPECT_EQ(defaults.CoinsRewardPerLevel(), 50);
    EXPECT_EQ(defaults.ReplayingLevelRewardPercent().Get(0), 20);
    EXPECT_FLOAT_EQ(defaults.HoleVisibleAmountToEnableScrew(), 0.9f);
    EXPECT_EQ(defaults.ScrewHighlightColor(), (ColorRGBA{0, 1, 0, 1}));

    GameData changed;
    changed.gameplayTimer = {true, 120};
    changed.gameplayTimerFirstLevel = 9;
    changed.replayStageCost = 5;
    changed.screwShadowColor = {0.25f, 0.5f, 0.75f, 1};
    EXPECT_EQ(ReadGameData(GameDataToJson(changed).dump(), "game_data.json"), changed);

    try {
        // A string in place of a flag is an error, not taken as true.
        ReadGameData(R"({"gameplayTimer": {"enabled": "yes", "value": 120}})", "content/game_data.json");
        FAIL() << "read a string as a flag";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "content/game_data.json: /gameplayTimer/enabled: expected a boolean, got a string");
    }
}

TEST(ContentLoaderTest, ShippedSettingsAndLevelsLoad) {
    // The countdown is off by default, so the shipped file has to switch it on itself.
    const GameData data = LoadGameData(DefaultContentDir() / "game_data.json");
    EXPECT_TRUE(data.GameplayTimerEnabled());
    EXPECT_FLOAT_EQ(data.GameplayTimerValue(), 120.0f);

    // The game reads a level's file only when it is played: here every one is read, and each plank
    // checked to have a shape, as the game would when it got there.
    const PlankShapeDatabase shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    const LevelDatabase database =
        LoadLevelDatabase(DefaultContentDir() / "levels" / "level_database.json", &shapes);
    ASSERT_GE(database.AmountOfLevels(), 100);
    for (int i = 0; i < database.AmountOfLevels(); ++i) {
        const LevelData& level = *database.GetLevel(i);
        // Indices 0 to 9, the first ten levels, must stay out of the randomizer, and those from
        // index 10 on must be in it.
        EXPECT_EQ(level.UseInRandomizer(), i >= 10) << "level index " << i;
        EXPECT_EQ(level.invalidStageIndex, -1) << "level index " << i << " was not checked clean";
        EXPECT_LE(level.Stages().size(), 3u);
    }
    // The first-level tutorial lifts the screw of the second hole into the first.
    const StageData& tutorial = database.GetLevel(0)->Stages().at(0);
    EXPECT_EQ(database.GetLevel(0)->Stages().size(), 1u);
    // ASSERT ends the test if there are fewer than two holes, which keeps the indexing below
    // within range.
    ASSERT_GE(tutorial.HolePositions().size(), 2u);
    EXPECT_FALSE(tutorial.HolePositions()[0].HasScrew());
    EXPECT_TRUE(tutorial.HolePositions()[1].HasScrew());
    EXPECT_GE(tutorial.PlanksData().size(), 1u);
    EXPECT_LE(tutorial.PlanksData().size(), 2u);
}

// The game opens the database on its list alone: a level's file is read the first time that level is
// asked for, once, into a place that stays; a broken one names its file and path each time it is asked
// for, and reading them all still reports the first broken file in list order.
TEST(ContentLoaderTest, AnOpenedDatabaseReadsEachLevelWhenFirstAskedFor) {
    const auto dir = std::filesystem::temp_directory_path() / "pinfall_database_lazy";
    std::filesystem::create_directories(dir);
    nlohmann::json names = nlohmann::json::array();
    // The countdown is i + 1 because a length of 0 is refused: level 0 gets 1 second and level 3
    // gets 4. It also tells the levels apart. The doubled braces are fmt's way of writing a single
    // one.
    const auto level = [](int i) {
        return Replace(
            GOOD_LEVEL, R"("holePositions")",
            fmt::format(R"("timerOverride": {{"enabled": true, "value": {}}}, "holePositions")", i + 1));
    };
    for (int i = 0; i < 6; ++i) {
        names.push_back(fmt::format("level_{}.json", i));
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(dir / names.back().get<std::string>()) << level(i);
    }
    // Opening the file again empties it first, so the broken text replaces the good level. With
    // level_5 deleted below, the folder has two faults of different kinds.
    std::ofstream(dir / "level_2.json")
        << Replace(level(2), "\"plankLayer\": 0", "\"plankLayer\": \"front\"");
    std::filesystem::remove(dir / "level_5.json");
    WriteJsonFile(dir / "level_database.json", nlohmann::json{{"levels", names}});

    LevelDatabase database = OpenLevelDatabase(dir / "level_database.json");
    // The count comes from the list, so opening succeeds despite the two bad files, and no level
    // has been read yet.
    EXPECT_EQ(database.AmountOfLevels(), 6);
    EXPECT_EQ(database.LevelsRead(), 0);
    const LevelData* fourth = database.GetLevel(3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_FLOAT_EQ(fourth->Stages()[0].TimerOverride(), 4.0f);
    // The same address and a read count still at 1 show that the second request used the stored
    // level.
    EXPECT_EQ(database.GetLevel(3), fourth);
    EXPECT_EQ(database.LevelsRead(), 1);
    // Asking twice shows that a failed read leaves nothing behind that could later pass for a
    // level: the second request reports the same fault.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            database.GetLevel(2);
            FAIL() << "a broken level file was read as a level";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), (dir / "level_2.json").string());
            EXPECT_EQ(error.JsonPath(), "/stages/0/planksData/0/plankLayer");
        }
    }
    try {
        // Reads all the levels still unread. Both level_2 and level_5 fail, and the one earlier in
        // the list is reported.
        database.Levels();
        FAIL() << "read every level with two broken files";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), (dir / "level_2.json").string()) << error.what();
    }

    // Both files are put right on disk while the database stays open. The next call must read them
    // again, which works only if the earlier failures were not kept as final.
    std::ofstream(dir / "level_2.json") << level(2);
    std::ofstream(dir / "level_5.json") << level(5);
    const std::vector<LevelData>& all = database.Levels();
    EXPECT_EQ(database.LevelsRead(), 6);
    // Filling in the other levels must not move one already handed out, since callers may still
    // hold the pointer from GetLevel.
    EXPECT_EQ(&all[3], fourth);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(all[static_cast<size_t>(i)].Stages()[0].TimerOverride(), static_cast<float>(i + 1));
    std::filesystem::remove_all(dir);
}

// The level files are read on several threads: each lands in its place, and of several bad files
// the first in list order is the one reported, whichever thread met it first.
TEST(ContentLoaderTest, ManyLevelsLoadInListOrderAndTheFirstBadFileIsReported) {
    const auto dir = std::filesystem::temp_directory_path() / "pinfall_database_many";
    std::filesystem::create_directories(dir);
    nlohmann::json names = nlohmann::json::array();
    // With this many files, a level stored in the order its reading finished would probably land
    // in the wrong place and show the wrong countdown.
    constexpr int kLevels = 150;
    for (int i = 0; i < kLevels; ++i) {
        // The number is padded to three digits, so index 97 becomes level_097.json, the name used
        // further down.
        const std::string name = fmt::format("level_{:03}.json", i);
        names.push_back(name);
        // Each level tells itself apart by its countdown.
        std::ofstream(dir / name) << Replace(
            GOOD_LEVEL, R"("holePositions")",
            fmt::format(R"("timerOverride": {{"enabled": true, "value": {}}}, "holePositions")", i + 1));
    }
    WriteJsonFile(dir / "level_database.json", nlohmann::json{{"levels", names}});
    const LevelDatabase database = LoadLevelDatabase(dir / "level_database.json");
    ASSERT_EQ(database.AmountOfLevels(), kLevels);
    for (int i = 0; i < kLevels; ++i)
        EXPECT_FLOAT_EQ(database.Levels()[static_cast<size_t>(i)].Stages()[0].TimerOverride(),
                        static_cast<float>(i + 1));

    // Three files go bad: 140 and 133 are gone and 97 does not parse. The error must name 97, the
    // lowest index, even if a thread finds an absent file sooner than it finds the syntax error.
    std::filesystem::remove(dir / "level_140.json");
    std::ofstream(dir / "level_097.json") << "{ not json";
    std::filesystem::remove(dir / "level_133.json");
    try {
        LoadLevelDatabase(dir / "level_database.json");
        FAIL() << "loaded a database with bad level files";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), (dir / "level_097.json").string()) << error.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pinfall
