// Without adverts (a desktop build, or the advert SDK not started) no video button does nothing on a
// tap: the optional ones are gone and the others are greyed out and say so.
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/VideoButton.h"
#include "game/flow/GameController.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "publisher/AdSDK.h"
#include "support/game/ResultPagesHarness.h"

using namespace pinfall;

namespace {

// The flags are copied while their page is up, since a later page takes its place. The two
// pointers are followed only after Look returns, so the harness has to outlive them.
struct Offers {
    bool multiply, revive;
    VideoButton* replayOffer;
    VideoButton* addLives;
};

// Each offer reached by the player's taps: the complete page, its next level, the in-game replay
// button, then a failed level with one life left and its lives counter's add button.
Offers Look(ResultPagesHarness& h) {
    Offers o{};
    EXPECT_TRUE(h.CompleteLevel());
    h.Step(3.0f);
    o.multiply = h.complete->multiplyRewardButton->gameObject()->activeInHierarchy();
    h.Tap(h.complete->nextLevelButton);
    h.Step(1.5f);
    EXPECT_TRUE(UIController::IsDisplayed<UIGame>());
    h.Tap(h.inGame->replayButton);
    h.Step(0.4f);
    EXPECT_TRUE(h.replayOffer->IsAcceptingChoices());
    o.replayOffer = h.replayOffer->adButton->GetComponent<VideoButton>();
    h.Tap(h.replayOffer->exitButton);
    h.Step(0.4f);
    LivesSystem::TakeLife(LivesSystem::Lives() - 1);  // the lives counter then offers more
    EXPECT_TRUE(h.RunOutCountdown());
    h.Step(1.5f);
    o.revive = h.gameOver->reviveButton->gameObject()->activeInHierarchy();
    h.Tap(h.gameOver->livesIndicator->addButton);
    h.Step(0.4f);
    EXPECT_TRUE(UIController::IsDisplayed(h.addLives));
    o.addLives = h.addLives->button->GetComponent<VideoButton>();
    return o;
}

}  // namespace

TEST(VideoButtonsTest, WithoutAdvertsTheOptionalOffersGoAndTheOthersSayNoVideo) {
    // Android is the control run: it shows that a missing button on desktop comes from the missing
    // adverts and not from a page that never opened.
    for (PlatformKind platform : {PlatformKind::Desktop, PlatformKind::Android}) {
        const bool videos = platform == PlatformKind::Android;
        SCOPED_TRACE(videos ? "Android" : "desktop");
        ResultPagesHarnessOptions options;
        options.platform = platform;
        ResultPagesHarness h(options);
        ASSERT_EQ(AdSDK::VideosAvailable(), videos);
        Offers o = Look(h);
        EXPECT_EQ(o.multiply, videos) << "x3";
        EXPECT_EQ(o.revive, videos) << "revive";
        for (VideoButton* b : {o.replayOffer, o.addLives}) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->IsAvailable(), videos);
            EXPECT_EQ(b->button->interactable(), videos);
            // Compares two bools: the label has the no-video key exactly when there are no videos.
            // With videos, any other key passes.
            EXPECT_EQ(b->label->localizedKey() == VideoButton::NO_VIDEO_KEY, !videos);
            EXPECT_EQ(b->playMark->activeSelf(), videos);
            if (!videos) {
                EXPECT_EQ(b->label->rectTransform()->anchoredPosition().x, 0) << "centred without its mark";
            }
        }
    }
}
