/*
 * Checks how lives settings are read: the shipped file must equal the built-in defaults, a partial
 * text keeps the defaults it doesn't override, and bad input ends in a ContentError. LoadLivesData
 * takes a folder and looks for lives.json in it, while ReadLivesData takes the JSON text and the
 * file name that its error messages start with.
 */
#include "game/lives/LivesData.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/data/ContentError.h"

namespace pinfall {
namespace {

TEST(LivesDataTest, ShippedFileHasTheDefaults) {
    EXPECT_EQ(LoadLivesData(PINFALL_CONTENT_DIR), LivesData{});
}

TEST(LivesDataTest, MissingFieldsKeepTheirDefaults) {
    const LivesData data = ReadLivesData(R"({"oneLifeRestorationDuration": 60})", "lives.json");
    EXPECT_EQ(data.MaxLivesCount(), 5);
    EXPECT_EQ(data.OneLifeRestorationDuration(), 60);
}

struct BadFile {
    const char* text;
    // Only the start of the expected error, so a row can stop before details such as the parser's
    // own wording.
    const char* message;
};

TEST(LivesDataTest, BadFilesNameTheFileAndThePath) {
    const BadFile cases[] = {
        {R"({"maxLivesCount": "5"})", "content/lives.json: /maxLivesCount: expected an integer"},
        {R"({"maxLivesCount": 2.5})", "content/lives.json: /maxLivesCount: expected an integer"},
        {R"({"oneLifeRestorationDuration": 0})",
         "content/lives.json: /oneLifeRestorationDuration: expected a whole number from 1 to 2147483647, got "
         "0"},
        {R"({"maxLivesCount": -3})", "content/lives.json: /maxLivesCount: expected a whole number"},
        {R"({"maxLives": 5})", "content/lives.json: /maxLives: unknown field \"maxLives\""},
        {R"([5, 1200])", "content/lives.json: /: expected an object"},
        {R"({"maxLivesCount": 5,})", "content/lives.json: syntax error:"},
        // A number too large for a double used to escape as a raw JSON exception.
        {R"({"maxLivesCount": 1e400})", "content/lives.json: syntax error:"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadLivesData(c.text, "content/lives.json");
            // Reached only when nothing was thrown; without it, a bad text that loads would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& error) {
            // rfind with position 0 can match only at index 0, which makes this a "starts with"
            // test.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(LivesDataTest, MissingFileIsAnError) {
    const std::filesystem::path dir = std::filesystem::path(PINFALL_TEST_DATA_DIR) / "no-such-folder";
    try {
        LoadLivesData(dir);
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& error) {
        // The error keeps the full file path and the problem apart, so each is compared whole.
        EXPECT_EQ(error.File(), (dir / "lives.json").string());
        EXPECT_EQ(error.Problem(), "cannot open file");
    }
}

}  // namespace
}  // namespace pinfall
