// The boot scene: login, retry, opening the game and preloading adverts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PublisherFixture.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"

namespace pinfall {
namespace {

using testing::ADS;
using testing::CHANNEL;
using testing::Device;
using testing::PublisherWorld;

// The path is looked up below InitCanvas. The result is null when the boot scene is gone or the
// part is missing, so callers that use it directly rely on the boot scene still being active.
GameObject* InitPart(const char* path) {
    GameObject* root = GameObject::Find("InitCanvas");
    return root ? root->FindChild(path) : nullptr;
}

// Sends the tap through the real input path: the button's centre is turned into a screen point and
// one frame lets the UI handle it. A failed ASSERT here leaves only this helper, not the test that
// called it.
void TapRetry(Engine& engine) {
    GameObject* button = InitPart("Retry/RetryButton");
    ASSERT_NE(button, nullptr);
    Canvas* canvas = GameObject::Find("InitCanvas")->GetComponent<Canvas>();
    Vec2 p = canvas->WorldToScreen(button->GetComponent<RectTransform>()->WorldCenter());
    engine.input.FeedTap(p);
    engine.Frame(1.0f / 60.0f);
}

// Keeps the calls in the order they were made. A call whose class is not CHANNEL is labelled as an
// advert call.
std::vector<std::string> CallNames(const SimulatedAndroidBridge& bridge) {
    std::vector<std::string> names;
    for (const auto& c : bridge.calls())
        names.push_back((c.className == CHANNEL ? "channel." : "ads.") + c.method);
    return names;
}

// Looks at the root objects of the scene that holds whatever outlives scene loads. Each comparison
// adds 0 or 1, so a duplicate SDK object would give 2.
int SurvivorsNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.scenes.survivors()->roots()) n += o->name() == name;
    return n;
}

TEST(InitScene, SuccessfulLoginOpensTheGameAndPreloadsInterstitialThenRewarded) {
    PublisherWorld world(Device("com.nuvix.ovrel.vivo"));
    // Starts one scene earlier than the other tests do, so the step from the launch scene to the
    // boot scene is covered. Two frames are enough for it and too short for the login to answer,
    // which is why Loading is still showing.
    world.engine.LoadSceneNow(LAUNCH_SCENE);
    world.Frames(2);
    ASSERT_EQ(world.ActiveScene(), INIT_SCENE);
    EXPECT_TRUE(InitPart("Loading")->activeSelf());
    EXPECT_FALSE(InitPart("Retry")->activeSelf());

    world.Run(1.0f);
    EXPECT_EQ(world.ActiveScene(), "Game");
    EXPECT_EQ(world.gameLoads, 1);
    // Comparing the whole list fixes the order and rules out extras: a second init, or an advert
    // shown during the boot, would fail here.
    EXPECT_EQ(CallNames(world.bridge),
              (std::vector<std::string>{"channel.init", "ads.init", "ads.preloadInterstitialAd",
                                        "ads.preloadRewardAd"}));
    // The facades came along into the game scene.
    ASSERT_NE(ChannelSDK::Instance(), nullptr);
    ASSERT_NE(AdSDK::Instance(), nullptr);
    // Reports from Android are addressed by object name, so the object found under that name must
    // be the very one that Instance() gives.
    EXPECT_EQ(GameObject::Find(CHANNEL_SDK_OBJECT_NAME), ChannelSDK::Instance()->gameObject());
    EXPECT_EQ(GameObject::Find(AD_SDK_OBJECT_NAME), AdSDK::Instance()->gameObject());
}

