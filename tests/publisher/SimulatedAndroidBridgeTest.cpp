// The simulated Android side of the desktop host: the advert screen, its countdown and close button,
// and the device options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PublisherFixture.h"
#include "framework/ui/UIInput.h"
#include "publisher/SimulatedAdScreen.h"

namespace pinfall {
namespace {

using testing::Device;
using testing::PublisherWorld;
using Showing = SimulatedAndroidBridge::Showing;

// Collects the close reports of the videos it asks for. The callback captures `this`, so the
// object must stay in place for as long as a report may still arrive.
struct Closes {
    std::vector<RewardAdCloseData> got;
    // The other three callbacks are left null, so these tests also rely on the facade coping
    // without them.
    void Show() {
        AdSDK::Instance()->ShowRewardAd(nullptr, nullptr, nullptr,
                                        [this](const RewardAdCloseData& d) { got.push_back(d); });
    }
};

// Press and release go in separate frames, so the UI sees the button held down before it is let
// go. A tap therefore moves time on by two frames, about 0.03 s.
void TapAt(Engine& engine, Vec2 point) {
    engine.input.FeedPoint(point);
    engine.input.FeedPress();
    engine.Frame(1.0f / 60.0f);
    engine.input.FeedRelease();
    engine.Frame(1.0f / 60.0f);
}

// The rows sit on both sides of the end of the countdown. At 1 s and 4.5 s the video still runs
// and the close button ends it unwatched; by 5.5 s it has closed without a tap and counts as
// watched.
TEST(SimulatedAndroidBridge, VideoClosedEarlyIsNotEndedAndWatchedToTheEndIs) {
    struct Case {
        float watchSeconds;
        bool tapClose;
        bool isEnded;
    } cases[] = {
        {1.0f, true, false},
        {4.5f, true, false},
        {5.5f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watchSeconds);
        // These tests use Ask, where the advert screen opens and stays up until it is tapped away
        // or its time runs out.
        PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Ask));
        world.CreateSDKs();
        Closes closes;
        closes.Show();
        world.Run(c.watchSeconds);
        if (c.tapClose) {
            // Checked before the tap, so the close that follows is known to come from the button
            // and not from the countdown.
            EXPECT_EQ(world.bridge.showing(), Showing::RewardedVideo);
            EXPECT_NE(GameObject::Find(SimulatedAdScreen::OBJECT_NAME), nullptr);
            auto close = world.bridge.CloseButtonScreenPoint();
            // The point is optional, so it is checked before TapAt reads it.
            ASSERT_TRUE(close);
            TapAt(world.engine, *close);
        }
        // Gives the close report and the removal of the screen object time to take effect before
        // both are checked.
        world.Frames(2);
        EXPECT_EQ(world.bridge.showing(), Showing::None);
        EXPECT_EQ(GameObject::Find(SimulatedAdScreen::OBJECT_NAME), nullptr);
        // Exactly one report per video. This stops the test on failure because the next line reads
        // the first element.
        ASSERT_EQ(closes.got.size(), 1u);
        EXPECT_EQ(closes.got[0].isEnded, c.isEnded);
    }
}

TEST(SimulatedAndroidBridge, VideoScreenCoversTheGameAndKeepsCountingWhileTheGameIsPaused) {
    PublisherWorld world(Device("com.nuvix.ovrel.vivo", SimulatedAds::Ask));
    world.CreateSDKs();
    Closes closes;
    closes.Show();
    // Stops game time only. The 5.5 s run further down must still finish the video, so its
    // countdown cannot depend on the scaled time.
    world.engine.time.timeScale = 0;
    world.Frames(1);
    // Every point of the screen belongs to the advert, so no tap reaches the game below.
    for (Vec2 p : {Vec2{5, 5}, Vec2{540, 960}, Vec2{1075, 1915}}) EXPECT_TRUE(UIInput::IsPointerOverUI(p));
    // A tap beside the close button does nothing.
    TapAt(world.engine, {540, 300});
    EXPECT_EQ(world.bridge.showing(), Showing::RewardedVideo);
    world.Run(5.5f);
    ASSERT_EQ(closes.got.size(), 1u);
    EXPECT_TRUE(closes.got[0].isEnded);
    // The same point that belonged to the advert is free again, so no invisible layer is left to
    // swallow the game's taps.
    EXPECT_FALSE(UIInput::IsPointerOverUI(Vec2{540, 960}));
}

// What the Android side sends to the advert object, as it arrives.
struct ReportRecorder : Component {
    // Each entry is the method, a space and the text. A report without text therefore ends in a
    // space, as "OnRewardAdLoading " does in the expected list.
    std::vector<std::string> reports;
    // Both views are copied into a string because they need not stay valid after the call.
    // Returning true marks the message as handled.
    bool OnMessage(std::string_view method, std::string_view text) override {
        reports.push_back(std::string(method) + " " + std::string(text));
        return true;
    }
};

