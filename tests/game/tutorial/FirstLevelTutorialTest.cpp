/*
 * Boots the whole game headless through GameBootFixture and watches the first-level tutorial from
 * outside: taps go in through the engine's input, and the results are read from the message box,
 * the tutorial canvas, the countdown and the save record. The helpers look up pages and the
 * tutorial of the running game, so Boot must come before them. A second Boot within one test reads
 * whatever save the first left in the test's directory. The last test needs no game and checks
 * colour and save-key formatting alone.
 */
#include "game/tutorial/FirstLevelTutorial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "game/GameScene.h"
#include "game/board/HoleBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/tutorial/GameBootFixture.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIMainMenu.h"

namespace pinfall {
namespace {

class FirstLevelTutorialTest : public GameBootFixture {
protected:
    // The cast is unchecked and relies on FirstLevel being served by a FirstLevelTutorial. A null
    // result stays null through static_cast, so tests can assert on it.
    FirstLevelTutorial* Tutorial() {
        return static_cast<FirstLevelTutorial*>(TutorialController::GetTutorial(TutorialID::FirstLevel));
    }
    // Gives the box's text whether or not the box is showing; HintShown answers that separately.
    const std::string& Hint() { return UIController::GetPage<UIGame>()->GetMessageBox().messageText->text(); }
    bool HintShown() {
        return UIController::GetPage<UIGame>()->GetMessageBox().rectTransform->gameObject()->activeSelf();
    }
};

TEST_F(FirstLevelTutorialTest, FreshPlayerOpensOnLevelOneWithTheHandOnTheScrew) {
    Boot();
    ASSERT_TRUE(LevelController::IsLevelLoaded());
    EXPECT_EQ(LevelController::DisplayedLevelIndex(), 0);
    EXPECT_FALSE(UIController::IsDisplayed(UIController::GetPage<UIMainMenu>()));
    FirstLevelTutorial* t = Tutorial();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->Screw(), nullptr);
    // An exact match of x ties the screw to the bottom hole's column; y and z are not compared.
    EXPECT_EQ(t->Screw()->transform()->position().x, t->BottomHole()->transform()->position().x);
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(Hint(), "<color=#FF0000>Tap</color> to unscrew!");
    // The countdown waits and the page shows no pause or replay button while the player learns.
    const float left = LevelController::GetGameplayTimer()->CurrentTime();
    // Two seconds of frames run, and the time must still match exactly, as a single counted frame
    // would change it.
    Step(2);
    EXPECT_EQ(LevelController::GetGameplayTimer()->CurrentTime(), left);
    EXPECT_FALSE(UIController::GetPage<UIGame>()->pauseButton->gameObject()->activeSelf());
}

TEST_F(FirstLevelTutorialTest, StepsFollowTheScrewUntilItLeavesItsHole) {
    struct Case {
        const char* name;
        std::vector<char> taps;  // 's' the screw, 't' the free top hole
        const char* hint;        // "" when the hint is gone
        bool finished;
    } cases[] = {
        {"select shows step 2", {'s'}, "<color=#FF0000>Tap</color> to place screw!", false},
        {"deselect brings step 1 back", {'s', 's'}, "<color=#FF0000>Tap</color> to unscrew!", false},
        {"placing the screw finishes", {'s', 't'}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();  // the last case's game, whose save writer may still be writing there
        // Each case must begin as a fresh player, so the save of the case before is deleted; Boot
        // would otherwise read it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Boot();
        FirstLevelTutorial* t = Tutorial();
        ASSERT_NE(t, nullptr);
        // Both taps of {'s', 's'} aim at the hole where the screw started, not at the screw
        // itself, so lifting it does not move the target: the first tap selects, the second
        // deselects.
        const Vec3 screw = t->BottomHole()->transform()->position();
        const Vec3 top = t->TopHole()->transform()->position();
        for (char tap : c.taps) Tap(tap == 's' ? screw : top);
        EXPECT_EQ(t->IsFinished(), c.finished);
        // The first character tells whether the case has a hint at all; the wording is compared
        // only when there is one.
        EXPECT_EQ(HintShown(), *c.hint != 0);
        if (*c.hint) {
            EXPECT_EQ(Hint(), c.hint);
        }
        // The hand stays through selecting and deselecting and goes only with the finish.
        EXPECT_EQ(TutorialCanvasController::IsPointerShown(), !c.finished);
    }
}

// The tutorial shows the one move itself: the hint bulb is not there to press until it is done.
TEST_F(FirstLevelTutorialTest, TheHintBulbIsHiddenWhileTheTutorialRuns) {
    Boot();
    FirstLevelTutorial* t = Tutorial();
    ASSERT_NE(t, nullptr);
    // The object must be found while the tutorial runs, so that a false from the check below comes
    // from its button and not from a missing bulb.
    GameObject* bulb = GameObject::Find("Hint Button");
    ASSERT_NE(bulb, nullptr);
    // A missing button and an inactive one both count as not pressable. The lookup is repeated at
    // each call, so one lambda serves before and after the move.
    auto pressable = [bulb] {
        Button* b = bulb->GetComponentInChildren<Button>();
        return b && b->gameObject()->activeInHierarchy();
    };
    Step(0.5f);
    EXPECT_FALSE(pressable());
    Tap(t->BottomHole()->transform()->position());
    Tap(t->TopHole()->transform()->position());
    ASSERT_TRUE(t->IsFinished());
    Step(0.5f);
    EXPECT_TRUE(pressable()) << "back once the move is made";
}

TEST_F(FirstLevelTutorialTest, FinishedTutorialStaysFinishedAndTheNextStartOpensTheMenu) {
    Boot();
    FirstLevelTutorial* t = Tutorial();
    ASSERT_NE(t, nullptr);
    const Vec3 screw = t->BottomHole()->transform()->position();
    Tap(screw);
    // The screw now sits in the top hole, which is why the next two taps aim there and no longer
    // at its first place.
    Tap(t->TopHole()->transform()->position());
    ASSERT_TRUE(t->IsFinished());
    // Lifting the screw again and putting it down shows no step any more.
    Tap(t->TopHole()->transform()->position());
    Tap(t->TopHole()->transform()->position());
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    // Saved explicitly before the second Boot, which drops this engine and, given no save text,
    // starts a new one on the file as it stands.
    ASSERT_TRUE(SaveStore::Instance()->Save(true));

    Boot();
    EXPECT_TRUE(UIController::IsDisplayed(UIController::GetPage<UIMainMenu>()));
    EXPECT_FALSE(LevelController::IsLevelLoaded());
}

TEST_F(FirstLevelTutorialTest, ReloadingTheLevelIsNotTheMoveThatFinishesIt) {
    Boot();
    ASSERT_NE(Tutorial(), nullptr);
    GameController::ReplayLevel();  // the development panel's reload
    Step(1.5f);
    ASSERT_TRUE(LevelController::IsLevelLoaded());
    EXPECT_FALSE(Tutorial()->IsFinished()) << "the board was taken down; no screw was moved";
    // Unfinished and yet off the screen: the reload ends the display without counting as the move.
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    EXPECT_FALSE(HintShown());
}

TEST_F(FirstLevelTutorialTest, SwitchedOffTheTutorialNeverStarts) {
    Boot(/*showTutorial=*/false);
    EXPECT_TRUE(UIController::IsDisplayed(UIController::GetPage<UIMainMenu>()));
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    // Switching the tutorial off must not be recorded as having completed it.
    EXPECT_FALSE(TutorialSave(TutorialID::FirstLevel).isFinished);
}

TEST(TutorialHighlightTest, ColourIsSixUpperCaseHexDigitsClampedAndTruncated) {
    EXPECT_EQ(HighlightHex({1, 0, 0, 1}), "#FF0000");
    // Half of 255 is 127.5, cut to 127 or 7F; 2.0 is clamped to 1 and gives FF, and -1.0 to 0 and
    // gives 00. The fourth component does not appear in the text.
    EXPECT_EQ(HighlightHex({0.5f, 2.0f, -1.0f, 1}), "#7FFF00");
    // The enumerator's name is part of the save key, so renaming one would cut the link to records
    // already saved.
    EXPECT_EQ(TutorialSaveKey(TutorialID::PURemoveScrew), "TUTORIAL:PURemoveScrew");
}

}  // namespace
}  // namespace pinfall
