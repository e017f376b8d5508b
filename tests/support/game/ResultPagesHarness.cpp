/*
 * Boots a playable board with its result pages inside one test engine and gives tests shortcuts to
 * finish or fail a level. The constructor turns the options into game data and levels, registers a
 * builder for the scene "Game", loads it and runs frames until play has begun. The builder fills
 * the harness's public pointers, so whether `menu` is set decides afterwards how the level is
 * started. The shortcuts then feed taps or report planks, run frames up to a fixed limit and read
 * the page state. Two level event listeners keep a record for the tests.
 */
#include "support/game/ResultPagesHarness.h"

#include "engine/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/HapticsService.h"
#include "framework/services/Particles.h"
#include "framework/services/SkinController.h"
#include "framework/text/Localization.h"
#include "framework/tween/Tween.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/RaycastController.h"
#include "game/flow/StageLoader.h"
#include "game/hints/HintController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapData.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/SkinStoreDatabase.h"
#include "game/skins/UISkinStore.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/ResultPages.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/ShippedTexts.h"
#include "support/game/BoardHarness.h"

namespace pinfall {

namespace {

// Two planks across, each held by a screw at either end, and one free hole below.
LevelData TwoPlankLevel() {
    StageData stage;
    stage.holePositions = {Hole(-1, 1, true), Hole(1, 1, true), Hole(-1, -1, true), Hole(1, -1, true),
                           Hole(0, -4)};
    // Position and length must match the screws above: a plank of length 2 centred at x 0 has its
    // end holes at x -1 and 1. The second plank lies on layer 1, the first on layer 0.
    stage.planksData = {StraightPlank(2, 0, 1), StraightPlank(2, 0, -1, 0, 1)};
    return BoardHarness::OneStage(stage);
}

}  // namespace

// A countdown of 10 gives the timer {true, 10}, and 0 gives {false, 0}. The tutorial stays off in
// this data even when the hints option adds a tutorial controller.
GameData ResultPagesHarness::Data(const ResultPagesHarnessOptions& options) {
    GameData data;
    data.showTutorial = false;
    data.infiniteLevels = options.infiniteLevels;
    data.gameplayTimer = {options.countdown > 0, options.countdown};
    data.gameplayTimerFirstLevel = options.countdownFirstLevel;
    data.coinsRewardPerLevel = options.coinsReward;
    data.replayStageCost = options.replayStageCost;
    data.additionalTimerTimeOnFail = options.additionalTimeOnFail;
    return data;
}

// The waits in here are bounded and report nothing: if the menu or the level does not come up in
// time, construction still finishes, and the test sees it in the harness's state.
ResultPagesHarness::ResultPagesHarness(ResultPagesHarnessOptions options) {
    SimulatedDeviceOptions device;
    device.package = "com.nuvix.ovrel.vivo";
    device.platform = options.platform;
    device.ads = options.ads;
    // Every interstitial shows, so the tests see the one each opening asks for.
    device.pacedInterstitials = false;
    bridge = std::make_unique<SimulatedAndroidBridge>(engine, options.device.value_or(device));

    engine.screenWidth = 540;
    engine.screenHeight = 960;
    auto data = std::make_shared<const GameData>(Data(options));
    // The count is cast to an unsigned size, so it must not be negative. Each level starts as a
    // copy of the same one-stage level.
    std::vector<LevelData> levels(static_cast<size_t>(options.levels),
                                  options.stage ? BoardHarness::OneStage(*options.stage) : TwoPlankLevel());
    // Pads with copies of the first stage: with stages = 3 a level gains two, and with 1 or less
    // it keeps its single stage.
    for (LevelData& l : levels) {
        l.powerUpsReward = options.levelRewards;
        while (static_cast<int>(l.stages.size()) < options.stages) l.stages.push_back(l.stages[0]);
    }
    PUDatabaseData powerUps =
        options.powerUps.powerUps.empty() ? LoadPUDatabase(DefaultContentDir()) : options.powerUps;
    // The builder stays registered after the constructor returns, so it holds its own copies of
    // the settings. It is mutable because it moves the level list into the database, which leaves
    // its own copy used up after one load.
    engine.scenes.Register("Game", [&, data, levels, powerUps, options](Scene& scene) mutable {
        PhysicsWorld::Create(scene);
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->transform()->SetPosition({0, 0, -10});
        camera_ = camObj->AddComponent<Camera>();
        CreatePlanksCatcher(nullptr);
        GameObject::Create("Input")->AddComponent<InputController>();

        // The module initializer's services, then the advert SDK of the boot scene.
        GameObject* modules = GameObject::Create("Initializer");
        modules->AddComponent<SaveStore>(SaveStoreSettings{options.savePath});
        modules->AddComponent<AudioService>();
        modules->AddComponent<CurrencyStore>();
        InstallShippedTexts(modules, options.language);
        if (options.boosters) modules->AddComponent<HapticsService>();
        // The advert settings say the store's coins-for-a-video button is there.
        if (!options.skinStore.empty()) modules->AddComponent<AdsManager>();
        // The service reads the time through this shared pointer at each call. A test moves the
        // clock by changing the value `now` points to; pointing `now` at another object would have
        // no effect here. The shared ownership also keeps the time alive for as long as the
        // service holds the function.
        std::shared_ptr<LocalDateTime> clock = now;
        LivesSystem::SetClock([clock] { return *clock; });
        LivesSystem::Init(LivesData{});
        EnsurePublisherSDKs(PublisherConfig{});
        AdSDK::Instance()->Init();  // as the boot scene does after the login

        GameObject* root = GameObject::Create("Game");
        // Kept inactive while the controllers are added and their fields filled, then switched on
        // once the pages they refer to exist.
        root->SetActive(false);
        auto* skinController = root->AddComponent<SkinController>();
        skinController->AddDatabase(LoadPlanksSkinsDatabase(DefaultContentDir()));
        skinController->Init();
        GameObject* pools = GameObject::Create("Pools", root);
        if (options.boosters) {
            root->AddComponent<ParticlesController>()->Init();
            root->AddComponent<PUController>()->database = MakePUDatabase(powerUps);
        }
        level = root->AddComponent<LevelController>();
        level->database = std::make_shared<LevelDatabase>(std::move(levels));
        level->poolContainer = pools;
        game = root->AddComponent<GameController>();
        game->data = data;

        GameObject* ui = GameObject::Create("UI");
        game->uiController = ui->AddComponent<UIController>();
        inGame = BuildUIGame(ui);
        ResultPages pages = BuildResultPages(ui);
        complete = pages.complete;
        gameOver = pages.gameOver;
        pause = pages.pause;
        addLives = BuildAddLivesPanel(ui);
        // The offer is built under the in-game page, which therefore has to exist first.
        replayOffer = BuildReplayPopup(inGame->gameObject());
        if (!options.skinStore.empty()) {
            menu = BuildMainMenuAndMap(ui, nullptr,
                                       std::make_shared<const MapData>(LoadMapData(DefaultContentDir())))
                       .menu;
            store = BuildUISkinStore(ui);
            menu->skinsStorePage = store;
            storeController = root->AddComponent<SkinStoreController>();
            storeController->database =
                std::make_shared<SkinStoreDatabase>(ReadSkinStoreDatabase(options.skinStore, "skin store"));
            storeController->storeUI = store;
        }
        // Hints without boosters add nothing, and `hints` stays null.
        if (options.hints && options.boosters) {
            hints = root->AddComponent<HintController>();
            hints->shapes = std::make_shared<const PlankShapeDatabase>(
                LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json"));
            // Without a booster bar there is no place for the button, so only the controller is
            // added.
            if (PUUIController* bar = inGame->PowerUpsUIController())
                BuildHintUI(hints, bar->containerTransform->gameObject(), inGame->gameObject());
            root->AddComponent<TutorialController>()->tutorialCanvasController = BuildTutorialCanvas(ui);
        }
        root->SetActive(true);

        // Subscribed after activation, so a level loaded during SetActive itself would not be
        // recorded.
        LevelController::LevelLoaded().Add(
            [this] { loadedLevels.push_back(LevelController::DisplayedLevelIndex()); });
        // The lock is read at the moment of the event, since it may have changed by the time a
        // test looks.
        LevelController::LevelLeft().Add([this] { lockedWhenLeft.push_back(LifeLocked()); });
    });
    engine.LoadSceneNow("Game");
    Frame();
    if (menu) {
        // The game opens on the menu: its play button starts the level reached.
        for (int i = 0; i < 120 && !UIController::IsDisplayed(menu); ++i) Frame();
        // Lets half a second pass, 30 frames, after the menu counts as displayed, before its
        // button is tapped.
        Step(0.5f);
        Tap(menu->playButton);
        for (int i = 0; i < 120 && !LevelController::IsLevelLoaded(); ++i) Frame();
    } else if (!LevelController::IsLevelLoaded() || options.firstLevel > 0) {
        // The first frame may open the menu instead of a level: start the first level as its play
        // button would.
        GameController::LoadLevel(options.firstLevel);
    }
    // Half a second more, so tests begin some frames after the level was started.
    Step(0.5f);
}

ResultPagesHarness::~ResultPagesHarness() = default;

// Rounds to the nearest whole frame: 0.5 seconds runs 30 frames, while 0.005 seconds runs none.
void ResultPagesHarness::Step(float seconds) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

// The target needs a RectTransform under a canvas. The tap is sent by screen position, so the
// element must already be laid out where the player would press it, and the frame that follows
// lets the engine process it.
void ResultPagesHarness::Tap(Component* target) {
    auto* rt = target->gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rt->canvas()->drawingCanvas();
    engine.input.FeedTap(canvas->WorldToScreen(rt->WorldCenter()));
    Frame();
}

void ResultPagesHarness::TapBoard(Vec2 world) {
    engine.input.FeedTap(camera_->WorldToScreen(world));
    Frame();
}

void ResultPagesHarness::WaitForResultPage() {
    // The game controller hides the in-game page at a level end and opens the result page once it
    // has closed; the harness only lets the frames run.
    for (int i = 0;
         i < 120 && !UIController::IsDisplayed<UIComplete>() && !UIController::IsDisplayed<UIGameOver>(); ++i)
        Frame();
}

// No screw is moved: each remaining plank is reported as destroyed. Counting starts from those
// already reported, so with two planks and one gone a single call is made. The total is read
// beforehand, so the loop's bound stays fixed while the reports take effect.
bool ResultPagesHarness::CompleteLevel() {
    const int planks = LevelController::GetStageLoader()->AmountOfPlanks();
    for (int i = LevelController::DestroyedPlanksCounter(); i < planks; ++i)
        LevelController::UpdateDestroyedPlanks();
    WaitForResultPage();
    return UIController::IsDisplayed<UIComplete>();
}

// Runs at most 7200 frames, 120 seconds of game time, so a longer countdown would not run out
// here. The default of 10 seconds ends after about 600. A level that ends in completion gives
// false.
bool ResultPagesHarness::RunOutCountdown() {
    for (int i = 0; i < 60 * 120 && GameController::IsGameActive(); ++i) Frame();
    WaitForResultPage();
    return UIController::IsDisplayed<UIGameOver>();
}

int ResultPagesHarness::Coins() {
    return CurrencyStore::Get(CurrencyType::Coins);
}

// With no lives save present, the answer is false.
bool ResultPagesHarness::LifeLocked() {
    const LivesSave* save = LivesSystem::Save();
    return save && save->LifeLocked;
}

// Counts only calls addressed to the advert SDK's Java class, so the same method name on another
// class is left out.
int ResultPagesHarness::BridgeCalls(const char* method) const {
    return bridge->CountCalls(AndroidAdSDK::CLASS_NAME, method);
}

}  // namespace pinfall
