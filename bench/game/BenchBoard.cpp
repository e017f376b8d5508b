#include "BenchBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "game/BoardScene.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"

namespace pinfall::bench {

StageData GeneratedStage(int planks) {
    constexpr float kCellWidth = 4.1f, kCellHeight = 1.8f;
    // At most 14 columns: the catcher under the board is 60 units wide.
    int columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(planks)))), 1, 14);
    // Rounded up so that a part-filled last row counts: 10 planks give 4 columns and 3 rows; 200
    // ask for 15 columns, get 14 and take 15 rows. At least one column keeps the division valid
    // for 0 planks.
    int rows = (planks + columns - 1) / columns;
    float left = -0.5f * kCellWidth * static_cast<float>(columns - 1);
    // Centred on the board while it fits, and never lower than just above the catcher.
    float bottom = std::max(-8.0f, 0.6f - 0.5f * kCellHeight * static_cast<float>(rows - 1));

    StageData stage;
    for (int i = 0; i < planks; ++i) {
        int length = 1 + i % 3;
        float degrees = static_cast<float>((i % 3) - 1) * 12.0f;
        float x = left + kCellWidth * static_cast<float>(i % columns);
        float y = bottom + kCellHeight * static_cast<float>(i / columns);
        float half = 0.5f * static_cast<float>(length);
        bool pinned = i % 10 != 7;
        stage.planksData.emplace_back(static_cast<PlankType>(length), i % 4, Float3{x, y, 0},
                                      Float3{0, 0, degrees}, Float3{1, 1, 1},
                                      std::vector<Float3>{{-half, 0, 0}, {half, 0, 0}});
        // The plank's own holes are given unrotated, so the base holes are turned here to lie
        // under them. For i = 5 the length is 3 and the tilt 12 degrees, so dx is about 1.47 and
        // dy 0.31.
        float radians = degrees * 3.14159265f / 180.0f;
        float dx = half * std::cos(radians), dy = half * std::sin(radians);
        stage.holePositions.emplace_back(Float3{x - dx, y - dy, 0}, pinned);
        stage.holePositions.emplace_back(Float3{x + dx, y + dy, 0}, pinned);
        stage.holePositions.emplace_back(Float3{x, y, 0}, false);
    }
    return stage;
}

BenchBoard::BenchBoard(StageData stage) {
    engine.screenWidth = 540;
    engine.screenHeight = 960;
    LevelData levelData;
    levelData.stages.push_back(std::move(stage));
    std::vector<LevelData> levels;
    levels.push_back(std::move(levelData));
    RegisterBoardScene(engine, DefaultContentDir(), std::move(levels), nullptr, nullptr, scene_);
    engine.LoadSceneNow("Board");
    physics = PhysicsWorld::Current();
    level = scene_.level;
    game = scene_.game;
    Frame();  // the controllers start (on the main menu)
    GameController::LoadLevel(0);
    Frames(15);
}

// Defined here, where SkinController is a complete type, because the unique_ptr member must be
// able to delete it.
BenchBoard::~BenchBoard() = default;

bool BenchBoard::Ready() const {
    // The loader is tested for null before it is asked about its stage.
    return LevelController::IsLevelLoaded() && LevelController::GetStageLoader() &&
           LevelController::GetStageLoader()->StageLoaded();
}

StageLoader& BenchBoard::Loader() const {
    return *LevelController::GetStageLoader();
}

void BenchBoard::RebuildStage() {
    level->ReloadStage();
    Frame();     // the stage is built on the next frame
    Frames(15);  // 0.2 s of held physics, then the settle call lets everything move
}

}  // namespace pinfall::bench
