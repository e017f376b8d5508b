#include "RealGame.h"

#include <algorithm>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/GameScene.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/data/LevelSave.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/ui/UIMainMenu.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall::bench {

RealGame::RealGame(int levelIndex, std::optional<StageData> stage, int width, int height) {
    engine.screenWidth = width;
    engine.screenHeight = height;
    SimulatedDeviceOptions device;
    device.ads = SimulatedAds::Watch;
    bridge_ = std::make_unique<SimulatedAndroidBridge>(engine, device);

    GameConfig config;
    config.contentDir = DefaultContentDir();
    GameContent content = LoadGameContent(config.contentDir);
    if (stage) {
        LevelData level;
        level.stages.push_back(std::move(*stage));
        content.levels = std::make_shared<LevelDatabase>(std::vector<LevelData>{std::move(level)});
        levelIndex = 0;
    }
    CreateGameModules(config);
    RegisterGameScene(engine.scenes, config, std::move(content));
    // A player who has got this far: the game opens on the menu (with the level's place on the map),
    // not on the first-level tutorial, which would play level 1 whatever the button is told.
    const int reached = levelIndex < 0 ? MENU_PROGRESS : levelIndex;
    if (reached > 0 && SaveStore::Instance()) {
        LevelSave& progress = SaveStore::GetSaveObject<LevelSave>(LEVEL_SAVE_KEY);
        progress.DisplayLevelIndex = progress.RealLevelIndex = progress.MaxReachedLevelIndex = reached;
    }
    engine.LoadSceneNow("Game");
    Frames(30);                  // the main menu opens
    if (levelIndex < 0) return;  // stays on the menu
    // The play button, tapped as a player taps it, starts the reached level (the one asked for)
    // through the menu's own path (the overlay, the menu page put away).
    if (UIMainMenu* menu = UIMainMenu::Instance(); menu && menu->playButton) {
        auto* rt = menu->playButton->gameObject()->GetComponent<RectTransform>();
        engine.input.FeedTap(rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter()));
    }
    Frames(120);  // the overlay comes and goes, the stage is built and settles
    physics = PhysicsWorld::Current();
}

RealGame::~RealGame() = default;

bool RealGame::Ready() const {
    return physics && LevelController::IsLevelLoaded() && LevelController::GetStageLoader() &&
           LevelController::GetStageLoader()->StageLoaded();
}

void RealGame::StartBatch() {
    GameController::Levels()->ReloadStage();
    Frame();
    Frames(20);  // past the held physics at the start of a stage
    auto& screws = LevelController::GetStageLoader()->Screws();
    std::vector<ScrewBehavior*> taken;
    for (size_t i = 1; i < screws.size(); i += 2) taken.push_back(screws[i]);
    for (ScrewBehavior* s : taken) s->UnscrewAndDiscard();
    // Until the last of them has played its removal out and gone back to its pool; the frame after
    // that gives the planks left on one screw their swing, which the next physics step takes up.
    // From then on the world runs on the physics alone, as the bare steps run it.
    auto gone = [&] {
        return std::all_of(taken.begin(), taken.end(),
                           [](ScrewBehavior* s) { return !s->gameObject()->activeSelf(); });
    };
    for (int i = 0; i < 600 && !gone(); ++i) Frame();
    Frames(3);
}

const DensestStage& FindDensestStage() {
    static const DensestStage densest = [] {
        DensestStage d;
        LevelDatabase database = LoadLevelDatabase(DefaultContentDir() / "levels" / "level_database.json");
        for (size_t l = 0; l < database.Levels().size(); ++l) {
            const auto& stages = database.Levels()[l].stages;
            for (size_t s = 0; s < stages.size(); ++s) {
                if (stages[s].planksData.size() > d.planks) {
                    d = {static_cast<int>(l), static_cast<int>(s), stages[s].planksData.size()};
                }
            }
        }
        return d;
    }();
    return densest;
}

}  // namespace pinfall::bench