// FailOnce lets one test cover both outcomes: the first login fails and brings up Retry, and the
// one started by the tap succeeds.
TEST(InitScene, FailedLoginShowsRetryWhichInitialisesBothSDKsAgain) {
    PublisherWorld world(
        Device("com.nuvix.ovrel.nearme.gamecenter", SimulatedAds::Watch, SimulatedLogin::FailOnce));
    world.engine.LoadSceneNow(INIT_SCENE);
    world.Run(1.0f);
    EXPECT_EQ(world.ActiveScene(), INIT_SCENE);
    EXPECT_FALSE(InitPart("Loading")->activeSelf());
    EXPECT_TRUE(InitPart("Retry")->activeSelf());
    EXPECT_EQ(world.Calls(ADS, "preloadRewardAd"), 0);
    // The message and the button come from the string table and follow a language switch.
    Text* message = InitPart("Retry/Message")->GetComponent<Text>();
    Text* retry = InitPart("Retry/RetryButton/Visual/Label")->GetComponent<Text>();
    EXPECT_EQ(message->text(), "登录失败，请检查网络后重试");
    EXPECT_EQ(retry->text(), "重试");
    // The labels are already on screen when the language changes, and one frame is allowed for
    // them to pick up the new texts.
    Localization::SetLanguage(Language::En);
    world.Frames(1);
    EXPECT_EQ(message->text(), "Sign-in failed. Check your network and retry.");
    EXPECT_EQ(retry->text(), "RETRY");

    TapRetry(world.engine);
    EXPECT_FALSE(InitPart("Retry")->activeSelf());
    EXPECT_TRUE(InitPart("Loading")->activeSelf());
    // One init comes from the boot and one from the tap. Both counts are read before the second
    // login has answered, so Retry must start both SDKs at once.
    EXPECT_EQ(world.Calls(CHANNEL, "init"), 2);
    EXPECT_EQ(world.Calls(ADS, "init"), 2);

    world.Run(1.0f);
    EXPECT_EQ(world.ActiveScene(), "Game");
    // Exactly one preload of each kind in the whole run: the failed attempt asked for none.
    EXPECT_EQ(world.Calls(ADS, "preloadInterstitialAd"), 1);
    EXPECT_EQ(world.Calls(ADS, "preloadRewardAd"), 1);
}

// After the run in round n there have been n inits, one from the boot and n - 1 from taps. A retry
// that stopped working, or that sent init twice, would break the count by the second round.
TEST(InitScene, LoginThatKeepsFailingKeepsOfferingRetry) {
    PublisherWorld world(Device("com.nuvix.ovrel.honor", SimulatedAds::Watch, SimulatedLogin::Fail));
    world.engine.LoadSceneNow(INIT_SCENE);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        world.Run(1.0f);
        EXPECT_TRUE(InitPart("Retry")->activeSelf()) << attempt;
        EXPECT_EQ(world.Calls(CHANNEL, "init"), attempt);
        TapRetry(world.engine);
    }
    EXPECT_EQ(world.gameLoads, 0);
}

// The SDK object outlives the boot scene, so a report can still reach it once that scene has been
// replaced. Neither late answer may open the game or preload a second time.
TEST(InitScene, LateLoginReportAfterTheGameOpenedDoesNothing) {
    PublisherWorld world(Device("com.nuvix.ovrel.mi"));
    world.engine.LoadSceneNow(INIT_SCENE);
    world.Run(1.0f);
    ASSERT_EQ(world.ActiveScene(), "Game");
    world.engine.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginSuccess", "");
    world.engine.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginFailure", "again");
    world.Frames(3);
    EXPECT_EQ(world.gameLoads, 1);
    EXPECT_EQ(world.Calls(ADS, "preloadRewardAd"), 1);
}

TEST(InitScene, BootingAgainKeepsOneOfEachSDKAndLogsInAgain) {
    PublisherWorld world(Device("com.nuvix.ovrel.honor"));
    world.engine.LoadSceneNow(INIT_SCENE);
    world.Run(1.0f);
    // The pointers are kept to show that the second boot reuses the same objects. The init count
    // of 2 shows that reusing them does not skip the login.
    ChannelSDK* channel = ChannelSDK::Instance();
    AdSDK* ads = AdSDK::Instance();

    // As after cancelling the account: back to the boot scene.
    world.engine.LoadSceneNow(INIT_SCENE);
    world.Run(1.0f);
    EXPECT_EQ(world.ActiveScene(), "Game");
    EXPECT_EQ(world.gameLoads, 2);
    EXPECT_EQ(world.Calls(CHANNEL, "init"), 2);
    EXPECT_EQ(ChannelSDK::Instance(), channel);
    EXPECT_EQ(AdSDK::Instance(), ads);
    EXPECT_EQ(SurvivorsNamed(world.engine, CHANNEL_SDK_OBJECT_NAME), 1);
    EXPECT_EQ(SurvivorsNamed(world.engine, AD_SDK_OBJECT_NAME), 1);
}

// Two frames are enough here, unlike the second given elsewhere, because off Android the login
// succeeds during Init and there is no answer to wait for.
TEST(InitScene, OffAndroidTheGameOpensWithoutTheBridge) {
    auto options = Device("com.nuvix.ovrel.vivo");
    options.platform = PlatformKind::Desktop;
    PublisherWorld world(options);
    world.engine.LoadSceneNow(INIT_SCENE);
    world.Frames(2);
    EXPECT_EQ(world.ActiveScene(), "Game");
    EXPECT_TRUE(world.bridge.calls().empty());
    EXPECT_NE(AdSDK::Instance(), nullptr);
}

}  // namespace
}  // namespace pinfall
