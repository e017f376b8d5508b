#pragma once
// The whole game booted headless the way the desktop host boots it: the shipped content, the
// run-long modules, the boot scene "Init" with its channel login answered by the simulated Android
// side, then the scene "Game" with the main menu over the map (or the first level's tutorial). Saves and
// preferences live in a folder of its own (removed afterwards unless the caller gave one, so a second harness
// can boot on the same data like a restart). Web addresses go to a recording opener instead of a browser.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

namespace pinfall {

class Component;
class SimulatedAndroidBridge;
struct GameContent;

// Keeps the addresses it was asked to open.
class RecordingUrlOpener : public UrlOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

struct GameBootOptions {
    std::string package = "com.nuvix.ovrel";
    // Empty: a fresh temporary folder.
    std::filesystem::path dataDir;
    std::string lang = "en";
    // Boot as a player who has done the first-level tutorial (the game opens on the main menu):
    // without a save file, one with that tutorial finished is written first.
    bool returningPlayer = true;
    // The shipped content as loaded before, for runs that boot many times (a scene built again after
    // the account was cancelled reuses it the same way); empty: read at Boot.
    std::shared_ptr<const GameContent> content;
};

class GameBootHarness {
public:
    explicit GameBootHarness(GameBootOptions options = {});
    ~GameBootHarness();

    Engine engine;
    std::unique_ptr<SimulatedAndroidBridge> bridge;
    RecordingUrlOpener urlOpener;
    std::filesystem::path dataDir;

    std::filesystem::path savePath() const { return dataDir / "save.json"; }
    std::filesystem::path preferencesPath() const { return dataDir / "preferences.json"; }

    // Loads the preferences and the save folder as they are now, registers the scenes, creates the
    // modules and loads "Init"; true once the game scene has opened the main menu or, for a fresh
    // player, the first level.
    bool Boot();
    // Steps until a (new) game scene shows the main menu or a level; false after maxSeconds.
    bool WaitForGame(float maxSeconds = 10);

    void Frame() { engine.Frame(1.0f / 60.0f); }
    void Step(float seconds);
    // A tap on the centre of a UI element, through the engine's input (one frame).
    void Tap(Component* target);
    // Taps the UI element of that name the player sees (the topmost one); false when there is none.
    bool Tap(const std::string& objectName);
    std::string ActiveScene() const;

private:
    GameBootOptions options_;
    bool ownsDataDir_ = false;
};

}  // namespace pinfall
