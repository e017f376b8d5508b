// The level-complete page: the counted reward, coins credited as they land, the triple-for-a-video
// offer, and where Next and Home lead.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Camera.h"
#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyFly.h"
#include "framework/ui/UICurrencyPanel.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIMainMenu.h"
#include "publisher/AdSDK.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

// Reads the x scale alone, which is enough to follow a button popping in from about 0 to 1.
float Scale(Button* b) {
    return b->transform()->localScale().x;
}
std::string RewardText(ResultPagesHarness& h) {
    return h.complete->rewardAmountText->text();
}
// The offer's fade is separate from its button's interactable flag, so the tests check both: a
// faded-out offer must also refuse presses.
float MultiplyAlpha(ResultPagesHarness& h) {
    return h.complete->multiplyRewardButtonFade.group()->alpha;
}

// Long enough for the base coins to count, fly and land, and for Home and Next to pop in.
constexpr float kSettled = 3.5f;

}  // namespace

// With no coins to count or fly, nothing can land to release the buttons, so the page has to bring
// Home and Next in by itself. The checks at 0.5 s and 1.5 s stand on either side of that pop-in.
TEST(UICompleteTest, ZeroRewardSkipsTheCountAndOffersHomeAndNextAfterASecond) {
    ResultPagesHarnessOptions o;
    o.coinsReward = 0;
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    UIComplete* page = h.complete;

    h.Step(0.5f);
    // Active at once, still too small to see or tap.
    EXPECT_TRUE(page->homeButton->interactable());
    EXPECT_TRUE(page->nextLevelButton->interactable());
    // Interactable is already true here, so the scale is what shows that the buttons have not
    // appeared yet.
    EXPECT_LT(Scale(page->homeButton), 0.05f);
    EXPECT_LT(Scale(page->nextLevelButton), 0.05f);
    EXPECT_LT(page->rewardLabel.target()->localScale().x, 0.05f);
    EXPECT_FALSE(page->multiplyRewardButton->interactable());
    EXPECT_EQ(UICurrencyFly::FlyingCount(), 0);

    h.Step(1.0f);
    EXPECT_FLOAT_EQ(Scale(page->homeButton), 1.0f);
    EXPECT_FLOAT_EQ(Scale(page->nextLevelButton), 1.0f);
    // The offer stays off even after the buttons are in, since three times a reward of 0 would pay
    // nothing.
    EXPECT_FALSE(page->multiplyRewardButton->interactable());
    EXPECT_FLOAT_EQ(MultiplyAlpha(h), 0.0f);
    EXPECT_EQ(ResultPagesHarness::Coins(), 0);

    h.Tap(page->nextLevelButton);
    h.Step(0.7f);
    EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
    // Level indexes start at 0, so the level after the first one is 1.
    EXPECT_EQ(h.loadedLevels.back(), 1);
}

// Two amounts are followed apart: the saved coins, which hold the reward as soon as the level is
// won, and the panel's number, which waits for the flying coins. Leaving the page during the
// flight therefore costs the player nothing.
TEST(UICompleteTest, RewardIsCreditedWithTheWinAndThePanelCountsItInWhenTheCoinsLand) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.CompleteLevel());
    UIComplete* page = h.complete;
    EXPECT_EQ(page->currentReward(), 50);
    EXPECT_EQ(RewardText(h), "+0");
    EXPECT_EQ(ResultPagesHarness::Coins(), 50) << "credited with the win";
    EXPECT_EQ(page->coinsPanelUI->amount(), 0) << "shown when the coins land";

    // The count (0.3 s) has ended and the label's push (0.4 s) too: the offer fades in, coins fly.
    h.Step(0.8f);
    // 0.8 s is just past the 0.3 s count and the 0.4 s push, 0.7 s together, and early enough that
    // the coins are still in the air.
    EXPECT_EQ(RewardText(h), "+50");
    EXPECT_TRUE(page->multiplyRewardButton->interactable());
    EXPECT_GT(UICurrencyFly::FlyingCount(), 0);
    EXPECT_EQ(page->coinsPanelUI->amount(), 0);
    EXPECT_FALSE(page->homeButton->interactable());
    EXPECT_FALSE(page->nextLevelButton->interactable());

    // Brings the total since the win to kSettled, 3.5 s.
    h.Step(kSettled - 0.8f);
    EXPECT_EQ(UICurrencyFly::FlyingCount(), 0);
    // Still 50, not 100: the landing moves the panel's number and must not credit the reward a
    // second time.
    EXPECT_EQ(ResultPagesHarness::Coins(), 50);
    EXPECT_EQ(page->coinsPanelUI->amount(), 50);
    EXPECT_TRUE(page->homeButton->interactable());
    EXPECT_TRUE(page->nextLevelButton->interactable());
    EXPECT_FLOAT_EQ(Scale(page->nextLevelButton), 1.0f);
    EXPECT_FLOAT_EQ(MultiplyAlpha(h), 1.0f);
    EXPECT_TRUE(ResultPagesHarness::LifeLocked()) << "the lock is settled by Home or the next load";
}

