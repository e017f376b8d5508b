// The content-file fuzz target's kept inputs (tests/data/fuzz/content_file/: seeds and the crashers
// it found), replayed through the same driver: each loads and then works as the game uses it, or
// fails with a content error naming the file.
#include <gtest/gtest.h>

#include "../../fuzz/ContentFileDriver.h"
#include "support/FuzzInputs.h"

namespace pinfall {
namespace {

TEST(ContentFileFuzz, KeptInputsLoadOrFailWithAContentError) {
    const auto files = KeptFuzzInputs("content_file");
    ASSERT_GE(files.size(), 5u);
    int loaded = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fuzz::ContentFileOutcome outcome;
        ASSERT_NO_THROW(outcome = fuzz::RunContentFile(FileContents(file)));
        if (!outcome.known) continue;
        EXPECT_TRUE(outcome.roundTrip);
        EXPECT_TRUE(outcome.played) << outcome.problem;
        if (outcome.loaded) {
            ++loaded;
        } else {
            EXPECT_EQ(outcome.error.rfind("fuzz/" + outcome.reader + ".json: ", 0), 0u) << outcome.error;
        }
    }
    // The seeds are the shipped files, one per reader, and amounts at their tops.
    EXPECT_GE(loaded, 11);
}

}  // namespace
}  // namespace pinfall
