#pragma once
#include <memory>
// The composition root: the one place that wires the game's layers together for the desktop host
// and registers the scenes. The host calls ComposeGame once, after the engine and the backends
// exist and before the first frame.
#include <functional>
#include <string>

#include "game/GameScene.h"

namespace pinfall {

class Engine;

struct HostOptions;

struct BootContext {
    std::string contentDir;
    std::string dataDir;
    bool headless = false;
    const HostOptions* options = nullptr;
    // The device's first preferred locale ("zh-CN", "en-US"), "" when the system gives none.
    std::string deviceLocale;
    // Hands over the content the host had read beforehand (while its window opened); empty: it is
    // read here. A ContentError it throws is reported as one of the reading here would be.
    std::function<GameContent()> content = nullptr;
};

struct GameBoot {
    std::string firstScene;
    // Run when the player leaves: window closed, Ctrl+C, or the end of --frames / --seconds.
    // The save store saves here.
    std::function<void()> saveOnQuit;
    // Run when the window loses focus (on a phone: the game goes to the background). The save
    // store saves here too.
    std::function<void()> saveOnFocusLost;
    // What must outlive the engine's frames (the simulated Android side).
    std::shared_ptr<void> keepAlive;
};

GameBoot ComposeGame(Engine& engine, const BootContext& context);

}  // namespace pinfall
