#pragma once
// The game as scenes: the modules that live for the whole run (save store first, then the texts,
// audio, haptics, coins, adverts and lives) and the "Game" scene (camera, physics world, catcher, the root
// object with the game controller and its managers, the page controller with every page).
// Content is loaded once, before anything starts; a bad file stops the start with one error. Level files
// are the exception: each is read when its level is first needed, and a bad one is a ContentError then.
#include <filesystem>
#include <memory>
#include <string>

#include "framework/text/Localization.h"
#include "game/data/GameData.h"
#include "game/data/LevelDatabase.h"
#include "game/data/PUSettingsData.h"
#include "game/data/PlankShapeData.h"
#include "publisher/PublisherConfig.h"

namespace pinfall {

class GameObject;
class SceneManager;
class PlanksSkinsDatabase;
class SkinStoreDatabase;
struct MapData;

struct GameContent {
    std::shared_ptr<const GameData> gameData;
    std::shared_ptr<LevelDatabase> levels;
    std::shared_ptr<PlanksSkinsDatabase> skins;
    std::shared_ptr<SkinStoreDatabase> store;
    std::shared_ptr<const MapData> map;
    PUDatabaseData powerUps;
    std::shared_ptr<const PlankShapeDatabase> shapes;  // for the hints' solver
};

// Throws ContentError when a file is missing or broken.
GameContent LoadGameContent(const std::filesystem::path& contentDir);

struct GameConfig {
    std::filesystem::path contentDir;
    // Where the save file lives; empty keeps saves in memory (tests).
    std::string saveFile;
    // Applied to the loaded settings (host options such as endless levels for the soak run).
    bool forceInfiniteLevels = false;
    // How the language of the texts is picked (device locale, a language forced for this run).
    LanguageChoice language;
    // The publisher's pages the settings page opens.
    WebAddresses webAddresses;
    // A board skin unlocked and selected when the scene starts (host option); empty: the saved one.
    std::string boardSkin;
};

// Creates the run-long modules under the surviving object "Initializer" and returns it.
GameObject* CreateGameModules(const GameConfig& config);
// Registers the scene "Game" built from the given content.
void RegisterGameScene(SceneManager& scenes, const GameConfig& config, GameContent content);
// Registers the publisher's boot scene "Init" (and "Launch") and the scene "Game". Whenever the boot
// scene is built without a module initializer (after the account was cancelled), it creates the
// modules first, so the game starts as on a first launch.
void RegisterGameScenes(SceneManager& scenes, const GameConfig& config, GameContent content,
                        const PublisherConfig& publisher);

}  // namespace pinfall
