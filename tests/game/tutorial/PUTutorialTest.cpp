/*
 * Plays the remove-plank booster's tutorial in the booted game, starting from a written save that
 * puts the player at level 3. StartLevelThree boots on that save, presses play and normally closes
 * the new-booster panel, which leaves the booster's button lifted over the darkened board. From
 * there the tests press the button and tap a plank, or go astray by tapping elsewhere, pausing or
 * unloading the level. The helpers look everything up again at each call, so they work after a new
 * boot but need a level to be running.
 */
#include "game/tutorial/PUTutorials.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/skins/BoardSkins.h"
#include "game/tutorial/GameBootFixture.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"

namespace pinfall {
namespace {

// A player who has just reached level 3, where the remove-plank booster becomes available: they
// press play, close the new-booster panel and meet its tutorial.
class PUTutorialTest : public GameBootFixture {
protected:
    // The saved indices count from zero, so 2 is level 3. The first-level tutorial is marked
    // finished so that the game opens on the menu, and the booster is saved as locked so that play
    // brings up its panel. Doubled braces are fmt's way to write one brace; the single pair takes
    // ownedBefore. A failed ASSERT in here leaves this method alone, and the calling test goes on.
    void StartLevelThree(int ownedBefore = -1, bool closeTheNewBoosterPanel = true) {
        Boot(true, fmt::format(R"({{"format": 1, "records": {{
            "level": {{"MaxReachedLevelIndex": 2, "RealLevelIndex": 2, "DisplayLevelIndex": 2}},
            "TUTORIAL:FirstLevel": {{"isFinished": true}},
            "powerUp_DestroyPlank": {{"Amount": {}, "IsUnlocked": false}}}}}})",
                               ownedBefore));
        TapUI(UIController::GetPage<UIMainMenu>()->playButton, 1.5f);
        PUUIUnlockPanel* unlock = Bar()->PowerUpUnlockPanel();
        ASSERT_TRUE(unlock->IsOpened());
        if (closeTheNewBoosterPanel) TapUI(unlock->closeButton, 1.0f);
    }
    PUUIController* Bar() { return PUController::PowerUpsUIController(); }
    PUUIBehavior* Button() { return Bar()->GetPanel(PUType::DestroyPlank); }
    int Owned() { return Button()->Settings()->Amount(); }
    const std::string& Hint() { return UIController::GetPage<UIGame>()->GetMessageBox().messageText->text(); }
    // Tells that something is lifted above the darkening, but not which object it is.
    bool Lifted() { return !TutorialCanvasController::ActiveTransformCases().empty(); }
    ITutorial* Tutorial() { return TutorialController::GetTutorial(TutorialID::PURemovePlank); }
    // Needs a loaded level with at least one plank left, since front() has no answer for an empty
    // list.
    Vec3 APlank() { return LevelController::GetStageLoader()->Planks().front()->transform()->position(); }
};

TEST_F(PUTutorialTest, UnlockingLiftsTheButtonWithOneFreeUnitAndUsingItFinishes) {
    // Nothing is owned at the start, so the one unit counted below must have been given on the way
    // here.
    StartLevelThree(0);
    ASSERT_TRUE(Lifted());
    EXPECT_EQ(Owned(), 1) << "one unit to try";
    EXPECT_EQ(Hint(), "Use this booster to<br><color=#FF0000>remove</color> a plank from the board.");
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());
    auto* placeholder = Bar()->containerTransform->transform();
    // The dummy is known only by its name, so every child of the bar is looked at, whatever its
    // index.
    bool hasDummy = false;
    for (int i = 0; i < placeholder->childCount(); ++i)
        hasDummy = hasDummy || placeholder->GetChild(i)->gameObject()->name() == "[TUTORIAL DUMMY]";
    EXPECT_TRUE(hasDummy) << "the bar keeps its layout";
    const float countdown = LevelController::GetGameplayTimer()->CurrentTime();
    Step(1);
    EXPECT_EQ(LevelController::GetGameplayTimer()->CurrentTime(), countdown) << "the countdown waits";

    // The press arms the booster: the lift ends and the hint moves on to the second step, which
    // waits for a plank.
    TapUI(Button()->button);
    EXPECT_FALSE(Lifted());
    EXPECT_EQ(Hint(), "<color=#FF0000>Tap</color> on a plank to remove it!");
    Tap(APlank());
    Step(1);
    EXPECT_TRUE(Tutorial()->IsFinished());
    // From 0, one unit given and one used would leave 0; the finished tutorial sets the amount
    // from the booster's settings instead.
    EXPECT_EQ(Owned(), Button()->Settings()->defaultAmount) << "the default amount, whatever was owned";
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
}