// The game's facade never sends a second request while one waits; the Android side still answers
// one with a failure and its own close report, as a real bridge does.
TEST(SimulatedAndroidBridge, SecondShowCallWhileAVideoPlaysGetsItsOwnFailureAndClose) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi", SimulatedAds::Ask));
    // CreateSDKs is not called here, so the recorder's object is the one that carries the advert
    // SDK's name and receives the reports.
    auto* recorder = GameObject::Create(AD_SDK_OBJECT_NAME)->AddComponent<ReportRecorder>();
    const std::string placement = R"({"posId":"mi-reward"})";
    // The calls go straight to the bridge, past the facade, since the facade would hold back the
    // second one.
    world.bridge.CallStatic(AndroidAdSDK::CLASS_NAME, AndroidAdSDK::SHOW_REWARD_AD, placement);
    world.Frames(1);
    world.bridge.CallStatic(AndroidAdSDK::CLASS_NAME, AndroidAdSDK::SHOW_REWARD_AD, placement);
    world.Frames(1);
    // The first two entries belong to the first request and the other three to the second. The tag
    // "busy" marks the close as the refused request's own, so it cannot be taken for the end of
    // the video still playing.
    EXPECT_EQ(recorder->reports,
              (std::vector<std::string>{"OnRewardAdLoading ", "OnRewardAdLoadSuccess ", "OnRewardAdLoading ",
                                        "OnRewardAdLoadFailure an advert is already showing",
                                        R"(OnRewardAdClose {"isEnded":false,"tag":"busy"})"}));
    EXPECT_EQ(world.bridge.showing(), Showing::RewardedVideo);
    world.Run(5.5f);
    // The first video was not disturbed: its own close comes last, as watched to the end and with
    // the tag "simulated".
    EXPECT_EQ(recorder->reports.back(), R"(OnRewardAdClose {"isEnded":true,"tag":"simulated"})");
}

// Covers both ways for the panel to go, by the close button and by running out of time after at
// most 5.5 s.
TEST(SimulatedAndroidBridge, InterstitialShowsAPanelAndSendsNoReport) {
    for (bool tapClose : {true, false}) {
        SimulatedDeviceOptions device = Device("com.nuvix.ovrel.honor", SimulatedAds::Ask);
        // With pacing on, a new device would hold back the first interstitial and there would be
        // no panel to check.
        device.pacedInterstitials = false;
        PublisherWorld world(device);
        world.CreateSDKs();
        LogCapture log;
        AdSDK::Instance()->ShowInterstitialAd();
        world.Frames(1);
        EXPECT_EQ(world.bridge.showing(), Showing::Interstitial);
        if (tapClose) {
            auto close = world.bridge.CloseButtonScreenPoint();
            ASSERT_TRUE(close);
            TapAt(world.engine, *close);
        } else {
            world.Run(5.5f);
        }
        world.Frames(1);
        EXPECT_EQ(world.bridge.showing(), Showing::None);
        EXPECT_EQ(GameObject::Find(SimulatedAdScreen::OBJECT_NAME), nullptr);
        // Rewarded reports are logged with this prefix, so its absence shows that none was sent
        // for an interstitial.
        EXPECT_FALSE(log.Contains("AdBridge OnRewardAd"));
    }
}

TEST(SimulatedAndroidBridge, InterstitialsWaitThreeMinutesAfterAFreshInstallThenComeAtMostOnceAMinute) {
    // Stands in for the phone's clock. The worlds read it by reference through wallClock, so the
    // test can skip minutes without running frames for them.
    double wall = 1'000'000;
    auto device = [&wall](bool paced) {
        SimulatedDeviceOptions o = Device("com.nuvix.ovrel.vivo", SimulatedAds::Ask);
        o.pacedInterstitials = paced;
        o.wallClock = [&wall] { return wall; };
        return o;
    };
    // Moves the clock to a time counted from `start`, asks for an interstitial and notes whether
    // it opened. The advert is closed again before returning, so the next request is judged by its
    // timing and not refused because one is still showing.
    auto shownAt = [&wall](PublisherWorld& world, double secondsAfterStart, double start) {
        wall = start + secondsAfterStart;
        AdSDK::Instance()->ShowInterstitialAd();
        world.Frames(1);
        const bool shown = world.bridge.showing() == Showing::Interstitial;
        world.bridge.CloseAd();
        world.Frames(1);
        return shown;
    };
    const double installed = wall;
    Preferences kept;
    {
        PublisherWorld world(device(true));
        world.CreateSDKs();
        // With the install at 0 s, 10 and 179 are inside the first 180 s and 181 is past them. 200
        // comes only 19 s after the advert at 181 and is refused, while 242 comes 61 s after it.
        // The refusal at 200 does not restart the minute, or 242 would be too early as well.
        EXPECT_FALSE(shownAt(world, 10, installed)) << "a fresh install shows none at first";
        EXPECT_FALSE(shownAt(world, 179, installed));
        EXPECT_TRUE(shownAt(world, 181, installed));
        EXPECT_FALSE(shownAt(world, 200, installed)) << "one a minute at most";
        EXPECT_TRUE(shownAt(world, 242, installed));
        // Refused requests are recorded too: five calls were made although only two adverts were
        // shown.
        EXPECT_EQ(world.bridge.CountCalls(AndroidAdSDK::CLASS_NAME, AndroidAdSDK::SHOW_INTERSTITIAL_AD), 5)
            << "the game asked every time";
        // Copied out before this world ends, then handed to the next one as what the phone had
        // stored.
        kept = world.engine.preferences;
    }
    {
        // The next start on the same device is no fresh install.
        PublisherWorld world(device(true), testing::TestConfig(), kept);
        world.CreateSDKs();
        EXPECT_TRUE(shownAt(world, 1000, installed));
    }
    {
        // Without pacing, neither the first three minutes nor the gap between adverts applies, so
        // requests one second apart all succeed.
        PublisherWorld world(device(false));
        world.CreateSDKs();
        for (double t : {1.0, 2.0, 3.0}) EXPECT_TRUE(shownAt(world, t, installed)) << "unpaced: every one";
    }
}

