#pragma once
// The phone's Android side run for real (--bridge jvm): the game's Java classes in a JVM of the host
// process, the JNI bridge the phone uses over them, and the desktop store SDKs behind the Java bridge
// classes, set up to answer as the simulated device's options say. Everything the game sends the
// Android side then crosses into Java, and every answer comes back from a Java thread.
#include <memory>
#include <string>
#include <vector>

#include "publisher/SimulatedDeviceOptions.h"

namespace pinfall {

class Engine;
class JniBridge;

struct JvmDeviceSetup {
    // Jars besides the game's own and JVM options, for the first start in the process only (tests).
    std::vector<std::string> extraJars;
    std::vector<std::string> jvmOptions;
};

// The bridge, installed as the engine's; null (logged) when the JVM cannot start. Sets the engine's
// platform from the options, as the simulated side does. Keep it alive while the engine runs.
std::shared_ptr<JniBridge> StartJvmDevice(Engine& engine, const SimulatedDeviceOptions& device,
                                          const JvmDeviceSetup& setup = {});

// The jar of the game's Java classes in this build.
std::string GameJarPath();

inline constexpr const char* DESKTOP_STORE_CLASS = "com.nuvix.ovrel.desktop.DesktopStore";

}  // namespace pinfall
