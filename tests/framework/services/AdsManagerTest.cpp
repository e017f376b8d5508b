/*
 * Sets the engine's clock by hand and checks which interstitial requests an ads manager accepts,
 * and when a banner counts as shown. A test makes a manager with its own settings and then talks
 * to it through static calls, which reach the live manager. Decisions can depend on the level and
 * the clock, so these are set before asking, and the outcome is read from the return value, the
 * callback and the list of requests. Destroying the host object ends one manager before another is
 * made.
 */
#include "framework/services/AdsManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"

using namespace pinfall;

namespace {

struct AdsManagerTest : ::testing::Test {
    Engine engine;
    AdsManager* Boot(AdsSettings settings) {
        return GameObject::Create("Initializer")->AddComponent<AdsManager>(settings);
    }
    void At(double seconds) { engine.time.realtimeSinceStartup = seconds; }
};

TEST_F(AdsManagerTest, InterstitialFrequencyRules) {
    struct Case {
        const char* name;
        AdsSettings settings;
        std::optional<int> level;         // none: no level provider
        std::optional<double> earlierAt;  // an interstitial accepted at this time
        double at;
        InterstitialDecision expected;
    };
    AdsSettings base;
    base.interstitialFirstLevel = 3;
    base.interstitialStartDelay = 30;
    base.interstitialMinInterval = 60;
    AdsSettings off = base;
    off.interstitialEnabled = false;
    using D = InterstitialDecision;
    // Each refused row breaks a single rule, and the limits are inclusive: with a delay of 30,
    // 29.9 is refused and 30 accepted; after one at 100, 159.9 is refused and 160 accepted.
    const Case cases[] = {
        {"disabled", off, 10, std::nullopt, 500, D::Disabled},
        {"before the first level", base, 2, std::nullopt, 500, D::BeforeFirstLevel},
        {"on the first level", base, 3, std::nullopt, 500, D::Shown},
        {"no level known", base, std::nullopt, std::nullopt, 500, D::Shown},
        {"too soon after start-up", base, 5, std::nullopt, 29.9, D::TooSoonAfterStart},
        {"start-up delay just over", base, 5, std::nullopt, 30, D::Shown},
        {"too soon after the last one", base, 5, 100.0, 159.9, D::TooSoonAfterLast},
        {"interval just over", base, 5, 100.0, 160, D::Shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes back to 0 before the manager is made, or the last case's time would still
        // stand during start-up.
        At(0);
        GameObject* host = GameObject::Create("Initializer");
        host->AddComponent<AdsManager>(c.settings);
        int level = c.level.value_or(0);
        if (c.level) AdsManager::SetLevelProvider([&level] { return level; });
        if (c.earlierAt) {
            At(*c.earlierAt);
            ASSERT_TRUE(AdsManager::ShowInterstitial());
        }
        At(c.at);
        // Empty until the callback runs, so a callback that was not called differs from one that
        // heard false.
        std::optional<bool> reported;
        bool shown = AdsManager::ShowInterstitial([&](bool s) { reported = s; });
        EXPECT_EQ(shown, c.expected == D::Shown);
        EXPECT_EQ(reported, shown) << "the callback hears the same answer at once";
        ASSERT_FALSE(AdsManager::Requests().empty());
        EXPECT_EQ(AdsManager::Requests().back().decision, c.expected);
        EXPECT_EQ(AdsManager::Requests().back().level, c.level.value_or(-1));
        // Destroying the host must also drop the level provider: it refers to this iteration's
        // level, and the row with no level comes after rows that set one.
        GameObject::DestroyImmediate(host);
    }
}

TEST_F(AdsManagerTest, RefusedRequestsAreCountedButDoNotRestartTheInterval) {
    AdsSettings s;
    s.interstitialFirstLevel = 0;
    s.interstitialMinInterval = 60;
    Boot(s);
    int handled = 0;
    AdsManager::SetInterstitialHandler([&] { ++handled; });
    At(10);
    EXPECT_TRUE(AdsManager::ShowInterstitial());
    At(40);
    EXPECT_FALSE(AdsManager::ShowInterstitial());
    At(70);
    // At 70 the refusal at 40 is 30 s old but the shown one at 10 is 60 s old, which just meets
    // the interval.
    EXPECT_TRUE(AdsManager::ShowInterstitial()) << "measured from the last one shown, not the last asked";
    EXPECT_EQ(AdsManager::InterstitialRequestCount(), 3);
    EXPECT_EQ(AdsManager::InterstitialShownCount(), 2);
    EXPECT_EQ(handled, 2);

    AdsManager::ResetInterstitialDelay();  // for example after a rewarded video
    At(100);
    EXPECT_FALSE(AdsManager::ShowInterstitial());
}

TEST_F(AdsManagerTest, BannerFollowsTheCallsWhenTheSettingsAllowIt) {
    AdsSettings noBanner;
    noBanner.bannerEnabled = false;
    noBanner.rewardedVideoEnabled = false;
    GameObject* host = Boot(noBanner)->gameObject();
    AdsManager::EnableBanner();
    EXPECT_FALSE(AdsManager::IsBannerShown());
    EXPECT_FALSE(AdsManager::IsRewardedVideoEnabled());
    GameObject::DestroyImmediate(host);

    // These settings permit a banner, but it stays hidden until EnableBanner is called.
    Boot(AdsSettings{});
    EXPECT_FALSE(AdsManager::IsBannerShown());
    AdsManager::EnableBanner();
    EXPECT_TRUE(AdsManager::IsBannerShown());
    AdsManager::HideBanner();
    EXPECT_FALSE(AdsManager::IsBannerShown());
    EXPECT_TRUE(AdsManager::IsRewardedVideoEnabled());
    GameObject::DestroyImmediate(AdsManager::Instance()->gameObject());
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_FALSE(AdsManager::ShowInterstitial()) << "without a manager nothing is shown";
}

}  // namespace
