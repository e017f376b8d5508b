// When the game asks for an interstitial in the booted game: as a level starts (once the pacing
// allows it), but not when that level opens on a new booster's panel.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/services/AdsManager.h"
#include "game/flow/GameController.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/GameBootHarness.h"

using namespace pinfall;

TEST(InterstitialMomentsTest, ALevelStartShowsOneUnlessItIntroducesABooster) {
    struct Case {
        int reached;  // the furthest level reached (index)
        bool introduces;
    } cases[] = {{13, true}, {14, false}};  // level 14 introduces the freeze; level 15 nothing new
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.reached + 1);
        GameBootHarness h;
        std::ofstream(h.savePath())
            << R"({"format": 1, "records": {"TUTORIAL:FirstLevel": {"isFinished": true},
            "level": {"MaxReachedLevelIndex": )"
            << c.reached << R"(, "RealLevelIndex": )" << c.reached << R"(, "DisplayLevelIndex": )"
            << c.reached << "}}}";
        ASSERT_TRUE(h.Boot());
        h.Step(0.6f);
        const int asked = AdsManager::InterstitialRequestCount();
        const int shown = h.bridge->CountCalls("com.nuvix.ovrel.ad.ADSDKBridge", "showInterstitialAd");
        ASSERT_TRUE(h.Tap("Play Button"));
        h.Step(1.5f);
        ASSERT_TRUE(GameController::IsGameActive());
        EXPECT_EQ(PUController::PowerUpsUIController()->PowerUpUnlockPanel()->IsOpened(), c.introduces);
        EXPECT_EQ(AdsManager::InterstitialRequestCount() - asked, c.introduces ? 0 : 1);
        EXPECT_EQ(h.bridge->CountCalls("com.nuvix.ovrel.ad.ADSDKBridge", "showInterstitialAd") - shown,
                  c.introduces ? 0 : 1);
    }
}