// The darkening takes every tap but the lifted button's: a screw under it stays put, the pause button
// under it does nothing; the booster, once pressed, clears it and the board answers again.
TEST_F(PUTutorialTest, TheDarkeningTakesEveryTapButTheLiftedButtons) {
    StartLevelThree();
    ASSERT_TRUE(Lifted());
    ASSERT_TRUE(TutorialCanvasController::IsDarkened());
    ScrewBehavior* screw = LevelController::GetStageLoader()->Screws().front();
    Tap(screw->Position());
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr) << "no screw lifts under the darkening";
    // TapUI does not call the button: it feeds a tap at the button's place on the screen, so
    // whatever lies topmost there takes it.
    TapUI(UIController::GetPage<UIGame>()->pauseButton);
    EXPECT_FALSE(UIController::IsDisplayed<UIPause>());
    EXPECT_FALSE(Tutorial()->IsFinished());

    TapUI(Button()->button);
    EXPECT_FALSE(TutorialCanvasController::IsDarkened());
    // Armed, the hint sits in the top bar: its lower edge is above the board and every hole on it.
    RectTransform* box = UIController::GetPage<UIGame>()->GetMessageBox().rectTransform;
    Vec2 corners[4];
    box->GetWorldCorners(corners);
    Canvas* canvas = box->canvas()->drawingCanvas();
    // Screen y grows upwards here, so the smallest y of the four corners is the box's lower edge,
    // in whatever order the corners come.
    float boxBottom = canvas->WorldToScreen(corners[0]).y;
    for (int i = 1; i < 4; ++i) boxBottom = std::min(boxBottom, canvas->WorldToScreen(corners[i]).y);
    // Half the height above the centre is the board's top edge in world units. The box is placed
    // by its canvas and the board by the main camera, so both are turned into screen points before
    // they are compared.
    const float boardTop = BoardGeometry::BOARD_CENTER.y + BoardGeometry::BOARD_SIZE.y * 0.5f;
    EXPECT_GE(boxBottom, Camera::main()->WorldToScreen({0, boardTop}).y) << "the hint covers the board's top";
    // Each hole must lie more than 20 pixels below the box, on a screen 960 pixels high.
    for (BaseHoleBehavior* hole : LevelController::GetStageLoader()->BaseHoles())
        EXPECT_GT(boxBottom, Camera::main()->WorldToScreen(hole->Position().xy()).y + 20)
            << "a hole under the hint";
    Tap(APlank());
    EXPECT_TRUE(Tutorial()->IsFinished()) << "armed, the board takes the tap";
}

// The new-booster panel and the tutorial each hold the countdown, a pause on top lets go of neither,
// and once the tutorial is done the clock is back on screen and runs (here on a countdown from the
// first level on; the shipped one starts later).
TEST_F(PUTutorialTest, TheCountdownWaitsForThePanelAndTheTutorialAndRunsOnlyWithItsClockShown) {
    // Must be set before the boot, which copies a value above 0 into the game data; with 1, level
    // 3 already has a countdown.
    countdownFirstLevel = 1;
    // The panel is left open so that its own hold on the countdown can be measured first.
    StartLevelThree(0, false);
    GameplayTimer* countdown = LevelController::GetGameplayTimer();
    UIGame* page = UIController::GetPage<UIGame>();
    auto clockShown = [&] { return page->gameplayTimer->gameObject()->activeInHierarchy(); };
    const float start = countdown->CurrentTime();
    Step(3);
    EXPECT_EQ(countdown->CurrentTime(), start) << "the new-booster panel covers the board";
    TapUI(Bar()->PowerUpUnlockPanel()->closeButton, 1.0f);
    ASSERT_TRUE(Lifted());
    // Still the exact starting value: no frame may be counted between the panel letting go and the
    // tutorial taking over.
    EXPECT_EQ(countdown->CurrentTime(), start) << "the tutorial holds it";

    TapUI(page->pauseButton, 1.0f);
    TapUI(UIController::GetPage<UIPause>()->continueButton, 1.0f);
    Step(2);
    EXPECT_EQ(countdown->CurrentTime(), start) << "the tutorial still holds it after a pause";
    // The rule goes one way: a running countdown needs its clock in view, while a held one passes
    // either way.
    EXPECT_FALSE(countdown->IsActive() && !clockShown());

    TapUI(Button()->button);
    Tap(APlank());
    Step(1);
    ASSERT_TRUE(Tutorial()->IsFinished());
    Step(2);
    // Two seconds have passed since the finish was confirmed, so asking for more than 1.5 leaves
    // half a second of slack.
    EXPECT_LT(countdown->CurrentTime(), start - 1.5f) << "the countdown runs again";
    EXPECT_TRUE(clockShown()) << "and its clock is on screen";
    TapUI(page->pauseButton, 1.0f);
    TapUI(UIController::GetPage<UIPause>()->continueButton, 1.0f);
    EXPECT_TRUE(countdown->IsActive());
    EXPECT_TRUE(clockShown());
}

TEST_F(PUTutorialTest, RefusedTapOrSecondPressBringsTheHighlightBack) {
    struct Case {
        const char* name;
        bool secondPress;  // else a tap on bare board, which the booster refuses
    } cases[] = {{"second press", true}, {"refused tap", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case boots again, which drops the old engine and then overwrites the save, so
        // nothing carries over from the case before.
        StartLevelThree();
        TapUI(Button()->button);
        // The lift must be gone at this point; otherwise the check below could pass on a highlight
        // that never left.
        ASSERT_FALSE(Lifted());
        if (c.secondPress)
            TapUI(Button()->button);
        else
            Tap({3.6f, -4.0f, 0});  // the board's lower corner: nothing to remove there
        EXPECT_TRUE(Lifted());
        EXPECT_EQ(Hint(), "Use this booster to<br><color=#FF0000>remove</color> a plank from the board.");
        // The save held -1 here and 0 in the first test, yet both end up with 1, so the gift is no
        // plain addition: -1 + 1 would be 0.
        EXPECT_EQ(Owned(), 1) << "nothing was spent";
        EXPECT_FALSE(Tutorial()->IsFinished());
    }
}

TEST_F(PUTutorialTest, LeavingTheLevelFinishesItAndKeepsTheFreeUnit) {
    StartLevelThree(0);
    ASSERT_TRUE(Lifted());
    // Unlike the first-level tutorial, which a reload leaves unfinished, this one counts as done
    // when its level is taken down, even with the booster unused.
    LevelController::UnloadLevel();
    EXPECT_TRUE(Tutorial()->IsFinished());
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    EXPECT_EQ(Owned(), 1);
}

}  // namespace
}  // namespace pinfall
