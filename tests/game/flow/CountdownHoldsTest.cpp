// The countdown and the freeze stand still while anything covers the board, and neither starts
// behind a cover: a freeze that would have ended under the pause page still has its time left when
// the player comes back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIInput.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/hints/HintController.h"
#include "game/hints/HintSave.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall {
namespace {

struct Cover {
    const char* name;
    std::function<void(ResultPagesHarness&)> open, close;
};

PUUIPurchasePanel* PurchasePanel() {
    return PUController::PowerUpsUIController()->PowerUpPurchasePanel();
}

TEST(CountdownHoldsTest, WhateverCoversTheBoardHoldsTheCountdownAndTheFreezeUntilItIsGone) {
    const Cover covers[] = {
        {"the pause page", [](ResultPagesHarness& h) { h.Tap(h.inGame->pauseButton); },
         [](ResultPagesHarness& h) { h.Tap(h.pause->continueButton); }},
        {"the replay offer", [](ResultPagesHarness& h) { h.Tap(h.inGame->replayButton); },
         [](ResultPagesHarness& h) { h.Tap(h.replayOffer->exitButton); }},
        // A booster run out: its bar button offers more.
        {"the booster purchase panel",
         [](ResultPagesHarness& h) {
             PUController::SetPowerUpAmount(PUType::RemoveScrew, 0);
             h.Tap(PUController::PowerUpsUIController()->GetPanel(PUType::RemoveScrew)->button);
         },
         [](ResultPagesHarness& h) { h.Tap(PurchasePanel()->smallCloseButton); }},
        // The level's free hint had: the hint button offers one for coins or a video.
        {"the hint panel",
         [](ResultPagesHarness& h) {
             SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY).usedByLevel["0"] = 1;
             RectTransform* button = UIInput::FindShown("Hint Button");
             ASSERT_NE(button, nullptr);
             h.Tap(button);
         },
         [](ResultPagesHarness& h) {
             GameObject* panel = GameObject::Find("Hint Panel");
             ASSERT_NE(panel, nullptr);
             std::vector<Button*> buttons;
             panel->GetComponentsInChildren(buttons);
             for (Button* b : buttons)
                 if (b->gameObject()->name() == "Close Button") h.Tap(b);
         }},
    };
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.name);
        ResultPagesHarnessOptions o;
        o.boosters = true;
        o.countdown = 60;
        // The shipped boosters (a 10 s freeze), every one open from the first level.
        o.powerUps = LoadPUDatabase(DefaultContentDir());
        for (PUSettingsData& booster : o.powerUps.powerUps) booster.requiredLevel = 0;
        o.hints = true;
        ResultPagesHarness h(o);
        GameplayTimer* countdown = LevelController::GetGameplayTimer();
        PUBehavior* freeze = PUController::GetPowerUpBehavior(PUType::Timer);
        PUUIBehavior* freezeButton = PUController::PowerUpsUIController()->GetPanel(PUType::Timer);

        PUController::SetPowerUpAmount(PUType::Timer, 1);
        h.Step(0.5f);                 // the bar lays its buttons out again, with the hint's
        h.Tap(freezeButton->button);  // a 10 s freeze
        h.Step(2);
        const float frozenAt = countdown->CurrentTime();
        cover.open(h);
        ASSERT_TRUE(UIController::IsPopupOpened());
        h.Step(15);  // the freeze would have ended 7 s ago
        EXPECT_EQ(countdown->CurrentTime(), frozenAt) << "held under the cover";
        EXPECT_TRUE(freeze->IsBusy());
        EXPECT_EQ(freezeButton->timerText->text(), "8") << "the freeze stood still";
        cover.close(h);
        h.Step(1);
        ASSERT_FALSE(UIController::IsPopupOpened());
        h.Step(6);
        EXPECT_EQ(countdown->CurrentTime(), frozenAt) << "the freeze has a second left";
        EXPECT_TRUE(freeze->IsBusy());
        h.Step(3);
        EXPECT_FALSE(freeze->IsBusy());
        // (The replay offer holds it to the end of its 0.5 s slide-out.)
        EXPECT_NEAR(countdown->CurrentTime(), frozenAt - 2, 0.6f) << "runs once the freeze is over";

        // Without a freeze the cover alone holds it.
        const float before = countdown->CurrentTime();
        cover.open(h);
        h.Step(5);
        EXPECT_EQ(countdown->CurrentTime(), before);
        cover.close(h);
        h.Step(2);
        EXPECT_LT(countdown->CurrentTime(), before - 1);
    }
}

}  // namespace
}  // namespace pinfall
