// The advert facade over the Android ad bridge: what each call sends, and where the reports go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PublisherFixture.h"

namespace pinfall {
namespace {

using testing::ADS;
using testing::Device;
using testing::PublisherWorld;

// Records what one caller's handlers hear.
struct Caller {
    std::vector<std::string> heard;
    bool Show() {
        return AdSDK::Instance()->ShowRewardAd(
            [this] { heard.push_back("loading"); }, [this] { heard.push_back("loaded"); },
            [this](const std::string& m) { heard.push_back("failed " + m); },
            [this](const RewardAdCloseData& d) {
                heard.push_back(d.isEnded ? "closed ended" : "closed early");
            });
    }
};

TEST(AdSDK, EachStoreSendsItsPlacementsAndItsInitRecord) {
    struct Case {
        const char* package;
        std::optional<std::string> init;
        const char* reward;
        const char* interstitial;
    } cases[] = {
        // Huawei needs no init parameters, but its placements are used.
        {"com.nuvix.ovrel.huawei", std::nullopt, R"({"posId":"hw-reward"})", R"({"posId":"hw-inter"})"},
        {"com.nuvix.ovrel.mi",
         R"({"rewardPosId":"mi-reward","interstialPosId":"mi-inter","mediaId":"mi-media","mediaName":"mi-name"})",
         R"({"posId":"mi-reward"})", R"({"posId":"mi-inter"})"},
        {"com.nuvix.ovrel.nearme.gamecenter",
         R"({"rewardPosId":"oppo-reward","interstialPosId":"oppo-inter","mediaId":"oppo-media"})",
         R"({"posId":"oppo-reward"})", R"({"posId":"oppo-inter"})"},
        {"com.nuvix.ovrel.vivo",
         R"({"rewardPosId":"vivo-reward","interstialPosId":"vivo-inter","mediaId":"vivo-media"})",
         R"({"posId":"vivo-reward"})", R"({"posId":"vivo-inter"})"},
        {"com.nuvix.ovrel.honor",
         R"({"rewardPosId":"honor-reward","interstialPosId":"honor-inter","appId":"honor-ad-app","appKey":"honor-KEY-2"})",
         R"({"posId":"honor-reward"})", R"({"posId":"honor-inter"})"},
        // No store: the calls still go out, with no placement.
        {"com.nuvix.ovrel", std::nullopt, R"({"posId":null})", R"({"posId":null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        PublisherWorld world(Device(c.package));
        world.CreateSDKs();
        AdSDK* ads = AdSDK::Instance();
        ads->Init();
        ads->PreloadInterstitialAd();
        ads->PreloadRewardAd();
        Caller caller;
        caller.Show();
        ads->ShowInterstitialAd();

        EXPECT_EQ(world.Calls(ADS, "init"), 1);
        EXPECT_EQ(world.Arg(ADS, "init"), c.init);
        EXPECT_EQ(world.Arg(ADS, "preloadRewardAd"), c.reward);
        // The show call numbers its request; the placement is the same.
        auto shown = nlohmann::json::parse(world.Arg(ADS, "showRewardAd").value_or("{}"));
        EXPECT_EQ(shown["requestId"], 1);
        shown.erase("requestId");
        EXPECT_EQ(shown, nlohmann::json::parse(c.reward));
        EXPECT_EQ(world.Arg(ADS, "preloadInterstitialAd"), c.interstitial);
        EXPECT_EQ(world.Arg(ADS, "showInterstitialAd"), c.interstitial);
    }
}

TEST(AdSDK, AdvertLogLinesNeverShowTheHonorKey) {
    PublisherWorld world(Device("com.nuvix.ovrel.honor"));
    world.CreateSDKs();
    // Capturing starts before Init, because Init is what sends the record that holds the key.
    LogCapture log;
    AdSDK::Instance()->Init();
    world.Run(0.5f);
    // Proves that the init record was logged at all. Without this check the loop below would also
    // pass on an empty log.
    EXPECT_TRUE(log.Contains(R"("appKey":"***")"));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("honor-KEY-2"), std::string::npos) << line.text;
}

TEST(AdSDK, WatchedAndSkippedVideosReportIsEndedWithTheirLogLines) {
    struct Case {
        SimulatedAds ads;
        std::vector<std::string> heard;
        // Each text stops right after the isEnded value, without the closing brace, so further
        // fields in the report do not matter.
        const char* closeLine;
    } cases[] = {
        {SimulatedAds::Watch,
         {"loading", "loaded", "closed ended"},
         R"(AdBridge OnRewardAdClose: {"isEnded":true)"},
        {SimulatedAds::Skip,
         {"loading", "loaded", "closed early"},
         R"(AdBridge OnRewardAdClose: {"isEnded":false)"},
        // The close report after a failed load reaches nobody: no video is not a skipped video.
        {SimulatedAds::NoFill,
         {"loading", "failed no fill"},
         R"(AdBridge OnRewardAdClose: {"isEnded":false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.ads));
        PublisherWorld world(Device("com.nuvix.ovrel.vivo", c.ads));
        world.CreateSDKs();
        LogCapture log;
        Caller caller;
        caller.Show();
        // The reports arrive as frames run, not inside Show. Two frames are enough for the whole
        // sequence, from loading to the close.
        world.Frames(2);
        EXPECT_EQ(caller.heard, c.heard);
        EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoading"));
        EXPECT_TRUE(log.Contains(c.ads == SimulatedAds::NoFill ? "AdBridge OnRewardAdLoadFailure: no fill"
                                                               : "AdBridge OnRewardAdLoadSuccess"));
        EXPECT_TRUE(log.Contains(c.closeLine));
        EXPECT_EQ(world.bridge.showing(), SimulatedAndroidBridge::Showing::None);
    }
}

TEST(AdSDK, ASecondRequestWhileAVideoShowsIsRefusedAndTheFirstHearsItsOwnClose) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Ask));
    world.CreateSDKs();
    Caller first, second;
    first.Show();
    world.Frames(2);
    EXPECT_FALSE(second.Show());
    EXPECT_TRUE(second.heard.empty());
    EXPECT_EQ(world.Calls(ADS, "showRewardAd"), 1);
    world.Run(6.0f);  // the countdown runs out
    EXPECT_EQ(first.heard, (std::vector<std::string>{"loading", "loaded", "closed ended"}));
    EXPECT_TRUE(second.heard.empty());
    // Once closed, the next request goes out.
    second.Show();
    world.Frames(2);
    EXPECT_EQ(world.Calls(ADS, "showRewardAd"), 2);
}

