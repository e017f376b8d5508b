/*
 * Builds a single scene around hand-made levels and steps it at sixty frames a second. The
 * constructor registers the scene, loads it, runs one frame and then starts a level itself, so a
 * test begins with a stage on the board. The accessors ask the level controller for its stage
 * loader on every call, and a tap is a screen point followed by one frame.
 */
#include "support/game/BoardHarness.h"

#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/services/SkinController.h"
#include "game/board/PlankBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/RaycastController.h"
#include "game/flow/StageLoader.h"
#include "game/skins/BoardSkins.h"

namespace pinfall {

HoleData Hole(float x, float y, bool screw) { return HoleData({x, y, 0}, screw); }

PlankLevelData StraightPlank(int length, float x, float y, float degrees, int layer) {
    // The end holes lie on the plank's own x axis, half the length either side of its centre:
    // length 3 gives -1.5 and 1.5. The length is also cast to the plank type, so it must be one of
    // PlankType's values.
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
    // The build must run before the constructor returns, since it captures the arguments by
    // reference. It moves the levels out, so it serves one load.
    engine.scenes.Register("Board", [&](Scene& scene) {
        PhysicsWorld::Create(scene);
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->transform()->SetPosition({0, 0, -10});
        camera = camObj->AddComponent<Camera>();
        CreatePlanksCatcher(nullptr);
        GameObject::Create("Input")->AddComponent<InputController>();
        GameObject::Create("Audio")->AddComponent<AudioService>();

        GameObject* root = GameObject::Create("Game");
        // The root is switched on only after the database, pools, data and page controller are
        // set, so whatever runs on activation finds them.
        root->SetActive(false);
        auto* skinController = root->AddComponent<SkinController>();
        skinController->AddDatabase(LoadPlanksSkinsDatabase(DefaultContentDir()));
        skinController->Init();
        GameObject* pools = GameObject::Create("Pools", root);
        level = root->AddComponent<LevelController>();
        level->database = std::make_shared<LevelDatabase>(std::move(levels));
        level->poolContainer = pools;
        game = root->AddComponent<GameController>();
        game->data = data;
        game->uiController = GameObject::Create("UI")->AddComponent<UIController>();
        root->SetActive(true);
        LevelController::view = &view;
    });
    engine.LoadSceneNow("Board");
    Frame();  // the first frame opens the menu, which this board has not
    GameController::LoadLevel(LevelController::MaxReachedLevelIndex());
}

// Defined here because the header only declares SkinController, and destroying the unique_ptr
// member needs the complete type.
BoardHarness::~BoardHarness() = default;

StageLoader& BoardHarness::Loader() const { return *LevelController::GetStageLoader(); }
std::vector<PlankBehavior*>& BoardHarness::Planks() const { return Loader().Planks(); }
std::vector<ScrewBehavior*>& BoardHarness::Screws() const { return Loader().Screws(); }
std::vector<BaseHoleBehavior*>& BoardHarness::Holes() const { return Loader().BaseHoles(); }

void BoardHarness::Step(float seconds) {
    // Adding a half rounds to the nearest frame: 0.33 seconds is 19.8, which becomes 20 frames
    // instead of 19.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

void BoardHarness::Tap(Vec2 world) {
    engine.input.FeedTap(camera->WorldToScreen(world));
    Frame();
}

}  // namespace pinfall
