/*
 * Prepares an engine for tests that build pages without loading a game scene. The simulated phone
 * and the advert SDK come first, then the services, the lives and the camera. The caller receives
 * the phone and must keep it for as long as the test uses adverts.
 */
#include "support/game/PageServices.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "game/lives/LivesSystem.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall {

std::unique_ptr<SimulatedAndroidBridge> BootPageServices(Engine& engine, SimulatedAds ads) {
    engine.screenWidth = 540;
    engine.screenHeight = 960;
    SimulatedDeviceOptions device;
    device.package = "com.nuvix.ovrel.mi";
    device.ads = ads;
    // Created before the SDKs, so that Init already has a phone to answer it.
    auto bridge = std::make_unique<SimulatedAndroidBridge>(engine, device);
    PublisherConfig config;
    config.xiaoMiAdParams.rewardPosId = "mi-reward";
    config.xiaoMiAdParams.interstialPosId = "mi-inter";
    config.xiaoMiAdParams.mediaId = "mi-media";
    config.xiaoMiAdParams.mediaName = "mi-name";
    EnsurePublisherSDKs(config);
    AdSDK::Instance()->Init();  // as the boot scene does after the login

    GameObject* modules = GameObject::Create("Modules");
    modules->AddComponent<SaveStore>(SaveStoreSettings{});
    modules->AddComponent<AudioService>();
    modules->AddComponent<CurrencyStore>();
    // The clock gives the same noon on every call, so no lives time passes however many frames
    // run. It is set before Init, so the lives start from it too.
    LivesSystem::SetClock([] { return LocalDateTime::FromDate(2024, 3, 10, 12); });
    LivesSystem::Init(LivesData{});

    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 8;
    return bridge;
}

}  // namespace pinfall
