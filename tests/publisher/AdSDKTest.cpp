// The advert facade over the Android ad bridge: what each call sends, and where the reports go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PublisherFixture.h"

namespace pinfall {
namespace {

using testing::ADS;
using testing::Device;
using testing::PublisherWorld;

// Records what one caller's handlers hear.
struct Caller {
    std::vector<std::string> heard;
    void Show() {
        AdSDK::Instance()->ShowRewardAd([this] { heard.push_back("loading"); },
                                        [this] { heard.push_back("loaded"); },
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
        EXPECT_EQ(world.Arg(ADS, "showRewardAd"), c.reward);
        EXPECT_EQ(world.Arg(ADS, "preloadInterstitialAd"), c.interstitial);
        EXPECT_EQ(world.Arg(ADS, "showInterstitialAd"), c.interstitial);
    }
}

TEST(AdSDK, AdvertLogLinesNeverShowTheHonorKey) {
    PublisherWorld world(Device("com.nuvix.ovrel.honor"));
    world.CreateSDKs();
    LogCapture log;
    AdSDK::Instance()->Init();
    world.Run(0.5f);
    EXPECT_TRUE(log.Contains(R"("appKey":"***")"));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("honor-KEY-2"), std::string::npos) << line.text;
}

TEST(AdSDK, WatchedAndSkippedVideosReportIsEndedWithTheirLogLines) {
    struct Case {
        SimulatedAds ads;
        std::vector<std::string> heard;
        const char* closeLine;
    } cases[] = {
        {SimulatedAds::Watch,
         {"loading", "loaded", "closed ended"},
         R"(AdBridge OnRewardAdClose: {"isEnded":true)"},
        {SimulatedAds::Skip,
         {"loading", "loaded", "closed early"},
         R"(AdBridge OnRewardAdClose: {"isEnded":false)"},
        {SimulatedAds::NoFill,
         {"loading", "failed no fill", "closed early"},
         R"(AdBridge OnRewardAdClose: {"isEnded":false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.ads));
        PublisherWorld world(Device("com.nuvix.ovrel.vivo", c.ads));
        world.CreateSDKs();
        LogCapture log;
        Caller caller;
        caller.Show();
        world.Frames(2);
        EXPECT_EQ(caller.heard, c.heard);
        EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoading"));
        EXPECT_TRUE(log.Contains(c.ads == SimulatedAds::NoFill ? "AdBridge OnRewardAdLoadFailure: no fill"
                                                               : "AdBridge OnRewardAdLoadSuccess"));
        EXPECT_TRUE(log.Contains(c.closeLine));
        EXPECT_EQ(world.bridge.showing(), SimulatedAndroidBridge::Showing::None);
    }
}

TEST(AdSDK, OnlyTheLatestShowRewardAdHearsLaterReports) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Watch));
    world.CreateSDKs();
    Caller first, second;
    first.Show();
    second.Show();
    world.Frames(2);
    EXPECT_TRUE(first.heard.empty());
    // Both requests were answered, and both answers went to the second caller.
    EXPECT_EQ(second.heard, (std::vector<std::string>{"loading", "loaded", "closed ended", "loading",
                                                      "loaded", "closed ended"}));
}

TEST(AdSDK, CloseHandlerMayAskForTheNextVideo) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Watch));
    world.CreateSDKs();
    Caller next;
    int closes = 0;
    AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr, [&](const RewardAdCloseData& d) {
        next.Show();  // replaces the handler that is running, which must still be usable
        EXPECT_TRUE(d.isEnded);
        ++closes;
    });
    world.Frames(3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(next.heard, (std::vector<std::string>{"loading", "loaded", "closed ended"}));
}

TEST(AdSDK, MalformedCloseReportCountsAsNotWatchedToTheEnd) {
    for (const char* report :
         {"", "not json", R"({"isEnded":"yes"})", R"({"tag":"t"})", "[true]", R"({"isEnded":tr)"}) {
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
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_FALSE(closes[0].isEnded);
        EXPECT_TRUE(log.Contains("AdBridge OnRewardAdClose: ", LogLevel::Info));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST(AdSDK, ReportsWithoutHandlersAreOnlyLogged) {
    PublisherWorld world(Device("com.nuvix.ovrel.vivo"));
    world.CreateSDKs();
    LogCapture log;
    for (const char* method :
         {"OnRewardAdLoading", "OnRewardAdLoadSuccess", "OnRewardAdLoadFailure", "OnRewardAdClose"})
        world.engine.SendMessage(AD_SDK_OBJECT_NAME, method, R"({"isEnded":true})");
    world.Frames(1);
    EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoading"));
    EXPECT_TRUE(log.Contains("AdBridge OnRewardAdLoadSuccess"));
    EXPECT_TRUE(log.Contains(R"(AdBridge OnRewardAdLoadFailure: {"isEnded":true})"));
    EXPECT_TRUE(log.Contains(R"(AdBridge OnRewardAdClose: {"isEnded":true})"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(AdSDK, OffAndroidNothingIsCalledAndNoReportArrives) {
    auto options = Device("com.nuvix.ovrel.mi", SimulatedAds::Watch);
    options.platform = PlatformKind::Desktop;
    PublisherWorld world(options);
    world.CreateSDKs();
    Caller caller;
    AdSDK::Instance()->Init();
    AdSDK::Instance()->PreloadRewardAd();
    caller.Show();
    AdSDK::Instance()->ShowInterstitialAd();
    world.Run(6.0f);
    EXPECT_TRUE(world.bridge.calls().empty());
    EXPECT_TRUE(caller.heard.empty());
}

}  // namespace
}  // namespace pinfall
