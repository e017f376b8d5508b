/*
 * Plays a two-move level while the selected skin changes underneath it, and checks when the change
 * takes hold. A skin selected while a stage stands is only left pending; the replay unloads that
 * stage, and the next one is built from the new skin. The helpers read the loader's current skin,
 * the board's colour and the contents of the pools, so the test can compare them on both sides of
 * the switch.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Renderer.h"
#include "framework/pool/Pool.h"
#include "framework/services/SkinController.h"
#include "game/board/BaseBehavior.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/skins/SkinsManager.h"
#include "support/game/BoardHarness.h"

using namespace pinfall;

namespace {

// A plank held by two screws, with two free holes above: two moves clear it.
LevelData TwoMoveLevel() {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(-3, 4), Hole(3, 4)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    return BoardHarness::OneStage(stage);
}

std::string LoadedSkin() {
    return LevelController::GetStageLoader()->skinsManager->Data->name;
}

Color BoardColor(BoardHarness& h) {
    return h.Loader().baseBoard()->gameObject()->FindChild("Board")->GetComponent<SpriteRenderer>()->color();
}

// Only compares addresses and never reads through `o`, so it can be asked about an object that may
// already be destroyed. A pool that can't be found gives false.
bool InPool(const char* pool, const GameObject* o) {
    const Pool* p = Pool::Find(pool);
    return p && std::find(p->objects().begin(), p->objects().end(), o) != p->objects().end();
}

void Select(const char* id) {
    SkinController* skins = SkinController::Instance();
    skins->UnlockSkin(skins->GetSkin(id), /*select=*/true);
}

}  // namespace

TEST(SkinSwitchTest, ASkinChosenMidStageWaitsForTheUnloadThenTheReplayIsBuiltInItAndFinishes) {
    BoardHarness h({TwoMoveLevel()});
    h.Settle();
    const Color classicBoard = BoardColor(h);
    h.Tap({0, 0});
    h.Tap({-3, 4});  // half played: the plank hangs from one screw

    std::vector<GameObject*> lent;
    for (auto* s : h.Screws()) lent.push_back(s->gameObject());
    GameObject* plank = h.Planks()[0]->gameObject();
    Select("night");
    h.Step(0.2f);  // pools destroyed by the switch would be gone by now
    EXPECT_EQ(LoadedSkin(), "classic") << "the standing stage keeps its skin";
    EXPECT_TRUE(h.Loader().HasPendingSkin());
    for (GameObject* s : lent)
        EXPECT_TRUE(InPool("Screw", s)) << "the loader's screws are still pooled objects";
    EXPECT_TRUE(InPool("Normal_size_2", plank));

    GameController::ReplayLevel();  // behind the overlay: unloads the stage, then builds it again
    // Relies on the game being inactive as soon as ReplayLevel returns; otherwise the loop would
    // run no frame and the old stage would be examined.
    for (int i = 0; i < 120 && !GameController::IsGameActive(); ++i) h.Frame();
    EXPECT_EQ(LoadedSkin(), "night");
    EXPECT_FALSE(h.Loader().HasPendingSkin());
    EXPECT_NE(BoardColor(h), classicBoard) << "the replay is built from the new skin's templates";
    for (auto* s : h.Screws()) EXPECT_TRUE(InPool("Screw", s->gameObject()));
    ASSERT_TRUE(GameController::IsGameActive());

    h.Settle();
    h.Tap({0, 0});
    h.Tap({-3, 4});
    h.Step(0.5f);
    h.Tap({2, 0});
    h.Tap({3, 4});
    // Capped at 600 frames, so a level that never finishes fails the next check instead of hanging
    // the run.
    for (int i = 0; i < 600 && GameController::IsGameActive(); ++i) h.Frame();
    EXPECT_FALSE(GameController::IsGameActive()) << "the level finishes in the new skin";
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);

    // With no stage standing the switch happens at once.
    LevelController::UnloadLevel();
    // No frame runs between this selection and the check, so the switch has to be complete when
    // the call returns.
    Select("pastel");
    EXPECT_EQ(LoadedSkin(), "pastel");
    h.Frame();
}
