#pragma once
// A headless game board for tests: an engine with the real physics, the shipped classic skin, a
// camera and the catcher, and a level controller playing hand-made stages. Taps go through the real
// input path (a screen point fed to the engine's input, one frame).
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "game/BoardScene.h"
#include "game/data/GameData.h"
#include "game/data/LevelDatabase.h"
#include "game/data/StageData.h"
#include "game/flow/GameView.h"

namespace pinfall {

class LevelController;
class GameController;
class StageLoader;
class PlankBehavior;
class ScrewBehavior;
class BaseHoleBehavior;
class SkinController;

// Records what the level runtime asked the in-game page to show.
struct RecordingView : IGameView {
    int levelNumber = 0;
    int stages = -1;
    std::vector<int> activeStages;
    int stageCompleteShown = 0;
    int indicatorShown = 0;
    int indicatorHidden = 0;
    bool indicatorVisible = false;
    void UpdateLevelNumber(int n) override { levelNumber = n; }
    void SpawnLevelStages(int n) override { stages = n; }
    void SetActiveStage(int i) override { activeStages.push_back(i); }
    // The cover is "fully shown" when the test says so (CoverScreen), as a real popup's animation would.
    std::function<void()> pendingMaxFade;
    void ShowStageComplete(std::function<void()> onMaxFade) override {
        ++stageCompleteShown;
        pendingMaxFade = std::move(onMaxFade);
    }
    void CoverScreen() {
        auto cb = std::move(pendingMaxFade);
        pendingMaxFade = nullptr;
        if (cb) cb();
    }
    void ShowNoMoreMovesIndicator() override {
        ++indicatorShown;
        indicatorVisible = true;
    }
    void HideNoMoreMovesIndicator(bool) override {
        ++indicatorHidden;
        indicatorVisible = false;
    }
};

// Builders for hand-made stages (board units).
HoleData Hole(float x, float y, bool screw = false);
// A straight plank of the given length between its end holes, centred at (x, y), turned by degrees,
// with holes at both ends.
PlankLevelData StraightPlank(int length, float x, float y, float degrees = 0, int layer = 0);

class BoardHarness {
public:
    explicit BoardHarness(std::vector<LevelData> levels, std::shared_ptr<const GameData> data = nullptr);
    ~BoardHarness();

    Engine engine;
    RecordingView view;
    LevelController* level = nullptr;
    GameController* game = nullptr;
    Camera* camera = nullptr;

    StageLoader& Loader() const;
    std::vector<PlankBehavior*>& Planks() const;
    std::vector<ScrewBehavior*>& Screws() const;
    std::vector<BaseHoleBehavior*>& Holes() const;

    void Frame() { engine.Frame(1.0f / 60.0f); }
    void Step(float seconds);
    // Steps until the stage has settled (physics released).
    void Settle() { Step(0.25f); }
    void Tap(Vec2 world);

    static LevelData OneStage(StageData stage);

private:
    BoardScene scene_;  // filled when the board scene loads
    std::unique_ptr<SkinController> skins_;
};

}  // namespace pinfall
