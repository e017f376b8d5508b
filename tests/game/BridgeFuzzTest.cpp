// The bridge-report fuzz target's kept inputs (tests/data/fuzz/bridge_report/), replayed through the
// same driver: scripts of reports from the Android side, with any method name and text, calls from
// the game and taps on the result pages (fuzz/BridgeDriver.h). Nothing crashes, every report no
// component takes is warned about, every warning has its cause, and rewards are paid once.
#include <gtest/gtest.h>

#include <string>

#include "../../fuzz/BridgeDriver.h"
#include "support/FuzzInputs.h"

namespace pinfall {
namespace {

std::string Explain(const fuzz::BridgeOutcome& o) {
    return "paid " + std::to_string(o.Paid()) + " (lives " + std::to_string(o.livesAdded) + ", revives " +
           std::to_string(o.revives) + ", x3 " + std::to_string(o.tripledCoins) + ", packs " +
           std::to_string(o.boosterPacks) + ", own " + std::to_string(o.ownWatchedHeard) + ") for " +
           std::to_string(o.requestsSent) + " requests and " + std::to_string(o.watchedReports) +
           " watched reports; closed twice " + std::to_string(o.requestsClosedTwice) + "; errors " +
           std::to_string(o.errors) + "; owed lives " + std::to_string(o.owedLives) + ", revives " +
           std::to_string(o.owedRevives) + ", x3 " + std::to_string(o.owedTripled) + ", packs " +
           std::to_string(o.owedPacks) + ", own " + std::to_string(o.owedOwn) + "\n" + o.unexplained;
}

TEST(BridgeReportFuzz, KeptInputsKeepTheRulesOfRewardedVideos) {
    const auto files = KeptFuzzInputs("bridge_report");
    ASSERT_GE(files.size(), 3u);
    int unhandled = 0, paid = 0, taps = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fuzz::BridgeOutcome outcome;
        ASSERT_NO_THROW(outcome = fuzz::RunBridgeScript(FileContents(file)));
        EXPECT_GT(outcome.commands, 0);
        EXPECT_EQ(outcome.silentDrops, 0);
        EXPECT_TRUE(fuzz::RewardsPaidOnce(outcome)) << Explain(outcome);
        EXPECT_TRUE(fuzz::NothingUnderpaid(outcome)) << Explain(outcome);
        unhandled += outcome.unhandled;
        paid += outcome.Paid();
        taps += outcome.pageTaps;
    }
    // The seeds reach the interesting paths: unknown methods, the pages' videos and their rewards.
    EXPECT_GT(unhandled, 0);
    EXPECT_GT(paid, 0);
    EXPECT_GT(taps, 0);
}

// The oracle sees what each page paid, so a page paying twice for one video would fail it.
TEST(BridgeReportFuzz, WhatThePagesPayIsCountedAndPaidOncePerVideo) {
    const std::string watched = "AOnRewardAdClose {\"isEnded\":true,\"tag\":\"\"}\n";
    struct Case {
        const char* name;
        std::string script;
        int lives, revives, tripled, own;
        int owed = -1;  // when not all that was paid: an unnumbered close report pays but is not owed
    } cases[] = {
        {"a life for a video", "H\nF30\nH\nF30\n", 1, 0, 0, 0},
        {"a revive for a video", "G\nF90\nV\nF30\n", 0, 1, 0, 0},
        {"x3 for a video", "K\nF150\n3\nF30\n", 0, 0, 1, 0},
        {"a video closed early pays nothing", "Oads skip\nH\nF30\nH\nF30\nK\nF150\n3\nF30\n", 0, 0, 0, 0},
        {"the same close three times pays one life",
         "Oads ask\nH\nF30\nH\nF30\n" + watched + watched + watched + "F30\n", 1, 0, 0, 0, 0},
        {"a close with nothing asked, then one for the script's own request",
         "Oads ask\n" + watched + "R\nF2\n" + watched + watched + "F2\n", 0, 0, 0, 1, 0},
        // Pressed twice within one frame, a page's video button asks once and pays once.
        {"a double press on the add-lives video", "H\nF30\n2H\nF30\n", 1, 0, 0, 0},
        {"a double press on revive", "G\nF90\n2V\nF30\n", 0, 1, 0, 0},
        {"a double press on x3", "K\nF150\n23\nF30\n", 0, 0, 1, 0},
        {"a watched close after the video was closed early pays nothing",
         "Oads ask\nH\nF30\nH\nF30\nX\nF5\n" + watched, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = fuzz::RunBridgeScript(c.script);
        EXPECT_EQ(o.livesAdded, c.lives);
        EXPECT_EQ(o.revives, c.revives);
        EXPECT_EQ(o.tripledCoins, c.tripled);
        EXPECT_EQ(o.ownWatchedHeard, c.own);
        EXPECT_TRUE(fuzz::RewardsPaidOnce(o)) << Explain(o);
        // What was paid was owed: a watched close report with its number, its page still shown.
        EXPECT_EQ(o.owedLives + o.owedRevives + o.owedTripled + o.owedOwn,
                  c.owed >= 0 ? c.owed : c.lives + c.revives + c.tripled + c.own);
        EXPECT_TRUE(fuzz::NothingUnderpaid(o)) << Explain(o);
    }
}

// The booster purchase panel's video: a pack for a video watched to the end, once for a double
// press, none for a video closed early.
TEST(BridgeReportFuzz, TheBoosterPanelsVideoPaysOnePackPerWatchedVideo) {
    const struct {
        const char* script;
        int packs;
    } cases[] = {{"Oboosters\nF120\nB\nF60\nB\nF60\n", 1},
                 {"Oboosters\nF120\nB\nF60\n2B\nF60\n", 1},
                 {"Oboosters\nOads skip\nF120\nB\nF60\nB\nF60\n", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto o = fuzz::RunBridgeScript(c.script);
        EXPECT_EQ(o.boosterPacks, c.packs);
        EXPECT_EQ(o.owedPacks, c.packs);
        EXPECT_TRUE(fuzz::RewardsPaidOnce(o)) << Explain(o);
    }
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
    EXPECT_TRUE(fuzz::RewardsPaidOnce(outcome)) << Explain(outcome);
}

}  // namespace
}  // namespace pinfall
