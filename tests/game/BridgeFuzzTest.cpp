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

using fuzz::Explain;

TEST(BridgeReportFuzz, KeptInputsKeepTheRulesOfRewardedVideos) {
    const auto files = KeptFuzzInputs("bridge_report");
    ASSERT_GE(files.size(), 3u);
    int unhandled = 0, paid = 0, taps = 0;
    fuzz::BridgeOutcome all;  // what each path paid over all the inputs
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
        all.livesAdded += outcome.livesAdded;
        all.revives += outcome.revives;
        all.tripledCoins += outcome.tripledCoins;
        all.boosterPacks += outcome.boosterPacks;
        all.restarts += outcome.restarts;
        all.hintCredits += outcome.hintCredits;
        all.skinVideos += outcome.skinVideos;
        all.videoCoins += outcome.videoCoins;
    }
    // Every one of the game's eight rewarded videos paid in some input.
    for (int paidOnPath : {all.livesAdded, all.revives, all.tripledCoins, all.boosterPacks, all.restarts,
                           all.hintCredits, all.skinVideos, all.videoCoins})
        EXPECT_GT(paidOnPath, 0) << Explain(all);
    // The seeds reach the interesting paths: unknown methods, the pages' videos and their rewards.
    EXPECT_GT(unhandled, 0);
    EXPECT_GT(paid, 0);
    EXPECT_GT(taps, 0);
}

