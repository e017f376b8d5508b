// Channel detection, the channel login through the Android bridge, and the Oppo-only button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PublisherFixture.h"
#include "publisher/OppoLeisureButton.h"
#include "publisher/PlatformUtils.h"

namespace pinfall {
namespace {

using testing::CHANNEL;
using testing::Device;
using testing::PublisherWorld;

// Holds the five answers in one fixed order, so a table row reads as columns: {0, 0, 1, 0, 0}
// means only oppo is true. The defaulted comparison checks every member, so a package that matches
// two channels at once fails as surely as one that matches none.
struct Flags {
    bool huawei, mi, oppo, vivo, honor;
    bool operator==(const Flags&) const = default;
};

// The values fill Flags by position, so this order must follow the member order. Swapping two
// calls would still compile and would compare each table row against the wrong channel.
Flags CurrentFlags() {
    return {PlatformUtils::IsHuaWeiApp(), PlatformUtils::IsXiaoMiApp(), PlatformUtils::IsOppoApp(),
            PlatformUtils::IsVivoApp(), PlatformUtils::IsHonorApp()};
}

// For each package: the channel tests, whether the Oppo button shows, and what the login sends.
TEST(ChannelSDK, PackageSuffixChoosesChannelButtonAndLoginParameters) {
    // With std::nullopt in initArg the row expects init to be called but without an argument; only
    // the oppo and honor rows carry parameters.
    struct Case {
        const char* package;
        Flags flags;
        std::optional<std::string> initArg;
    } cases[] = {
        {"com.nuvix.ovrel.nearme.gamecenter", {0, 0, 1, 0, 0}, R"({"appSecret":"oppo-SECRET-1"})"},
        {"com.nuvix.ovrel.honor", {0, 0, 0, 0, 1}, R"({"appId":"honor-app","cpId":"honor-cp"})"},
        {"com.nuvix.ovrel.huawei", {1, 0, 0, 0, 0}, std::nullopt},
        {"com.nuvix.ovrel.mi", {0, 1, 0, 0, 0}, std::nullopt},
        {"com.nuvix.ovrel.vivo", {0, 0, 0, 1, 0}, std::nullopt},
        {"com.nuvix.ovrel", {0, 0, 0, 0, 0}, std::nullopt},
        // Near misses: the dot belongs to the suffix.
        {"com.nuvix.ovrel.xiaomi", {0, 0, 0, 0, 0}, std::nullopt},
        {"com.nuvix.ovrel.gamecenter", {0, 0, 0, 0, 0}, std::nullopt},
        {"com.nuvix.ovrel.honor.beta", {0, 0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        // A new world for each package starts with no recorded calls, which is why the count of
        // init below can be exactly 1.
        PublisherWorld world(Device(c.package));
        world.CreateSDKs();
        EXPECT_EQ(CurrentFlags(), c.flags);

        // No frame runs between AddComponent and the check, so the component has to settle the
        // button's visibility while it is being added.
        GameObject* button = GameObject::Create("LeisureButton");
        button->AddComponent<OppoLeisureButton>();
        EXPECT_EQ(button->activeSelf(), c.flags.oppo);

        ChannelSDK::Instance()->Init([] {}, [](const std::string&) {});
        // The count is asserted first because a std::nullopt row says nothing by itself: a missing
        // argument has to mean that init was sent without one, not that it was never sent.
        ASSERT_EQ(world.Calls(CHANNEL, "init"), 1);
        EXPECT_EQ(world.Arg(CHANNEL, "init"), c.initArg);
    }
}

// The packages are ones that match a channel on Android. Only the platform differs here, so a true
// flag or a recorded call would show that the platform is not being checked.
TEST(ChannelSDK, OffAndroidEveryChannelTestIsFalseAndNothingReachesTheBridge) {
    for (const char* package :
         {"com.nuvix.ovrel.nearme.gamecenter", "com.nuvix.ovrel.honor", "com.nuvix.ovrel.mi"}) {
        auto options = Device(package);
        options.platform = PlatformKind::Desktop;
        PublisherWorld world(options);
        world.CreateSDKs();
        EXPECT_EQ(CurrentFlags(), (Flags{0, 0, 0, 0, 0})) << package;

        // The click handler is called directly although the button is hidden. The check for an
        // empty call list further down covers this click as well as the login.
        GameObject* button = GameObject::Create("LeisureButton");
        auto* leisure = button->AddComponent<OppoLeisureButton>();
        EXPECT_FALSE(button->activeSelf());
        leisure->OnClicked();

        // No channel to log into: the login completes at once so the boot can go on.
        int successes = 0;
        // The count is read straight after Init with no frame in between, so success has to be
        // reported inside the call. The failure callback fails the test if it is ever used.
        ChannelSDK::Instance()->Init([&] { ++successes; }, [](const std::string&) { FAIL(); });
        EXPECT_EQ(successes, 1);
        EXPECT_TRUE(world.bridge.calls().empty());
    }
}

TEST(ChannelSDK, InitLogsTheJsonWithTheSecretMasked) {
    PublisherWorld world(Device("com.nuvix.ovrel.nearme.gamecenter"));
    world.CreateSDKs();
    // Capturing begins before Init, because the JSON is logged during that call. The second of
    // frames that follows lets the login answer, so lines written at that point are searched as
    // well.
    LogCapture log;
    ChannelSDK::Instance()->Init([] {}, [](const std::string&) {});
    world.Run(1.0f);

    EXPECT_TRUE(log.Contains(R"(InitJson: {"appSecret":"***"})", LogLevel::Info));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("oppo-SECRET-1"), std::string::npos) << line.text;
    // The Android side still gets the real value.
    EXPECT_EQ(world.Arg(CHANNEL, "init"), R"({"appSecret":"oppo-SECRET-1"})");
}

// Two Inits are made before any report arrives. The second replaces both callbacks, so neither
// "first ok" nor "first fail" may turn up in the list.
TEST(ChannelSDK, ReportsReachTheLatestInitsCallbacksThroughTheChannelSDKObject) {
    PublisherWorld world(Device("com.nuvix.ovrel"));
    world.CreateSDKs();
    LogCapture log;
    std::vector<std::string> heard;
    auto sdk = ChannelSDK::Instance();
    sdk->Init([&] { heard.push_back("first ok"); },
              [&](const std::string& m) { heard.push_back("first fail " + m); });
    sdk->Init([&] { heard.push_back("second ok"); },
              [&](const std::string& m) { heard.push_back("second fail " + m); });

    world.engine.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginFailure", "net down");
    EXPECT_TRUE(heard.empty());  // messages arrive on the next frame
    // The two frames add up to only 0.02 s, less than the simulated login takes to answer, so the
    // list holds just the messages sent by hand. The success after the failure shows that one
    // report does not use up the callbacks.
    world.engine.Frame(0.01f);
    world.engine.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginSuccess", "");
    world.engine.Frame(0.01f);

    EXPECT_EQ(heard, (std::vector<std::string>{"second fail net down", "second ok"}));
    EXPECT_TRUE(log.Contains("OnLoginFailure", LogLevel::Info));
    EXPECT_TRUE(log.Contains("OnLoginSuccess", LogLevel::Info));
}

TEST(ChannelSDK, WithoutAnAndroidBridgeTheLoginFailsInsteadOfHanging) {
    PublisherWorld world(Device("com.nuvix.ovrel.honor"));
    // The bridge is removed before the SDK objects are made and before Init. The failure must then
    // come during the call itself, since no frame is run and no Android side exists to report
    // later.
    world.engine.bridge = nullptr;
    world.CreateSDKs();
    LogCapture log;
    std::vector<std::string> failures;
    ChannelSDK::Instance()->Init([] { FAIL(); }, [&](const std::string& m) { failures.push_back(m); });
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The two counts cover both ends: the first shows that the request left the game, the second that
// the simulated side acted on it.
TEST(ChannelSDK, LeisureButtonOpensTheCasualGamesAreaThroughTheBridge) {
    PublisherWorld world(Device("com.nuvix.ovrel.nearme.gamecenter"));
    world.CreateSDKs();
    GameObject* button = GameObject::Create("LeisureButton");
    button->AddComponent<OppoLeisureButton>()->OnClicked();
    EXPECT_EQ(world.Calls(CHANNEL, "jumpLeisureSubject"), 1);
    EXPECT_EQ(world.bridge.leisureSubjectJumps(), 1);
}

TEST(ChannelSDK, InstanceIsClearedWhenItsObjectGoes) {
    PublisherWorld world;
    world.CreateSDKs();
    ChannelSDK* sdk = ChannelSDK::Instance();
    ASSERT_NE(sdk, nullptr);
    // The object goes at once, without waiting for a frame, so `sdk` must not be used after this
    // line. Only Instance() is asked, and it has to give null rather than the old pointer.
    GameObject::DestroyImmediate(sdk->gameObject());
    EXPECT_EQ(ChannelSDK::Instance(), nullptr);
}

}  // namespace
}  // namespace pinfall
