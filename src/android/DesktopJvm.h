#pragma once
// The desktop host's JVM, started with JNI_CreateJavaVM for --bridge jvm and the bridge tests. A
// process can hold one JVM and cannot start another once it has ended, so it starts on first use and
// lives until the process ends.
//
// The jars are put on a class loader of their own rather than the class path: the game's classes are
// then invisible to FindClass, as on a phone, so any lookup that bypasses the application's loader
// fails here too. The JVM does not install its own handlers for Ctrl+C and the like (-Xrs): the host
// saves on those.
#include <string>
#include <vector>

#include "android/JniBridge.h"

namespace pinfall {

class DesktopJvm {
public:
    // Starts the JVM with these jars and extra JVM options, or returns the one already running (its
    // jars must be among those it started with). Null, with *error set, when it cannot start.
    static JavaRuntime* Start(const std::vector<std::string>& jars, const std::vector<std::string>& options,
                              std::string* error);
};

}  // namespace pinfall