// Each row logs in twice on the same world, because FailOnce depends on the simulated side
// remembering that it has already failed once.
TEST(SimulatedAndroidBridge, LoginAnswersAfterADelay) {
    struct Case {
        SimulatedLogin login;
        std::vector<const char*> answers;
    } cases[] = {
        {SimulatedLogin::Ok, {"ok", "ok"}},
        {SimulatedLogin::FailOnce, {"fail", "ok"}},
        {SimulatedLogin::Fail, {"fail", "fail"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.login));
        PublisherWorld world(Device("com.nuvix.ovrel.honor", SimulatedAds::Ask, c.login));
        world.CreateSDKs();
        std::vector<const char*> heard;
        for (int i = 0; i < 2; ++i) {
            ChannelSDK::Instance()->Init([&] { heard.push_back("ok"); },
                                         [&](const std::string&) { heard.push_back("fail"); });
            // Two frames are about 0.03 s, less than the login delay, so only answers from earlier
            // rounds may be in the list: none in the first round, one in the second.
            world.Frames(2);
            EXPECT_EQ(heard.size(), static_cast<size_t>(i));  // not yet
            // The delay is read from the bridge's own options, so the test still fits if that
            // value changes. The extra 0.1 s covers the rounding of frame steps.
            world.Run(world.bridge.options().loginDelaySeconds + 0.1f);
            EXPECT_EQ(heard.size(), static_cast<size_t>(i + 1));
        }
        EXPECT_EQ(heard, c.answers);
    }
}

// The return value tells whether an option was accepted. The first part applies valid ones to a
// single record, and the second checks that a refused one leaves the package, platform, login and
// adverts as they were.
TEST(SimulatedDeviceOptions, ParsesTheHostOptions) {
    SimulatedDeviceOptions o;
    EXPECT_EQ(SetSimulatedDeviceOption(o, "package", "com.nuvix.ovrel.nearme.gamecenter"), "");
    EXPECT_EQ(SetSimulatedDeviceOption(o, "platform", "desktop"), "");
    EXPECT_EQ(SetSimulatedDeviceOption(o, "login", "fail-once"), "");
    // One word sets two fields here, the advert behaviour and the pacing. Setting "no-fill"
    // afterwards turns pacing back on, so "unpaced" does not stick when the option is given again.
    EXPECT_EQ(SetSimulatedDeviceOption(o, "ads", "ask-unpaced"), "");
    EXPECT_EQ(o.ads, SimulatedAds::Ask);
    EXPECT_FALSE(o.pacedInterstitials);
    EXPECT_EQ(SetSimulatedDeviceOption(o, "ads", "no-fill"), "");
    EXPECT_TRUE(o.pacedInterstitials);
    EXPECT_EQ(o.package, "com.nuvix.ovrel.nearme.gamecenter");
    EXPECT_EQ(o.platform, PlatformKind::Desktop);
    EXPECT_EQ(o.login, SimulatedLogin::FailOnce);
    EXPECT_EQ(o.ads, SimulatedAds::NoFill);

    const SimulatedDeviceOptions before = o;
    // Values are matched exactly, so "OK" and "nofill" fail on case and on the missing hyphen. A
    // package may have neither an empty part, as in com..mi, nor characters such as a semicolon or
    // a space. "speed" stands for an option name that is not known.
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{{"package", ""},
                                                                               {"package", "com..mi"},
                                                                               {"package", "com.x.mi;rm -rf"},
                                                                               {"platform", "ios"},
                                                                               {"login", "OK"},
                                                                               {"ads", "nofill"},
                                                                               {"speed", "1"}}) {
        EXPECT_NE(SetSimulatedDeviceOption(o, name, value), "") << name << " " << value;
        EXPECT_EQ(o.package, before.package);
        EXPECT_EQ(o.ads, before.ads);
        EXPECT_EQ(o.login, before.login);
        EXPECT_EQ(o.platform, before.platform);
    }

    PlatformInfo info;
    // Copies the chosen platform and package into the record that the game reads. The package
    // keeps its channel suffix even though the platform is desktop.
    o.ApplyTo(info);
    EXPECT_FALSE(info.isAndroid());
    EXPECT_EQ(info.applicationIdentifier, "com.nuvix.ovrel.nearme.gamecenter");
}

}  // namespace
}  // namespace pinfall
