#pragma once
// A headless game board for the benchmarks, built as the game scene builds it: the real physics
// world, a camera, the catcher, input, audio, the shipped classic skin, and the level and game
// controllers on a root object with the page controller. The null render backend stays in place and
// rendering stays on, so a frame builds the full render list. Frames run at the physics step (0.02 s)
// so each one carries exactly one physics step.
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "game/BoardScene.h"
#include "game/data/LevelData.h"
#include "game/data/StageData.h"

namespace pinfall {
class LevelController;
class GameController;
class StageLoader;
class PhysicsWorld;
}  // namespace pinfall

namespace pinfall::bench {

// A stage of `planks` straight planks (lengths 1 to 3) on a grid that spreads past the visible
// board when it is big, no two planks touching. Each plank has base holes under both end holes and
// one under its middle (covered, so never free). Nine in ten planks are pinned by screws in their
// end holes; every tenth has none and falls. Layers cycle through four, so a falling plank can
// strike the pinned ones of its layer below it.
StageData GeneratedStage(int planks);

class BenchBoard {
public:
    static constexpr float FRAME = 0.02f;

    explicit BenchBoard(StageData stage);
    ~BenchBoard();
    BenchBoard(const BenchBoard&) = delete;
    BenchBoard& operator=(const BenchBoard&) = delete;

    Engine engine;
    LevelController* level = nullptr;
    GameController* game = nullptr;
    PhysicsWorld* physics = nullptr;

    // False when the level did not start (the benchmark is then skipped with an error).
    bool Ready() const;
    StageLoader& Loader() const;
    void Frame() { engine.Frame(FRAME); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Builds the stage again from its data and lets it settle until the physics runs and the
    // unpinned planks start falling.
    void RebuildStage();

private:
    BoardScene scene_;  // filled when the scene loads
};

}  // namespace pinfall::bench