// Reports the Android side may send that no request is waiting for: each grants nothing and says
// so once.
TEST(AdSDK, CloseReportsNobodyWaitsForGrantNothingAndWarnOnce) {
    // A request is used up by its first close. With three closes for one request, the first is
    // heard (heard 1) and the other two find nobody waiting (warnings 2).
    struct Case {
        const char* name;
        bool ask;         // a request is made first
        bool askerStays;  // the asker still wants the answer
        int closes;       // watched close reports sent
        int heard;        // closes the caller hears
        int warnings;
    } cases[] = {
        {"one close for one request", true, true, 1, 1, 0},
        {"the same close three times", true, true, 3, 1, 2},
        {"a close with no request", false, true, 1, 0, 1},
        {"a watched close after the asker closed", true, false, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublisherWorld world(Device("com.nuvix.ovrel.huawei"));
        world.CreateSDKs();
        world.engine.bridge = nullptr;  // only the reports below arrive
        int heard = 0;
        bool asking = true;
        if (c.ask)
            AdSDK::Instance()->ShowRewardAd(
                nullptr, nullptr, nullptr, [&](const RewardAdCloseData& d) { heard += d.isEnded; },
                [&] { return asking; });
        // Changed after the request is made, so the row with askerStays false has an asker that
        // leaves while it waits. The facade has to ask again when the report comes, not just at
        // the start.
        asking = c.askerStays;
        // Created after the request, so the count covers only warnings from the closes.
        LogCapture log;
        for (int i = 0; i < c.closes; ++i)
            world.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", R"({"isEnded":true,"tag":""})");
        world.Frames(1);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        // Holds in every row: a close ends the request even if its asker has gone, otherwise the
        // next one would be refused.
        EXPECT_FALSE(AdSDK::Instance()->IsRewardAdPending());
    }
}

// The Android side loses a close report (here the simulated player leaves the video up for ten
// minutes): the request gives up after the timeout, later videos go out again, and the report that
// finally comes pays nothing.
TEST(AdSDK, AVideoWhoseCloseReportDoesNotComeCountsAsNotWatchedAfterTheTimeout) {
    auto device = Device("com.nuvix.ovrel.mi", SimulatedAds::Ask);
    device.videoSeconds = 600;
    PublisherWorld world(device);
    world.CreateSDKs();
    LogCapture log;
    Caller first, second, third;
    first.Show();
    const float step = 0.25f;
    world.Run(static_cast<float>(AdSDK::CLOSE_REPORT_TIMEOUT_SECONDS) - 1, step);
    EXPECT_EQ(first.heard, (std::vector<std::string>{"loading", "loaded"}));
    EXPECT_TRUE(AdSDK::Instance()->IsRewardAdPending());
    world.Run(2, step);
    EXPECT_EQ(first.heard, (std::vector<std::string>{"loading", "loaded", "closed early"}));
    EXPECT_FALSE(AdSDK::Instance()->IsRewardAdPending());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no close report", LogLevel::Warning));

    // The next request is not refused by the game; the Android side, still showing the first video,
    // answers it itself.
    second.Show();
    world.Frames(2);
    EXPECT_EQ(world.Calls(ADS, "showRewardAd"), 2);
    EXPECT_EQ(second.heard, (std::vector<std::string>{"loading", "failed an advert is already showing"}));

    // The first video's countdown runs out: its watched close report is ignored.
    world.Run(600, step);
    EXPECT_EQ(world.bridge.showing(), SimulatedAndroidBridge::Showing::None);
    EXPECT_TRUE(log.Contains(R"(AdBridge OnRewardAdClose: {"isEnded":true)"));
    EXPECT_EQ(first.heard.size(), 3u);
    EXPECT_EQ(second.heard.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // And videos work as before.
    third.Show();
    world.Frames(2);
    world.bridge.CloseAd();
    world.Frames(2);
    EXPECT_EQ(third.heard, (std::vector<std::string>{"loading", "loaded", "closed early"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // The late report came with its number, so an unnumbered report that follows is the answer to
    // the request now waiting, not the given-up one's.
    Caller fourth;
    world.engine.bridge = nullptr;  // only the report below arrives
    fourth.Show();
    world.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", R"({"isEnded":true,"tag":""})");
    world.Frames(1);
    EXPECT_EQ(fourth.heard, (std::vector<std::string>{"closed ended"}));
}

// The asker leaves before the first frame, so even the "loading" report, the earliest of all, must
// be held back.
TEST(AdSDK, AnAskerThatClosedHearsNoLaterReport) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::NoFill));
    world.CreateSDKs();
    std::vector<std::string> heard;
    bool asking = true;
    AdSDK::Instance()->ShowRewardAd([&] { heard.push_back("loading"); }, nullptr,
                                    [&](const std::string&) { heard.push_back("failed"); }, nullptr,
                                    [&] { return asking; });
    asking = false;
    LogCapture log;
    world.Frames(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // a video not watched has nothing to withhold
    // The request still runs to its end with nobody listening, which frees the facade for the next
    // one.
    EXPECT_FALSE(AdSDK::Instance()->IsRewardAdPending());
}

TEST(AdSDK, LongReportsAreLoggedCutShort) {
    PublisherWorld world(Device("com.nuvix.ovrel.vivo"));
    world.CreateSDKs();
    LogCapture log;
    // Far above the 400 characters allowed for a log line below. It is sent once as plain text and
    // once inside a JSON record, so both kinds of report have to be cut.
    const std::string tag(5000, 'x');
    world.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdLoadFailure", tag);
    world.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose",
                             R"({"isEnded":false,"tag":")" + tag + "\"}");
    world.Frames(1);
    int cut = 0;
    // The length limit applies to every captured line, warnings included, while the note about the
    // cut must appear on exactly two, one for each report.
    for (const auto& line : log.Lines()) {
        EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 80);
        cut += line.text.find("characters)") != std::string::npos;
    }
    EXPECT_EQ(cut, 2);
}

