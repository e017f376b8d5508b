/*
 * Loads the game's content, creates the services that outlive a scene, and registers the scenes
 * built from both. LoadGameContent gathers the databases behind shared pointers; RegisterGameScene
 * captures them in one build function, used for the normal game and for the variant that opens on
 * the skin store. RegisterGameScenes puts the publisher's scenes in front and gives them a
 * callback that creates the modules if none exist yet.
 */
#include "game/GameScene.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/services/ModuleInitializer.h"
#include "framework/services/Particles.h"
#include "framework/services/SkinController.h"
#include "framework/ui/FloatingTextService.h"
#include "framework/ui/RectTransform.h"
#include "game/data/AdsPacing.h"
#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"
#include "game/flow/CameraScaler.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/RaycastController.h"
#include "game/hints/HintController.h"
#include "game/lives/LivesData.h"
#include "game/lives/LivesSystemInitModule.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapData.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/UISkinStore.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/PUTutorials.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/BackButton.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/ResultPages.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "publisher/PublisherScenes.h"

namespace pinfall {

namespace {

// Presses the menu's store button once the menu is up.
class OpenStoreOnStart : public Component {
protected:
    // Acts on the second update and never again, as the counter moves past 2. If there is no menu
    // at that moment, the press is dropped without a retry.
    void Update() override {
        if (++frames_ != 2) return;
        if (auto* menu = UIMainMenu::Instance()) menu->SkinsStoreButton();
    }

private:
    int frames_ = 0;
};

}  // namespace

GameContent LoadGameContent(const std::filesystem::path& contentDir) {
    GameContent c;
    c.gameData = std::make_shared<const GameData>(LoadGameData(contentDir / "game_data.json"));
    // The shapes come before the levels and the skins because both loaders take them, so all three
    // share one shape database.
    c.shapes = std::make_shared<const PlankShapeDatabase>(
        LoadPlankShapes(contentDir / "skins" / "plank_shapes.json"));
    // The level files are read as their levels are first needed, not here.
    c.levels = std::make_shared<LevelDatabase>(
        OpenLevelDatabase(contentDir / "levels" / "level_database.json", c.shapes));
    c.skins = ReadingContentFile((contentDir / "skins" / "board_skins.json").string(),
                                 [&] { return LoadPlanksSkinsDatabase(contentDir, c.shapes); });
    c.map = std::make_shared<const MapData>(
        ReadingContentFile((contentDir / MAP_DATA_FILE).string(), [&] { return LoadMapData(contentDir); }));
    const std::filesystem::path storeFile = contentDir / "skins" / "skin_store.json";
    c.store = std::make_shared<SkinStoreDatabase>(LoadSkinStoreDatabase(storeFile));
    // Checks that each product that is not a dummy names a loaded board skin, so a bad id stops
    // the load here rather than surfacing in the store. The error points at the entry by its index
    // from 0: a bad third product is reported at /products/2/skinId.
    for (size_t i = 0; i < c.store->products.size(); ++i) {
        const SkinStoreProductData& p = c.store->products[i];
        if (!p.isDummy && !c.skins->GetSkin(p.skinId))
            throw ContentError(storeFile.string(), "/products/" + std::to_string(i) + "/skinId",
                               "no board skin \"" + p.skinId + "\"");
    }
    c.powerUps = LoadPUDatabase(contentDir);
    return c;
}

GameObject* CreateGameModules(const GameConfig& config) {
    GameObject* modules = GameObject::Create("Initializer");
    // The modules have to survive scene changes, since the scene builders do not create them.
    modules->DontDestroyOnLoad();
    auto* init = modules->AddComponent<ModuleInitializer>();
    SaveStoreSettings save;
    save.path = config.saveFile;
    init->EmplaceModule<SaveStoreInitModule>(save);
    init->EmplaceModule<LocalizationInitModule>(LoadStringTables((config.contentDir / "texts").string()),
                                                config.language);
    init->EmplaceModule<AudioInitModule>();
    init->EmplaceModule<HapticsInitModule>();
    init->EmplaceModule<CurrencyInitModule>();
    init->EmplaceModule<AdsInitModule>(
        ReadingContentFile((std::filesystem::path(config.contentDir) / ADS_PACING_FILE).string(),
                           [&] { return LoadAdsPacing(config.contentDir); }));
    init->EmplaceModule<LivesSystemInitModule>(
        ReadingContentFile((std::filesystem::path(config.contentDir) / LIVES_DATA_FILE).string(),
                           [&] { return LoadLivesData(config.contentDir); }));
    // Runs once all the modules are in place, so everything they were given, including the content
    // files read above, has loaded by then.
    init->Initialise();
    return modules;
}

void RegisterGameScene(SceneManager& scenes, const GameConfig& config, GameContent content) {
    if (config.forceInfiniteLevels) {
        // The loaded data is const and may have other holders, so the flag is set on a copy and
        // only this registration sees it.
        auto data = std::make_shared<GameData>(*content.gameData);
        data->infiniteLevels = true;
        content.gameData = data;
    }
    // The builder runs later, possibly more than once, so it captures by value: the shared
    // pointers keep the databases alive, and the two config values are copied because config is
    // only a reference. Repeated loads share the same databases instead of reading them again.
    auto build = [content, boardSkin = config.boardSkin, addresses = config.webAddresses](Scene& scene) {
        PhysicsWorld::Create(scene);

        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->transform()->SetPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 8;
        camObj->AddComponent<CameraScaler>()->minWidth = 4.8f;

        CreatePlanksCatcher(nullptr);
        GameObject::Create("Input")->AddComponent<InputController>();

        GameObject* root = GameObject::Create("Game");
        // The root stays off while its controllers are added and wired, in many steps down to the
        // end of this function. Anything a controller needs at its start must be set before the
        // root is switched on.
        root->SetActive(false);
        auto* skins = root->AddComponent<SkinController>();
        skins->AddDatabase(content.skins);
        skins->Init();
        // An empty name leaves the skin choice alone. An unknown one is logged and the scene still
        // loads, so a mistyped setting does not stop the game.
        if (!boardSkin.empty()) {
            if (SkinData* skin = skins->GetSkin(boardSkin)) {
                skins->UnlockSkin(skin, true);
            } else {
                Log::Error("[Skins]: no board skin \"{}\"", boardSkin);
            }
        }
        root->AddComponent<ParticlesController>()->Init();
        root->AddComponent<FloatingTextService>();
        GameObject* pools = GameObject::Create("Board Pools", root);

        GameObject* music = GameObject::Create("Music", root);
        music->AddComponent<MusicSource>();
        // Switched off on its own account, so turning the root on does not turn the music on; the
        // game controller receives the object below.
        music->SetActive(false);

        // The UI is a separate object, not a child of the root, so it is not held inactive while
        // the pages are built.
        GameObject* ui = GameObject::Create("UI");
        auto* uiController = ui->AddComponent<UIController>();
        UIGame* inGame = BuildUIGame(ui);
        BuildResultPages(ui);
        BuildAddLivesPanel(ui);
        BuildReplayPopup(inGame->gameObject());
        MainMenuAndMap menu = BuildMainMenuAndMap(ui, nullptr, content.map);
        UISkinStore* storePage = BuildUISkinStore(ui);
        // The menu is built before the store page exists, so the link is filled in afterwards. The
        // menu and the store controller must point to the same page.
        menu.menu->skinsStorePage = storePage;
        auto* store = root->AddComponent<SkinStoreController>();
        store->database = content.store;
        store->storeUI = storePage;
        BuildUISettings(ui, addresses);
        BuildUICancelAccount(ui);
        BuildBackButton(ui);

        root->AddComponent<PUController>()->database = MakePUDatabase(content.powerUps);
        auto* hints = root->AddComponent<HintController>();
        hints->shapes = content.shapes;
        // The hint interface is attached to the power-up bar's container. If the in-game page has
        // no bar, the hint controller is still there but gets no interface.
        if (PUUIController* bar = inGame->PowerUpsUIController())
            BuildHintUI(hints, bar->containerTransform->gameObject(), inGame->gameObject());
        auto* tutorials = root->AddComponent<TutorialController>();
        tutorials->tutorialCanvasController = BuildTutorialCanvas(ui);
        GameObject::Create("First Level Tutorial", root)->AddComponent<FirstLevelTutorial>();
        CreatePUTutorials(root);

        auto* level = root->AddComponent<LevelController>();
        level->database = content.levels;
        level->poolContainer = pools;
        auto* game = root->AddComponent<GameController>();
        game->data = content.gameData;
        game->uiController = uiController;
        game->musicSource = music;
        // Must stay the last step: the level and game controllers have just received their
        // database, pools, data and pages.
        root->SetActive(true);
    };
    // Both registrations hold their own copy of the builder, yet the copies share the databases
    // through the pointers inside.
    scenes.Register("Game", build);
    // The game opened on the skin store, as the menu's store button opens it (screenshots).
    scenes.Register("SkinStore", [build](Scene& scene) {
        // The usual scene is built first, so the menu is already there when the helper begins
        // counting updates.
        build(scene);
        GameObject::Create("Showcase")->AddComponent<OpenStoreOnStart>();
    });
}

void RegisterGameScenes(SceneManager& scenes, const GameConfig& config, GameContent content,
                        const PublisherConfig& publisher) {
    RegisterPublisherScenes(scenes, publisher, [config] {
        // The guard keeps a second call from creating a duplicate set, because the first set
        // persists across scenes. The config is captured by value as the callback can run after
        // this function has returned.
        if (!ModuleInitializer::Instance()) CreateGameModules(config);
    });
    // This is the last use of content, so it can be moved rather than copied.
    RegisterGameScene(scenes, config, std::move(content));
}

}  // namespace pinfall
