/*
 * Starts the JVM, puts a JNI bridge over it and sets up the desktop store inside it to answer as
 * the device options say. The order matters: the bridge is built from the running JVM and its
 * class loader, and the store's install call goes through the bridge.
 */
#include "app/JvmDevice.h"

#include <chrono>

#include "android/DesktopJvm.h"
#include "android/JniBridge.h"
#include "app/DesktopAdPanel.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/AndroidChannelSDK.h"
#include "publisher/SimulatedAndroidBridge.h"

namespace pinfall {

std::string GameJarPath() {
    return PINFALL_ANDROID_JAR;
}

std::shared_ptr<JniBridge> StartJvmDevice(Engine& engine, const SimulatedDeviceOptions& device,
                                          const JvmDeviceSetup& setup) {
    // Applied before the JVM starts, so the engine's platform is set even when the start fails and
    // null is returned.
    device.ApplyTo(engine.platform);
    std::vector<std::string> jars = {GameJarPath()};
    jars.insert(jars.end(), setup.extraJars.begin(), setup.extraJars.end());
    std::string error;
    JavaRuntime* runtime = DesktopJvm::Start(jars, setup.jvmOptions, &error);
    if (!runtime) {
        Log::Error("host: the JVM did not start: {}", error);
        return nullptr;
    }
    // The store class is named beside the two SDK classes because install is called on it below.
    auto bridge =
        std::make_shared<JniBridge>(engine, runtime->vm, runtime->classLoader,
                                    std::vector<std::string>{AndroidChannelSDK::CLASS_NAME,
                                                             AndroidAdSDK::CLASS_NAME, DESKTOP_STORE_CLASS});
    using namespace std::chrono;
    const double now = duration<double>(system_clock::now().time_since_epoch()).count();
    // The same install time as the simulated side keeps, so interstitials are paced alike.
    const double installedAt =
        DeviceInstalledAt(engine.preferences, SimulatedAndroidBridge::INSTALLED_AT_KEY, now);
    bridge->CallStatic(DESKTOP_STORE_CLASS, "install", DesktopStoreOptionsJson(device, installedAt));
    // Where the store plays its adverts; it goes with the engine's objects.
    if (!GameObject::Find(DesktopAdPanel::OBJECT_NAME)) DesktopAdPanel::Create(device.videoSeconds);
    // An advert panel that already exists was kept above, so a second start does not add another.
    return bridge;
}

}  // namespace pinfall
