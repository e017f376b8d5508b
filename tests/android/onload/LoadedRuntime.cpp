// Built with the game's JNI_OnLoad into a library of its own, which a Java class of the app loads
// as a phone loads the game's: the test reads what JNI_OnLoad kept through this function.
#include "android/JniBridge.h"

extern "C" __attribute__((visibility("default"))) pinfall::JavaRuntime* PinfallLoadedRuntime() {
    return &pinfall::CurrentJavaRuntime();
}