// The first win pays 50 and the repeat of the same level pays 10, so the balance ends at 60. The
// level has to be reached again through Home and the map, because Next would load a different one.
TEST(UICompleteTest, SecondCompletionShowsTheReducedRewardAndPaysIt) {
    // With the menu over the map (and a store of one free skin).
    ResultPagesHarnessOptions o;
    o.skinStore = R"({
      "tabs": [{"uniqueId": "a", "name": "skinstore.tab.boards", "backgroundColor": "#4C82CF", "panelColor": "#FFF6E8",
                "tabActiveColor": "#FFB13B", "tabDisabledColor": "#D8C7AC", "productBackgroundColor": "#F4E4CC"}],
      "products": [{"uniqueId": "classic", "tabId": 0, "name": "skin.classic", "skinId": "classic", "cost": 0}]
    })";
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    h.Step(kSettled);
    ASSERT_EQ(ResultPagesHarness::Coins(), 50);
    h.Tap(h.complete->homeButton);
    // Waits for the menu for at most 180 frames, so a page that never comes cannot hang the test.
    for (int i = 0; i < 180 && !UIController::IsDisplayed(h.menu); ++i) h.Frame();
    h.Step(0.7f);

    // Level 1 again from the map: 20 % of 50.
    MapLevelBehavior* slot = MapBehavior::Instance()->FindLevel(0);
    ASSERT_NE(slot, nullptr);
    // The map's level button is placed in the world, so its position goes through the main camera
    // to become a screen point for the tap.
    h.engine.input.FeedTap(Camera::main()->WorldToScreen(slot->button->transform()->position().xy()));
    for (int i = 0; i < 120 && !GameController::IsGameActive(); ++i) h.Frame();
    // Makes sure the tap started level 0 again; another level would pay a first-time reward and
    // the 10 below would not hold.
    ASSERT_EQ(LevelController::DisplayedLevelIndex(), 0);
    h.Step(0.5f);
    ASSERT_TRUE(h.CompleteLevel());
    EXPECT_EQ(h.complete->currentReward(), 10);
    h.Step(kSettled);
    EXPECT_EQ(RewardText(h), "+10");
    EXPECT_EQ(ResultPagesHarness::Coins(), 60);
}

// The triple comes on top of the base reward: 50 from the win plus 3 x 50 = 150 for the video
// makes 200, four times the base. As with the base coins, the save gets the amount first and the
// panel follows when the coins land.
TEST(UICompleteTest, WatchedVideoTriplesTheRewardForFourTimesInAll) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.CompleteLevel());
    h.Step(kSettled);
    UIComplete* page = h.complete;
    h.Tap(page->multiplyRewardButton);
    // The simulated video reports on the next frame; the label counts again, to 150.
    h.Step(0.2f);
    // The offer is withdrawn as soon as the video has paid, and Home waits for the new coins just
    // as it did for the first ones.
    EXPECT_FALSE(page->multiplyRewardButton->interactable());
    EXPECT_FLOAT_EQ(MultiplyAlpha(h), 0.0f);
    EXPECT_FALSE(page->homeButton->interactable());
    h.Step(0.3f);
    EXPECT_EQ(RewardText(h), "+150");
    EXPECT_EQ(ResultPagesHarness::Coins(), 200) << "credited once the video was watched";
    EXPECT_EQ(page->coinsPanelUI->amount(), 50) << "the tripled coins are still on their way";
    EXPECT_FALSE(page->nextLevelButton->interactable());

    // A second full settling time is needed, because the tripled reward goes through its own count
    // and flight before the buttons return.
    h.Step(kSettled);
    EXPECT_EQ(ResultPagesHarness::Coins(), 200);
    EXPECT_EQ(page->coinsPanelUI->amount(), 200);
    EXPECT_TRUE(page->homeButton->interactable());
    EXPECT_TRUE(page->nextLevelButton->interactable());
    EXPECT_TRUE(UIController::IsDisplayed<UIComplete>());
}

