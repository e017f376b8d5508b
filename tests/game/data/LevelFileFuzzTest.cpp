// The level-file fuzz target's kept inputs (tests/data/fuzz/level_file/: seeds and the crashers it
// found), replayed through the same driver, and a regression test per fault it found.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../../fuzz/LevelFileDriver.h"
#include "support/FuzzInputs.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

TEST(LevelFileFuzz, KeptInputsLoadOrFailWithAContentError) {
    const auto files = KeptFuzzInputs("level_file");
    ASSERT_GE(files.size(), 4u);
    int loaded = 0, solved = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fuzz::LevelFileOutcome outcome;
        ASSERT_NO_THROW(outcome = fuzz::RunLevelFile(FileContents(file)));
        if (outcome.loaded) {
            ++loaded;
            solved += outcome.solved;
            EXPECT_TRUE(outcome.roundTrip) << "the writer's output reads back as another level";
        } else {
            EXPECT_EQ(outcome.error.rfind("fuzz/level.json: ", 0), 0u) << outcome.error;
        }
    }
    EXPECT_GT(loaded, 0) << "the seeds include good levels";
    EXPECT_GT(solved, 0) << "and shipped levels, which solve";
}

// Found by fuzz_level_file: a number too large for a double made nlohmann throw out_of_range, which
// escaped the loader instead of becoming a ContentError.
TEST(LevelFileFuzz, NumberTooLargeForADoubleIsAContentError) {
    const std::string text =
        R"({"stages":[{"holePositions":[],"planksData":[{"plankType":"Normal_size_1","plankLayer":0,)"
        R"("position":[1e400,0,0]}]}]})";
    try {
        ReadLevelData(text, "levels/huge.json");
        FAIL() << "the level loaded";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "levels/huge.json");
        EXPECT_NE(error.Problem().find("number overflow"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace pinfall
