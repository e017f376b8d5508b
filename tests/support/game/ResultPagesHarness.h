#pragma once
// The game headless around the result pages: the board (real physics, the classic skin), the level
// and game controllers, the page controller with the in-game page, the complete, failed and pause
// pages, the replay offer and the add-lives panel, the save store, the coins, the lives service on a
// movable wall clock, and the advert SDK talking to the simulated Android side.
//
// Every level is one stage of two planks held by two screws each. Taps go through the engine's input
// as a player's would.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "framework/text/Localization.h"
#include "game/data/GameData.h"
#include "game/data/PUSettingsData.h"
#include "game/data/StageData.h"
#include "game/lives/LocalDateTime.h"
#include "publisher/SimulatedDeviceOptions.h"

namespace pinfall {

class Camera;
class Component;
class GameController;
class LevelController;
class SimulatedAndroidBridge;
class UIGame;
class UIComplete;
class UIGameOver;
class UIPause;
class UIAddLivesPanel;
class ReplayPopupBehavior;
class HintController;
class UIMainMenu;
class UISkinStore;
class SkinStoreController;

struct ResultPagesHarnessOptions {
    int levels = 3;
    bool infiniteLevels = false;
    float countdown = 10;         // seconds per stage; 0 turns the countdown off
    int countdownFirstLevel = 1;  // the displayed level from which it runs
    int replayStageCost = 100;
    float additionalTimeOnFail = 30;
    int coinsReward = 50;
    PlatformKind platform = PlatformKind::Android;
    SimulatedAds ads = SimulatedAds::Watch;
    // The whole simulated phone (package, login and advert answers, video length) instead of the
    // Vivo phone with the two choices above, where every interstitial shows.
    std::optional<SimulatedDeviceOptions> device;
    Language language = Language::ZhHans;
    // The one stage of every level; empty: two planks held by two screws each.
    std::optional<StageData> stage;
    // With boosters: the booster manager with these settings (the shipped content/powerups.json when
    // left empty), the particle service and haptics.
    bool boosters = false;
    PUDatabaseData powerUps;
    // Every level's first-completion booster reward.
    std::vector<PUPrice> levelRewards;
    // Levels loaded first: displayed numbers count from here (the harness's levels repeat).
    int firstLevel = 0;
    // Stages per level, each the same as the first.
    int stages = 1;
    // The save store's file; empty keeps the saves in memory.
    std::string savePath;
    // With boosters: the hint controller, its button at the end of the booster bar, its panel on the
    // in-game page and the tutorial canvas its hand is drawn on, as the game scene builds them.
    bool hints = false;
    // A skin store catalogue (JSON; empty: none): the main menu over the shipped map, the skin store
    // page its store button opens, the store controller and the advert settings, as the game builds
    // them. The game then opens on the menu, and the harness presses its play button.
    std::string skinStore;
};

class ResultPagesHarness {
public:
    explicit ResultPagesHarness(ResultPagesHarnessOptions options = {});
    ~ResultPagesHarness();

    Engine engine;
    std::unique_ptr<SimulatedAndroidBridge> bridge;
    std::shared_ptr<LocalDateTime> now =
        std::make_shared<LocalDateTime>(LocalDateTime::FromDate(2024, 3, 10, 12));

    GameController* game = nullptr;
    LevelController* level = nullptr;
    UIGame* inGame = nullptr;
    UIComplete* complete = nullptr;
    UIGameOver* gameOver = nullptr;
    UIPause* pause = nullptr;
    ReplayPopupBehavior* replayOffer = nullptr;
    UIAddLivesPanel* addLives = nullptr;
    HintController* hints = nullptr;  // with options.hints
    UIMainMenu* menu = nullptr;       // with options.skinStore
    UISkinStore* store = nullptr;     // with options.skinStore
    SkinStoreController* storeController = nullptr;

    // The displayed index of every level loaded, in order.
    std::vector<int> loadedLevels;
    // Whether a life was locked each time a level was left (unloaded).
    std::vector<bool> lockedWhenLeft;

    void Frame() { engine.Frame(1.0f / 60.0f); }
    void Step(float seconds);
    // A tap on the centre of a UI element.
    void Tap(Component* target);
    // A tap on a world point of the board.
    void TapBoard(Vec2 world);

    // Clears the stage: the level completes and the complete page opens (after the in-game page has
    // closed). False when it did not open.
    bool CompleteLevel();
    // Lets the countdown run out: the failed page opens. False when it did not open.
    bool RunOutCountdown();

    static int Coins();
    static bool LifeLocked();
    int BridgeCalls(const char* method) const;

    static GameData Data(const ResultPagesHarnessOptions& options);

private:
    // Runs frames (two seconds at most) until the game has opened a result page.
    void WaitForResultPage();
    Camera* camera_ = nullptr;
};

}  // namespace pinfall
