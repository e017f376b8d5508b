/*
 * Checks that preferences last from one Preferences object to the next through their file, and
 * that damaged files, unwritable folders and odd values do no harm to the rest. Tests write real
 * files in a folder of this process, often by hand to set up a bad state, then open a Preferences
 * on the path and read back values, files and warnings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/Preferences.h"

using namespace pinfall;

namespace {
// The process id keeps test programs that run at the same time out of each other's files.
std::filesystem::path TempFolder() {
    return std::filesystem::temp_directory_path() / ("pinfall-prefs-" + std::to_string(::getpid()));
}
std::string TempPath(const char* name) {
    std::filesystem::create_directories(TempFolder());
    return (TempFolder() / name).string();
}
// The folder goes when the tests of this program are done.
struct RemoveTempFolder : ::testing::Environment {
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the run.
        std::error_code ec;
        std::filesystem::remove_all(TempFolder(), ec);
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] auto* const removeTempFolder = ::testing::AddGlobalTestEnvironment(new RemoveTempFolder);
}  // namespace

TEST(PreferencesTest, ValuesSurviveReopeningAndDeleteAllEmptiesTheFile) {
    std::string path = TempPath("prefs.json");
    {
        Preferences p(path);
        p.SetInt("CameraScalerWidth", 1080);
        p.SetFloat("volume", 0.25f);
        p.SetString("name", "板");
    }
    Preferences q(path);
    EXPECT_EQ(q.GetInt("CameraScalerWidth"), 1080);
    EXPECT_FLOAT_EQ(q.GetFloat("volume"), 0.25f);
    EXPECT_EQ(q.GetString("name"), "板");
    EXPECT_EQ(q.GetInt("missing", 7), 7);
    EXPECT_EQ(q.GetInt("name", 3), 3) << "a value of another type reads as the fallback";

    q.DeleteAll();
    EXPECT_FALSE(q.HasKey("CameraScalerWidth"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Preferences(path).HasKey("volume"));
}

TEST(PreferencesTest, AFileThatDoesNotParseIsKeptAsideAndNotOverwritten) {
    const std::string path = TempPath("broken.json");
    // Cut off in the middle, with no closing brace.
    const std::string broken = "{\"CameraScalerWidth\": 10";
    ASSERT_TRUE(WriteFileAtomically(path, broken));
    LogCapture capture;
    Preferences p(path);
    EXPECT_FALSE(p.HasKey("CameraScalerWidth"));
    EXPECT_TRUE(capture.Contains("does not parse; it is moved to", LogLevel::Warning));
    p.SetInt("volume", 1);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        // rfind from position 0 matches at the very start or not at all, so this skips names
        // without the prefix.
        if (e.path().filename().string().rfind("broken.json.corrupt-", 0) != 0) continue;
        ++aside;
        std::string text;
        ASSERT_TRUE(ReadFile(e.path().string(), text));
        EXPECT_EQ(text, broken);
        std::filesystem::remove(e.path());
    }
    EXPECT_EQ(aside, 1);
    // Read through a new object, so the value must have reached the file at the original path.
    EXPECT_EQ(Preferences(path).GetInt("volume"), 1);
}

// A data folder the game cannot write to (here: its place is taken by a plain file, which stops
// root as well) warns once, not at every change.
TEST(PreferencesTest, AFolderThatCannotBeWrittenWarnsOnce) {
    const std::string blocker = TempPath("not-a-folder");
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    LogCapture capture;
    Preferences p(blocker + "/prefs.json");
    for (int i = 0; i < 50; ++i) p.SetInt("volume", i);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_EQ(p.GetInt("volume"), 49) << "the values still hold for this run";
}

TEST(PreferencesTest, NumbersOutsideTheirTypeReadAsTheFallback) {
    std::string path = TempPath("edited.json");
    ASSERT_TRUE(
        WriteFileAtomically(path, R"({"big": 1e30, "huge": 9223372036854775807, "neg": -3, "half": 2.5,
                                             "tiny": -1e300})"));
    Preferences p(path);
    EXPECT_EQ(p.GetInt("big", 7), 7);
    // The largest signed 64-bit number is valid JSON but does not fit the int that is returned.
    EXPECT_EQ(p.GetInt("huge", 7), 7);
    EXPECT_EQ(p.GetInt("neg", 7), -3);
    EXPECT_EQ(p.GetInt("half", 7), 7) << "not a whole number";
    EXPECT_FLOAT_EQ(p.GetFloat("half", 1), 2.5f);
    EXPECT_FLOAT_EQ(p.GetFloat("neg", 1), -3.0f);
    // Far below the lowest float, about -3.4e38.
    EXPECT_FLOAT_EQ(p.GetFloat("tiny", 1), 1.0f);
}
