/*
 * Starts the game in an engine without a window and drives it by frames and taps. The constructor
 * settles the data folder and creates the simulated phone; Boot then prepares the save and
 * preferences, creates the modules, registers the scenes and loads the first one. WaitForGame ends
 * the boot by stepping frames until a page a player can use is shown, and a test can call it again
 * after a scene change.
 */
#include "support/game/GameBootHarness.h"

#include <unistd.h>

#include <fstream>

#include "framework/pages/UIController.h"
#include "framework/text/Localization.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIInput.h"
#include "game/GameScene.h"
#include "game/data/ContentLoader.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIMainMenu.h"
#include "publisher/PublisherConfig.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall {

GameBootHarness::GameBootHarness(GameBootOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) {
        // mkdtemp fills in the six X's in place and creates the folder, so the pattern has to be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "pinfall-boot-XXXXXX").string();
        dataDir = ::mkdtemp(pattern.data());
        ownsDataDir_ = true;
    } else {
        dataDir = options_.dataDir;
        // The folder may already hold the save of an earlier harness; create_directories leaves an
        // existing folder as it is.
        std::filesystem::create_directories(dataDir);
    }
    SimulatedDeviceOptions device;
    device.package = options_.package;
    device.ads = SimulatedAds::Watch;
    bridge = std::make_unique<SimulatedAndroidBridge>(engine, device);
    engine.urlOpener = &urlOpener;
    engine.screenWidth = 540;
    engine.screenHeight = 960;
}

GameBootHarness::~GameBootHarness() {
    if (ownsDataDir_) {
        // With an error code given, a failed removal is ignored and does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

bool GameBootHarness::Boot() {
    // An existing save is kept, so a second boot on the same folder continues from it. The stream
    // is a temporary, closed at the end of the statement, so the text is on file before the game
    // reads it.
    if (options_.returningPlayer && !std::filesystem::exists(savePath()))
        std::ofstream(savePath())
            << R"({"format": 1, "records": {"TUTORIAL:FirstLevel": {"isFinished": true}}})";
    engine.preferences = Preferences(preferencesPath().string());
    GameConfig config;
    config.contentDir = DefaultContentDir();
    config.saveFile = savePath().string();
    config.language.forced = ParseLanguageCode(options_.lang);
    PublisherConfig publisher = LoadPublisherConfig(config.contentDir);
    config.webAddresses = publisher.webAddresses;
    CreateGameModules(config);
    RegisterGameScenes(engine.scenes, config,
                       options_.content ? *options_.content : LoadGameContent(config.contentDir), publisher);
    engine.LoadSceneNow("Init");
    return WaitForGame();
}

bool GameBootHarness::WaitForGame(float maxSeconds) {
    // The default of ten seconds allows 600 frames. The check follows each frame, so even a page
    // already shown costs one frame.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        Frame();
        if (ActiveScene() == "Game" &&
            (UIController::IsDisplayed<UIMainMenu>() || UIController::IsDisplayed<UIGame>()))
            return true;
    }
    return false;
}

void GameBootHarness::Step(float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

// The target's object needs a RectTransform on a canvas. Only the screen point of its centre is
// fed to the input, not the target itself.
void GameBootHarness::Tap(Component* target) {
    auto* rt = target->gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rt->canvas()->drawingCanvas();
    engine.input.FeedTap(canvas->WorldToScreen(rt->WorldCenter()));
    Frame();
}

bool GameBootHarness::Tap(const std::string& objectName) {
    RectTransform* rt = UIInput::FindShown(objectName);
    // The result tells whether an element was found and tapped, not whether it reacted.
    if (!rt) return false;
    Tap(rt);
    return true;
}

std::string GameBootHarness::ActiveScene() const {
    const Scene* scene = engine.scenes.active();
    return scene ? scene->name() : "";
}

}  // namespace pinfall