// The page must tie the bonus to one answer. A second triple would bring the balance to 200 + 150
// = 350.
TEST(UICompleteTest, SecondCloseReportPaysNoSecondTriple) {
    ResultPagesHarness h;
    ASSERT_TRUE(h.CompleteLevel());
    h.Step(kSettled);
    h.Tap(h.complete->multiplyRewardButton);
    // Lets the first report be handled and paid, so the message below reaches a page that is no
    // longer waiting for a video.
    h.Step(1.0f);
    // A second answer, well after the first (a store that plays a second video for a second press).
    h.engine.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", R"({"isEnded":true,"tag":""})");
    h.Step(kSettled);
    EXPECT_EQ(ResultPagesHarness::Coins(), 200);
    // An unexpected report must not send the player on to the next level either.
    EXPECT_TRUE(UIController::IsDisplayed<UIComplete>());
}

TEST(UICompleteTest, VideoClosedEarlyStartsTheNextLevelWithoutBonus) {
    ResultPagesHarnessOptions o;
    o.ads = SimulatedAds::Skip;
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    h.Step(kSettled);
    h.Tap(h.complete->multiplyRewardButton);
    h.Step(0.7f);
    EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
    // Exactly two loads: the first level, then the next one, started by the skipped video without
    // a press on Next.
    EXPECT_EQ(h.loadedLevels, (std::vector<int>{0, 1}));
    EXPECT_TRUE(ResultPagesHarness::LifeLocked());
    h.Step(kSettled);
    // The base 50 was credited with the win, so skipping the video takes nothing away.
    EXPECT_EQ(ResultPagesHarness::Coins(), 50);
}

// Differs from a skipped video, although both end in a close report that is not watched: after a
// failed load the page stays, and the player can try the offer again or leave.
TEST(UICompleteTest, VideoThatFailsToLoadGivesHomeAndNextBack) {
    ResultPagesHarnessOptions o;
    o.ads = SimulatedAds::NoFill;  // a load failure, then a close report not watched to the end
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    h.Step(kSettled);
    UIComplete* page = h.complete;
    h.Tap(page->multiplyRewardButton);
    // Checked before the next Step, while the answer is still to come.
    EXPECT_FALSE(page->homeButton->interactable()) << "held while the video is asked for";
    h.Step(0.7f);
    EXPECT_TRUE(UIController::IsDisplayed<UIComplete>()) << "no video was skipped: the page stays";
    EXPECT_EQ(h.loadedLevels.size(), 1u);
    EXPECT_TRUE(page->homeButton->interactable());
    EXPECT_TRUE(page->nextLevelButton->interactable());
    EXPECT_TRUE(page->multiplyRewardButton->interactable());
    EXPECT_EQ(ResultPagesHarness::Coins(), 50);

    h.Tap(page->nextLevelButton);
    h.Step(0.7f);
    EXPECT_EQ(h.loadedLevels.back(), 1);
}

