/*
 * Tests the lives service as the game starts it, through ModuleInitializer, and the rewards that
 * pay into it. The save store module comes before the lives module, whose settings are passed in
 * when it is added. Rewards sit on one object with a RewardsHolder, which first shows their
 * amounts and then grants them. The last tests cover the duration format and a start without
 * settings.
 */
#include "game/lives/LivesRewards.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/save/SaveStore.h"
#include "framework/services/ModuleInitializer.h"
#include "framework/ui/Text.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/LivesSystemInitModule.h"
#include "support/ShippedTexts.h"

namespace pinfall {
namespace {

const LocalDateTime kStart = LocalDateTime::FromDate(2024, 6, 1, 8);

class LivesRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* initializer = GameObject::Create("Initializer")->AddComponent<ModuleInitializer>();
        initializer->EmplaceModule<SaveStoreInitModule>(SaveStoreSettings{});
        // Three lives at 600 seconds each differ from the defaults of 5 and 1200, so the checks
        // prove that the module passed its own settings on.
        initializer->EmplaceModule<LivesSystemInitModule>(LivesData{3, 600});
        InstallShippedTexts(initializer->gameObject(), Language::En);
        // Set before Initialise, so the service runs on the test's time from its first read.
        LivesSystem::SetClock([this] { return now; });
        initializer->Initialise();
    }
    // The service is static and its clock captures this fixture, so it must be unloaded before the
    // fixture goes.
    void TearDown() override { LivesSystem::UnloadStatic(); }

    Engine engine;
    LocalDateTime now = kStart;
};

TEST_F(LivesRewardsTest, ModuleStartsTheServiceAfterTheSaveStore) {
    EXPECT_EQ(ModuleInitializer::Instance()->createdModules(),
              (std::vector<std::string>{"Save Store", "Lives System"}));
    EXPECT_TRUE(LivesSystem::IsInitialised());
    EXPECT_EQ(LivesSystem::MaxLivesCount(), 3);
    EXPECT_EQ(LivesSystem::OneLifeSpan(), TimeSpan::FromMinutes(10));
    EXPECT_EQ(LivesSystem::Lives(), 3);
}

TEST_F(LivesRewardsTest, RewardsShowAndGrantTheirAmount) {
    GameObject* holder = GameObject::Create("Reward");
    auto* lives = holder->AddComponent<LivesReward>();
    lives->livesAmount = 2;
    lives->amountText = GameObject::Create("Amount", holder)->AddComponent<Text>();
    auto* infinite = holder->AddComponent<LivesInfiniteModeReward>();
    infinite->durationInMinutes = 120;
    infinite->durationText = GameObject::Create("Duration", holder)->AddComponent<Text>();
    auto* rewards = holder->AddComponent<RewardsHolder>();

    // Only fills in the texts; lives and infinite mode change in ApplyRewards.
    rewards->InitRewards();
    EXPECT_EQ(lives->amountText->text(), "2");
    EXPECT_EQ(infinite->durationText->text(), "2hrs");

    rewards->ApplyRewards();
    EXPECT_EQ(LivesSystem::Lives(), 5);  // above the maximum of 3
    EXPECT_TRUE(LivesSystem::InfiniteMode());
    // 120 minutes from the fixed start at 8:00 ends at 10:00 exactly, since the test's clock
    // doesn't move by itself.
    EXPECT_EQ(LivesSystem::Status().InfiniteModeDate(), kStart + TimeSpan::FromHours(2));
}

// The input is in minutes, and parts are cut off, not rounded: 90 gives 1 hour. Hours run past a
// day, so 1501.5 is 25 hours (1500 minutes), 1 minute and 30 seconds. An unknown placeholder such
// as {x} stays as written.
TEST(LivesDurationFormatTest, FillsHoursMinutesAndSeconds) {
    EXPECT_EQ(FormatDuration(60, "{hh}hrs"), "1hrs");
    EXPECT_EQ(FormatDuration(90, "{hh}hrs"), "1hrs");
    EXPECT_EQ(FormatDuration(30, "{hh}hrs"), "0hrs");
    EXPECT_EQ(FormatDuration(1501.5, "{hh}h {mm}m {ss}s {x}"), "25h 1m 30s {x}");
}

TEST(LivesModuleTest, MissingSettingsLeaveLivesOff) {
    Engine engine;
    LogCapture log;
    auto* initializer = GameObject::Create("Initializer")->AddComponent<ModuleInitializer>();
    initializer->EmplaceModule<SaveStoreInitModule>(SaveStoreSettings{});
    initializer->EmplaceModule<LivesSystemInitModule>();
    initializer->Initialise();
    EXPECT_TRUE(log.Contains("LivesData is not assigned in Project Init Settings", LogLevel::Error));
    EXPECT_FALSE(LivesSystem::IsInitialised());
    // With the service off, these calls must be harmless and change nothing, so the count reads 0.
    LivesSystem::LockLife();
    LivesSystem::AddLife(1, true);
    EXPECT_EQ(LivesSystem::Lives(), 0);
}

}  // namespace
}  // namespace pinfall