// The oracle sees what each page paid, so a page paying twice for one video would fail it.
TEST(BridgeReportFuzz, WhatThePagesPayIsCountedAndPaidOncePerVideo) {
    const std::string watched = "AOnRewardAdClose {\"isEnded\":true,\"tag\":\"\"}\n";
    std::string tenSeconds13;  // past the time a video's close report is waited for
    for (int i = 0; i < 13; ++i) tenSeconds13 += "T10\n";
    struct Case {
        const char* name;
        std::string script;
        int lives, revives, tripled, own;
    } cases[] = {
        {"a life for a video", "H\nF30\nH\nF30\n", 1, 0, 0, 0},
        {"a revive for a video", "G\nF90\nV\nF30\n", 0, 1, 0, 0},
        {"x3 for a video", "K\nF150\n3\nF30\n", 0, 0, 1, 0},
        {"a video closed early pays nothing", "Oads skip\nH\nF30\nH\nF30\nK\nF150\n3\nF30\n", 0, 0, 0, 0},
        {"the same close three times pays one life",
         "Oads ask\nH\nF30\nH\nF30\n" + watched + watched + watched + "F30\n", 1, 0, 0, 0},
        {"a close with nothing asked, then one for the script's own request",
         "Oads ask\n" + watched + "R\nF2\n" + watched + watched + "F2\n", 0, 0, 0, 1},
        // Pressed twice within one frame, a page's video button asks once and pays once.
        {"a double press on the add-lives video", "H\nF30\n2H\nF30\n", 1, 0, 0, 0},
        {"a double press on revive", "G\nF90\n2V\nF30\n", 0, 1, 0, 0},
        {"a double press on x3", "K\nF150\n23\nF30\n", 0, 0, 1, 0},
        {"a video given up on, its numbered report late, then an unnumbered one for the next request",
         "Ohold\nR\nF2\n" + tenSeconds13 + "D\nF5\nR\nF5\n" + watched + "F5\n", 0, 0, 0, 1},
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
        // What was paid was owed: a watched close report, numbered for the request or unnumbered,
        // while its page still asked.
        EXPECT_EQ(o.owedLives + o.owedRevives + o.owedTripled + o.owedOwn,
                  c.lives + c.revives + c.tripled + c.own);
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

// The replay offer, the hint panel and the skin store's two videos, reached by the player's taps: each
// pays once for a watched video (the replay offer for any close report), once for a double press,
// and nothing once the page that asked has gone.
TEST(BridgeReportFuzz, TheReplayHintAndStoreVideosPayWhatTheyOwe) {
    const std::string watched = "AOnRewardAdClose {\"isEnded\":true,\"tag\":\"\"}\n";
    // To the store: the level fails, the failed page's menu button, the menu's store button.
    const std::string toStore = "Ostore\nG\nF90\nS\nF150\nS\nF60\n";
    const std::string previewed = toStore + "W\nF10\n";
    struct Case {
        const char* name;
        std::string script;
        int fuzz::BridgeOutcome::*paid;
        int fuzz::BridgeOutcome::*owed;
        int expected;
    } cases[] = {
        {"the replay offer restarts the stage", "F30\nY\nF30\nY\nF90\n", &fuzz::BridgeOutcome::restarts,
         &fuzz::BridgeOutcome::owedRestarts, 1},
        {"the replay offer restarts it for a video closed early", "Oads skip\nF30\nY\nF30\nY\nF90\n",
         &fuzz::BridgeOutcome::restarts, &fuzz::BridgeOutcome::owedRestarts, 1},
        {"the replay offer, pressed twice", "F30\nY\nF30\n2Y\nF90\n", &fuzz::BridgeOutcome::restarts,
         &fuzz::BridgeOutcome::owedRestarts, 1},
        {"the replay offer restarts once for a close report sent three times",
         "Oads ask\nF30\nY\nF30\nY\nF30\nX\nF5\n" + watched + watched + "F30\n",
         &fuzz::BridgeOutcome::restarts, &fuzz::BridgeOutcome::owedRestarts, 1},
        {"a hint for a video", "Ohints\nF30\nJ\nF30\nJ\nF90\n", &fuzz::BridgeOutcome::hintCredits,
         &fuzz::BridgeOutcome::owedHints, 1},
        {"a hint, pressed twice", "Ohints\nF30\nJ\nF30\n2J\nF90\n", &fuzz::BridgeOutcome::hintCredits,
         &fuzz::BridgeOutcome::owedHints, 1},
        {"no hint for a video closed early", "Ohints\nOads skip\nF30\nJ\nF30\nJ\nF90\n",
         &fuzz::BridgeOutcome::hintCredits, &fuzz::BridgeOutcome::owedHints, 0},
        {"no hint once the level is over", "Ohints\nOads ask\nF30\nJ\nF30\nJ\nF2\nK\n" + watched,
         &fuzz::BridgeOutcome::hintCredits, &fuzz::BridgeOutcome::owedHints, 0},
        {"a video towards the skin", previewed + "W\nF90\n", &fuzz::BridgeOutcome::skinVideos,
         &fuzz::BridgeOutcome::owedSkinVideos, 1},
        {"the skin after its three videos, and no more", previewed + "W\nF90\nW\nF90\nW\nF90\nW\nF90\n",
         &fuzz::BridgeOutcome::skinVideos, &fuzz::BridgeOutcome::owedSkinVideos, 3},
        {"a video towards the skin, pressed twice", previewed + "2W\nF90\n", &fuzz::BridgeOutcome::skinVideos,
         &fuzz::BridgeOutcome::owedSkinVideos, 1},
        {"nothing towards the skin for a report numbered for another request",
         "Oads ask\n" + previewed + "W\nF30\nAOnRewardAdClose {\"isEnded\":true,\"requestId\":99}\nX\nF30\n",
         &fuzz::BridgeOutcome::skinVideos, &fuzz::BridgeOutcome::owedSkinVideos, 0},
        {"coins for a video", toStore + "S\nF150\n", &fuzz::BridgeOutcome::videoCoins,
         &fuzz::BridgeOutcome::owedVideoCoins, 1},
        {"coins for a video, pressed twice", toStore + "2S\nF150\n", &fuzz::BridgeOutcome::videoCoins,
         &fuzz::BridgeOutcome::owedVideoCoins, 1},
        {"no coins for a video closed early", "Oads skip\n" + toStore + "S\nF150\n",
         &fuzz::BridgeOutcome::videoCoins, &fuzz::BridgeOutcome::owedVideoCoins, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = fuzz::RunBridgeScript(c.script);
        EXPECT_EQ(o.*c.paid, c.expected) << Explain(o);
        EXPECT_EQ(o.*c.owed, c.expected) << Explain(o);
        EXPECT_EQ(o.Paid(), c.expected) << Explain(o);
        EXPECT_TRUE(fuzz::RewardsPaidOnce(o)) << Explain(o);
        EXPECT_TRUE(fuzz::NothingUnderpaid(o)) << Explain(o);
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
