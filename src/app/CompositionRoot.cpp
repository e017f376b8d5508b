/*
 * Puts together the GameBoot that the host runs. Demo scenes are registered first, then the device
 * options are parsed and the Android side is started from them, then the config, content and
 * publisher settings are gathered and passed to the showcase scenes, the game modules and the game
 * scenes. A failure on the way logs or returns early with firstScene still empty, and the host
 * takes that as a failed start. The save callbacks are filled in at the very end, so a failed boot
 * carries none.
 */
#include "app/CompositionRoot.h"

#include <filesystem>

#include "android/JniBridge.h"
#include "app/DemoScene.h"
#include "app/HostOptions.h"
#include "app/JvmDevice.h"
#include "app/ShowcaseGame.h"
#include "app/ShowcaseScenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/save/SaveStore.h"
#include "game/GameScene.h"
#include "game/data/ContentError.h"
#include "game/skins/PlanksSkinData.h"
#include "publisher/PublisherConfig.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall {

GameBoot ComposeGame(Engine& engine, const BootContext& context) {
    GameBoot boot;
    RegisterDemoScenes(engine.scenes);
    HostOptions defaults;
    const HostOptions& o = context.options ? *context.options : defaults;

    // The phone the host stands in for: its package, platform and Android side.
    SimulatedDeviceOptions device;
    // An empty string from SetSimulatedDeviceOption means the value was accepted; the first
    // rejected one ends the boot before a bridge exists.
    for (auto [name, value] : {std::pair<const char*, const std::string*>{"package", &o.package},
                               {"platform", &o.platform},
                               {"login", &o.login},
                               {"ads", &o.ads}}) {
        std::string error = SetSimulatedDeviceOption(device, name, *value);
        if (!error.empty()) {
            Log::Error("host: {}", error);
            return boot;
        }
    }
    if (o.bridge == "jvm") {
        // The Java side keeps the wall clock, which a headless run outpaces many times over: there
        // the login answers at once rather than after seconds that would be minutes of game time.
        if (context.headless) device.loginDelaySeconds = 0;
        boot.keepAlive = StartJvmDevice(engine, device);
        if (!boot.keepAlive) return boot;
    } else {
        boot.keepAlive = std::make_shared<SimulatedAndroidBridge>(engine, device);
    }

    GameConfig config;
    config.contentDir = context.contentDir;
    // Without a data folder, saveFile keeps the config's own default.
    if (!context.dataDir.empty())
        config.saveFile = (std::filesystem::path(context.dataDir) / "save.json").string();
    config.forceInfiniteLevels = o.infiniteLevels;
    config.language.deviceLocale = context.deviceLocale;
    config.language.forced = ParseLanguageCode(o.lang);
    config.boardSkin = o.skin;
    try {
        GameContent content = context.content ? context.content() : LoadGameContent(config.contentDir);
        // The skin is checked while content is still whole, since it is moved into
        // RegisterGameScenes below, and before any showcase scene or module is set up.
        if (!o.skin.empty() && !content.skins->GetSkin(o.skin)) {
            Log::Error("host: --skin: no board skin \"{}\" in {}", o.skin,
                       (config.contentDir / "skins/board_skins.json").string());
            return boot;
        }
        PublisherConfig publisher = LoadPublisherConfig(config.contentDir);
        config.webAddresses = publisher.webAddresses;
        RegisterShowcaseScenes(engine.scenes, publisher);
        RegisterShowcaseGameScenes(engine.scenes, publisher);
        CreateGameModules(config);
        RegisterGameScenes(engine.scenes, config, std::move(content), publisher);
    } catch (const std::exception& e) {
        // The game never starts on half-loaded content.
        Log::Error("content: {}", e.what());
        return boot;
    }
    boot.firstScene = "Init";
    boot.saveOnQuit = [] {
        // The store is looked up when the callback runs, not captured now, so a quit without a
        // store does nothing.
        if (auto* s = SaveStore::Instance()) s->OnApplicationQuit();
    };
    boot.saveOnFocusLost = [] {
        if (auto* s = SaveStore::Instance()) s->OnApplicationFocus(false);
    };
    return boot;
}

}  // namespace pinfall