TEST(UICompleteTest, BaseCoinsLandAndFreeTheButtonsWhileTheVideoIsStillOpen) {
    ResultPagesHarnessOptions o;
    o.ads = SimulatedAds::Ask;  // a video with a 5 s countdown and a close button
    ResultPagesHarness h(o);
    ASSERT_TRUE(h.CompleteLevel());
    // No interstitial covers the celebration.
    ASSERT_EQ(h.bridge->showing(), SimulatedAndroidBridge::Showing::None);
    h.Step(0.8f);
    ASSERT_GT(UICurrencyFly::FlyingCount(), 0);
    // Pressed while the base coins are in the air, so their landing happens behind the open video
    // and must still release the buttons.
    h.Tap(h.complete->multiplyRewardButton);
    h.Step(2.0f);
    EXPECT_EQ(h.bridge->showing(), SimulatedAndroidBridge::Showing::RewardedVideo);
    EXPECT_EQ(ResultPagesHarness::Coins(), 50);
    EXPECT_TRUE(h.complete->homeButton->interactable());
    EXPECT_TRUE(h.complete->nextLevelButton->interactable());

    // About 2 s of the 5 s countdown have run, so this close counts as not watched.
    h.bridge->CloseAd();
    h.Step(0.7f);
    EXPECT_EQ(h.loadedLevels.back(), 1) << "closed early: on to the next level";
}

TEST(UICompleteTest, NextAfterTheLastLevelLeadsHomeOnlyWhenTheLevelsAreFinite) {
    for (bool infinite : {false, true}) {
        SCOPED_TRACE(infinite ? "infinite levels" : "finite levels");
        ResultPagesHarnessOptions o;
        o.levels = 2;
        o.infiniteLevels = infinite;
        ResultPagesHarness h(o);
        ASSERT_TRUE(h.CompleteLevel());
        h.Step(kSettled);
        h.Tap(h.complete->nextLevelButton);
        h.Step(0.7f);
        ASSERT_EQ(h.loadedLevels.back(), 1);
        ASSERT_TRUE(h.CompleteLevel());
        h.Step(kSettled);
        // Two levels have indexes 0 and 1, so winning both moves the reached index to 2, one past
        // the end of the list.
        ASSERT_EQ(LevelController::MaxReachedLevelIndex(), 2);
        // The entry at this index will be the first one recorded after the tap on Next, whatever
        // was recorded before.
        const size_t leftBefore = h.lockedWhenLeft.size();

        h.Tap(h.complete->nextLevelButton);
        h.Step(0.7f);
        EXPECT_FALSE(UIController::IsDisplayed<UIComplete>());
        ASSERT_GT(h.lockedWhenLeft.size(), leftBefore);
        if (infinite) {
            EXPECT_EQ(h.loadedLevels.back(), 2) << "the levels go on past the list";
            EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 2);
            EXPECT_TRUE(h.lockedWhenLeft[leftBefore]);
        } else {
            // Going home pulls the index back to 1, the last level that exists.
            EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
            EXPECT_TRUE(
                std::none_of(h.loadedLevels.begin(), h.loadedLevels.end(), [](int i) { return i >= 2; }));
            EXPECT_FALSE(h.lockedWhenLeft[leftBefore]) << "Home releases the life before the menu";
            // The won level has cost no life once its lock is released.
            EXPECT_EQ(LivesSystem::Lives(), 5);
        }
    }
}

TEST(UICompleteTest, NoInterstitialCoversTheCelebrationAndTheOfferWorksOffAndroid) {
    for (PlatformKind platform : {PlatformKind::Android, PlatformKind::Desktop}) {
        SCOPED_TRACE(platform == PlatformKind::Android ? "Android" : "desktop");
        ResultPagesHarnessOptions o;
        o.platform = platform;
        ResultPagesHarness h(o);
        // Calls made before the win are subtracted, so only those from the celebration count.
        const int before = h.BridgeCalls("showInterstitialAd");
        ASSERT_TRUE(h.CompleteLevel());
        h.Step(kSettled);
        EXPECT_EQ(h.BridgeCalls("showInterstitialAd") - before, 0);
        if (platform == PlatformKind::Desktop) {
            // No advert service answers off Android: the offer must not hold the way on.
            h.Step(kSettled);
            // The buttons are checked right after the tap with no Step between, so even a short
            // hold would fail here.
            h.Tap(h.complete->multiplyRewardButton);
            EXPECT_TRUE(h.complete->homeButton->interactable());
            EXPECT_TRUE(h.complete->nextLevelButton->interactable());
        }
    }
}
