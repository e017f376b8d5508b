// The bridge-report fuzz target's kept inputs (tests/data/fuzz/bridge_report/), replayed through
// the same driver: scripts of reports from the Android side, with any method name and text, and
// calls from the game, against the booted publisher layer (fuzz/BridgeDriver.h). Nothing crashes,
// and every report no component takes is warned about. (The fuzzer has found no fault here; the
// inputs are its seeds.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/BridgeDriver.h"
#include "support/FuzzInputs.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

TEST(BridgeReportFuzz, KeptInputsRunAndEveryDroppedReportIsWarnedAbout) {
    const auto files = KeptFuzzInputs("bridge_report");
    ASSERT_GE(files.size(), 3u);
    int unhandled = 0, closes = 0, games = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fuzz::BridgeOutcome outcome;
        ASSERT_NO_THROW(outcome = fuzz::RunBridgeScript(FileContents(file)));
        EXPECT_GT(outcome.commands, 0);
        EXPECT_EQ(outcome.silentDrops, 0);
        EXPECT_TRUE(fuzz::RewardsPaidOnce(outcome))
            << outcome.requestsClosedTwice << " requests closed twice, " << outcome.watchedCloses
            << " watched closes heard for " << outcome.watchedReports << " reports";
        unhandled += outcome.unhandled;
        closes += outcome.rewardCloses;
        games += outcome.gameLoads;
    }
    // The seeds reach the interesting paths: unknown methods, rewarded videos and the boot's end.
    EXPECT_GT(unhandled, 0);
    EXPECT_GT(closes, 0);
    EXPECT_GT(games, 0);
}

// The oracle sees what the game heard: a close report repeated, or sent with nothing asked, pays once.
TEST(BridgeReportFuzz, RepeatedAndUnaskedCloseReportsAreCountedAndPayOnce) {
    const std::string watched = "AOnRewardAdClose {\"isEnded\":true,\"tag\":\"\"}\n";
    const auto outcome =
        fuzz::RunBridgeScript("Oads ask\n" + watched + "R\nF2\n" + watched + watched + watched + "F2\n");
    EXPECT_EQ(outcome.rewardRequests, 1);
    EXPECT_EQ(outcome.rewardCloses, 1);
    EXPECT_EQ(outcome.watchedCloses, 1);
    EXPECT_EQ(outcome.watchedReports, 4);
    EXPECT_TRUE(fuzz::RewardsPaidOnce(outcome));
    // The video the simulated side still shows closes unwatched when the run ends; nothing more is heard.
    EXPECT_EQ(outcome.requestsClosedTwice, 0);
}

TEST(BridgeReportFuzz, ArbitraryMethodsAndTextAreHandledOrWarnedAbout) {
    const std::string script =
        "Opackage com.nuvix.ovrel.huawei\n"
        "AOnRewardAdClose \xff\xfe{\n"           // not UTF-8, not JSON
        "AOnRewardAdClose\n"                     // no text at all
        "AonRewardAdClose {\"isEnded\":true}\n"  // the case matters
        "COnLoginFailure \n"
        "C \n"
        "MNobody OnLoginSuccess\n"
        "Q\n"
        "F2\n";
    const auto outcome = fuzz::RunBridgeScript(script);
    EXPECT_EQ(outcome.delivered, 6);
    EXPECT_EQ(outcome.unhandled, 3);
    EXPECT_EQ(outcome.silentDrops, 0);
}

}  // namespace
}  // namespace pinfall
