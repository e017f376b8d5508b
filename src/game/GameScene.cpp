#include "game/GameScene.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "framework/services/ModuleInitializer.h"
#include "framework/services/Particles.h"
#include "framework/services/SkinController.h"
#include "framework/ui/FloatingTextService.h"
#include "game/data/ContentLoader.h"
#include "game/flow/CameraScaler.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/RaycastController.h"
#include "game/lives/LivesData.h"
#include "game/lives/LivesSystemInitModule.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapData.h"
#include "framework/ui/RectTransform.h"
#include "game/hints/HintController.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/BoardSkins.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/ResultPages.h"
#include "game/ui/UICancelAccount.h"
#include "game/ui/UIGame.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/PUTutorials.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "publisher/PublisherScenes.h"

namespace pinfall {

GameContent LoadGameContent(const std::filesystem::path& contentDir) {
    GameContent c;
    c.gameData = std::make_shared<const GameData>(LoadGameData(contentDir / "game_data.json"));
    c.levels =
        std::make_shared<LevelDatabase>(LoadLevelDatabase(contentDir / "levels" / "level_database.json"));
    c.skins = LoadPlanksSkinsDatabase(contentDir);
    c.map = std::make_shared<const MapData>(LoadMapData(contentDir));
    c.powerUps = LoadPUDatabase(contentDir);
    c.shapes = std::make_shared<const PlankShapeDatabase>(LoadPlankShapes(contentDir / "skins" / "plank_shapes.json"));
    return c;
}

GameObject* CreateGameModules(const GameConfig& config) {
    GameObject* modules = GameObject::Create("Initializer");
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
    init->EmplaceModule<AdsInitModule>();
    init->EmplaceModule<LivesSystemInitModule>(LoadLivesData(config.contentDir));
    init->Initialise();
    return modules;
}

void RegisterGameScene(SceneManager& scenes, const GameConfig& config, GameContent content) {
    if (config.forceInfiniteLevels) {
        auto data = std::make_shared<GameData>(*content.gameData);
        data->infiniteLevels = true;
        content.gameData = data;
    }
    scenes.Register("Game", [content, addresses = config.webAddresses](Scene& scene) {
        PhysicsWorld::Create(scene);

        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->transform()->SetPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 8;
        camObj->AddComponent<CameraScaler>()->minWidth = 4.8f;

        CreatePlanksCatcher(nullptr);
        GameObject::Create("Input")->AddComponent<InputController>();

        GameObject* root = GameObject::Create("Game");
        root->SetActive(false);
        auto* skins = root->AddComponent<SkinController>();
        skins->AddDatabase(content.skins);
        skins->Init();
        root->AddComponent<ParticlesController>()->Init();
        root->AddComponent<FloatingTextService>();
        GameObject* pools = GameObject::Create("Board Pools", root);

        GameObject* music = GameObject::Create("Music", root);
        music->AddComponent<MusicSource>();
        music->SetActive(false);

        GameObject* ui = GameObject::Create("UI");
        auto* uiController = ui->AddComponent<UIController>();
        UIGame* inGame = BuildUIGame(ui);
        BuildResultPages(ui);
        BuildAddLivesPanel(ui);
        BuildReplayPopup(inGame->gameObject());
        BuildMainMenuAndMap(ui, nullptr, content.map);
        BuildUISettings(ui, addresses);
        BuildUICancelAccount(ui);

        root->AddComponent<PUController>()->database = MakePUDatabase(content.powerUps);
        auto* hints = root->AddComponent<HintController>();
        hints->shapes = content.shapes;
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
        root->SetActive(true);
    });
}

void RegisterGameScenes(SceneManager& scenes, const GameConfig& config, GameContent content,
                        const PublisherConfig& publisher) {
    RegisterPublisherScenes(scenes, publisher, [config] {
        if (!ModuleInitializer::Instance()) CreateGameModules(config);
    });
    RegisterGameScene(scenes, config, std::move(content));
}

}  // namespace pinfall
