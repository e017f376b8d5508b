#pragma once
// The game as the player runs it, headless: the run-long modules and the real "Game" scene (the
// in-game page with its countdown and stage markers, particles, the camera scaler, every page)
// built from the shipped content, on a phone-sized screen. A level is started the way the menu's
// play button starts it, and the benchmark then runs 1/60 s frames as the host does.
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "game/data/StageData.h"

namespace pinfall {
class PhysicsWorld;
class SimulatedAndroidBridge;
}  // namespace pinfall

namespace pinfall::bench {

class RealGame {
public:
    static constexpr float FRAME = 1.0f / 60.0f;
    // The level index a player on the menu has reached (a fresh save would open the first-level
    // tutorial instead of the menu).
    static constexpr int MENU_PROGRESS = 36;

    // Plays shipped level `levelIndex` (a negative one stays on the main menu), or, when `stage` is given, a
    // one-level database holding it.
    RealGame(int levelIndex, std::optional<StageData> stage = std::nullopt, int width = 1080,
             int height = 1920);
    ~RealGame();
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    Engine engine;
    PhysicsWorld* physics = nullptr;

    bool Ready() const;
    void Frame() { engine.Frame(FRAME); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Builds the stage being played again, lets it settle until the physics runs, then takes every
    // second screw off the board as the screw-removal booster does (the first one stays, so the stage
    // never clears) and plays on until those screws are gone: from here the released planks swing
    // and fall for the next couple of seconds. The same state starts every batch of frames and every
    // batch of bare steps.
    void StartBatch();

private:
    std::unique_ptr<SimulatedAndroidBridge> bridge_;
};

// The shipped stage with the most planks: level index and stage index.
struct DensestStage {
    int level = 0, stage = 0;
    size_t planks = 0;
};
const DensestStage& FindDensestStage();

}  // namespace pinfall::bench
