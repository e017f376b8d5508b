/*
 * Lets a test drive the publisher layer step by step and then look at what reached the Android
 * side. A test builds a world from Device and TestConfig, starts it with CreateSDKs or by loading
 * a boot scene on the engine, and advances it with Run or Frames. Calls and Arg read back what the
 * bridge recorded, and gameLoads tells how often the boot reached the game. Engine time moves only
 * when a test steps it, so a delayed answer needs enough frames before it is checked.
 */
#pragma once
// A booted publisher layer for tests: an engine, the simulated Android side with the given device
// options, the publisher scenes, a dummy "Game" scene and distinctive parameter values.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/AndroidChannelSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/ShippedTexts.h"

namespace pinfall::testing {

// Each value names its channel and field, so a parameter taken from the wrong record shows up in a
// recorded argument.
inline PublisherConfig TestConfig() {
    PublisherConfig c;
    c.oppoParams.appSecret = "oppo-SECRET-1";
    c.honorParams = {"honor-app", "honor-cp"};
    c.huaweiAdParams = {"hw-reward", "hw-inter"};
    c.xiaoMiAdParams.rewardPosId = "mi-reward";
    c.xiaoMiAdParams.interstialPosId = "mi-inter";
    c.xiaoMiAdParams.mediaId = "mi-media";
    c.xiaoMiAdParams.mediaName = "mi-name";
    c.oppoAdParams.rewardPosId = "oppo-reward";
    c.oppoAdParams.interstialPosId = "oppo-inter";
    c.oppoAdParams.mediaId = "oppo-media";
    c.vivoAdParams.rewardPosId = "vivo-reward";
    c.vivoAdParams.interstialPosId = "vivo-inter";
    c.vivoAdParams.mediaId = "vivo-media";
    c.honorAdParams.rewardPosId = "honor-reward";
    c.honorAdParams.interstialPosId = "honor-inter";
    c.honorAdParams.appId = "honor-ad-app";
    c.honorAdParams.appKey = "honor-KEY-2";
    return c;
}

inline SimulatedDeviceOptions Device(std::string package, SimulatedAds ads = SimulatedAds::Watch,
                                     SimulatedLogin login = SimulatedLogin::Ok) {
    SimulatedDeviceOptions o;
    o.package = std::move(package);
    o.ads = ads;
    o.login = login;
    return o;
}

// The "Game" scene's loader captures `this`, so a world has to stay where it was built and must
// not be copied or moved.
class PublisherWorld {
public:
    // `device` is what the phone keeps between runs (its preferences).
    explicit PublisherWorld(SimulatedDeviceOptions options = {}, PublisherConfig config = TestConfig(),
                            Preferences device = {})
        : bridge(Keep(engine, std::move(device)), std::move(options)) {
        // Has to come before `config` is moved into config_ below, or the scenes would be
        // registered with emptied parameters.
        RegisterPublisherScenes(engine.scenes, config);
        engine.scenes.Register("Game", [this](Scene&) {
            ++gameLoads;
            GameObject::Create("GameRoot");
        });
        config_ = std::move(config);
        // The texts live as long as the run, as the game's modules do.
        GameObject* texts = GameObject::Create("Texts");
        texts->DontDestroyOnLoad();
        InstallShippedTexts(texts, Language::ZhHans);
    }

    // Runs inside the bridge's initialiser, so the stored preferences are in the engine before the
    // bridge's constructor receives it. Setting them in the constructor body would be too late for
    // that.
    static Engine& Keep(Engine& e, Preferences device) {
        e.preferences = std::move(device);
        return e;
    }

    // The SDK objects alone, without the boot scene.
    void CreateSDKs() { EnsurePublisherSDKs(config_); }

    // Steps until `seconds` is reached, so 5.5 s at the default step is about 330 frames. `dt`
    // must be above zero or the loop would not end.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) engine.Frame(dt);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    std::string ActiveScene() const { return engine.scenes.active() ? engine.scenes.active()->name() : ""; }

    int Calls(const std::string& cls, const std::string& method) const {
        return bridge.CountCalls(cls, method);
    }
    std::optional<std::string> Arg(const std::string& cls, const std::string& method) const {
        return bridge.LastArgument(cls, method);
    }

    // Declared before the bridge because members are built in this order and the bridge is
    // constructed from the engine.
    Engine engine;
    SimulatedAndroidBridge bridge;
    int gameLoads = 0;

private:
    PublisherConfig config_;
};

inline const char* const CHANNEL = AndroidChannelSDK::CLASS_NAME;
inline const char* const ADS = AndroidAdSDK::CLASS_NAME;

}  // namespace pinfall::testing
