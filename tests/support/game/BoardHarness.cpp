/*
 * Runs a board scene for tests without the menu, from levels built by hand. The constructor sets
 * up the engine, loads the scene, runs one frame and only then loads a level; after that, tests
 * advance it through Step and Tap. The list accessors go through the static LevelController to its
 * stage loader on each call.
 */
#include "support/game/BoardHarness.h"

#include "framework/services/SkinController.h"
#include "game/board/PlankBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"

namespace pinfall {

HoleData Hole(float x, float y, bool screw) { return HoleData({x, y, 0}, screw); }

// The length doubles as the PlankType value, and the screw points lie half a length either side of
// the centre: length 2 gives -1 and 1.
PlankLevelData StraightPlank(int length, float x, float y, float degrees, int layer) {
    float half = static_cast<float>(length) * 0.5f;
    return PlankLevelData(static_cast<PlankType>(length), layer, {x, y, 0}, {0, 0, degrees}, {1, 1, 1},
                          {{-half, 0, 0}, {half, 0, 0}});
}

LevelData BoardHarness::OneStage(StageData stage) {
    LevelData level;
    level.stages.push_back(std::move(stage));
    return level;
}

BoardHarness::BoardHarness(std::vector<LevelData> levels, std::shared_ptr<const GameData> data) {
    engine.screenWidth = 540;
    engine.screenHeight = 960;
    RegisterBoardScene(engine, DefaultContentDir(), std::move(levels), std::move(data), &view, scene_);
    engine.LoadSceneNow("Board");
    camera = scene_.camera;
    level = scene_.level;
    game = scene_.game;
    Frame();  // the first frame opens the menu, which this board has not
    GameController::LoadLevel(LevelController::MaxReachedLevelIndex());
}

BoardHarness::~BoardHarness() = default;

StageLoader& BoardHarness::Loader() const { return *LevelController::GetStageLoader(); }
std::vector<PlankBehavior*>& BoardHarness::Planks() const { return Loader().Planks(); }
std::vector<ScrewBehavior*>& BoardHarness::Screws() const { return Loader().Screws(); }
std::vector<BaseHoleBehavior*>& BoardHarness::Holes() const { return Loader().BaseHoles(); }

void BoardHarness::Step(float seconds) {
    // Counts 60 frames a second, rounded to the nearest: 0.33 s gives 19.8 + 0.5, so 20 frames.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

void BoardHarness::Tap(Vec2 world) {
    // Input takes screen coordinates, so the board point goes through the camera first.
    engine.input.FeedTap(camera->WorldToScreen(world));
    Frame();
}

}  // namespace pinfall