TEST(AdSDK, CloseHandlerMayAskForTheNextVideo) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Watch));
    world.CreateSDKs();
    Caller next;
    int closes = 0;
    // The first request has to be finished before its close handler runs. If it still counted as
    // pending, next.Show() would be refused and next would hear only a failure.
    AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr, [&](const RewardAdCloseData& d) {
        next.Show();  // replaces the handler that is running, which must still be usable
        // Read after the handler was replaced, so the close data has to outlive the replacement,
        // just as the captured variables do.
        EXPECT_TRUE(d.isEnded);
        ++closes;
    });
    // Three frames carry both videos from loading to close, the second one starting inside the
    // close of the first.
    world.Frames(3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(next.heard, (std::vector<std::string>{"loading", "loaded", "closed ended"}));
}

TEST(AdSDK, MalformedCloseReportCountsAsNotWatchedToTheEnd) {
    // Covers text that is not JSON, a value of the wrong type, a missing field, an array instead
    // of an object, a record cut off, and repeated keys. With isEnded given as false and then
    // true, a reader that keeps the last value would pay out. A repeated tag spoils the report
    // even though its isEnded is true.
    for (const char* report :
         {"", "not json", R"({"isEnded":"yes"})", R"({"tag":"t"})", "[true]", R"({"isEnded":tr)",
          R"({"isEnded":false,"isEnded":true})", R"({"isEnded":true,"tag":"a","tag":"b"})"}) {
        SCOPED_TRACE(report);
        PublisherWorld world(Device("com.nuvix.ovrel.huawei"));
        world.CreateSDKs();
        world.engine.bridge = nullptr;  // only the report below arrives
        LogCapture log;
        std::vector<RewardAdCloseData> closes;
        AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr,
                                        [&](const RewardAdCloseData& d) { closes.push_back(d); });
        world.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", report);
        world.Frames(1);
        // The caller is still answered exactly once, so a broken report does not leave it waiting.
        // ASSERT is needed because closes[0] is read next.
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_FALSE(closes[0].isEnded);
        EXPECT_TRUE(log.Contains("AdBridge OnRewardAdClose: ", LogLevel::Info));
        // The raw text is logged at Info as usual, and the warning comes in addition to it.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST(AdSDK, ReportsWithoutARequestAreLoggedAndOnlyACloseIsWarnedAbout) {
    PublisherWorld world(Device("com.nuvix.ovrel.vivo"));
    world.CreateSDKs();
    LogCapture log;
    // All four get the same text. The failure report takes it as a plain message, so it shows up
    // unparsed in the log line checked below.
    for (const char* method :
         {"OnRewardAdLoading", "OnRewardAdLoadSuccess", "OnRewardAdLoadFailure", "OnRewardAdClose"})
        world.engine.SendMessage(AD_SDK_OBJECT_NAME, method, R"({"isEnded":true})");
    world.Frames(1);
    EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoading"));
    EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoadSuccess"));
    EXPECT_TRUE(log.Contains(R"(AdBridge OnRewardAdLoadFailure: {"isEnded":true})"));
    EXPECT_TRUE(log.Contains(R"(AdBridge OnRewardAdClose: {"isEnded":true})"));
    // One warning for four reports: the first three carry no reward that could be withheld. The
    // close has no tag, and that is not warned about separately.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no request waiting", LogLevel::Warning));
}

TEST(AdSDK, OffAndroidNothingIsCalledAndNoReportArrives) {
    // Package and player are ones that bring a full set of reports on Android, so the platform is
    // the only reason for the silence.
    auto options = Device("com.nuvix.ovrel.mi", SimulatedAds::Watch);
    options.platform = PlatformKind::Desktop;
    PublisherWorld world(options);
    world.CreateSDKs();
    Caller caller;
    AdSDK::Instance()->Init();
    AdSDK::Instance()->PreloadRewardAd();
    caller.Show();
    AdSDK::Instance()->ShowInterstitialAd();
    // Long enough for a delayed report to show up.
    world.Run(6.0f);
    EXPECT_TRUE(world.bridge.calls().empty());
    // Not even a failure is heard in this time, so a caller cannot rely on its handlers to learn
    // that there are no videos here.
    EXPECT_TRUE(caller.heard.empty());
}

}  // namespace
}  // namespace pinfall
