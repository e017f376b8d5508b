/*
 * Guards a static Android call with two checks, each of which logs className and method and
 * returns false before anything is sent.
 */
#include "publisher/BridgeCall.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

bool CallBridge(const std::string& className, const std::string& method,
                const std::optional<std::string>& argument) {
    // The engine itself may be absent as well as its bridge; both cases end in the same error.
    Engine* engine = Engine::Current();
    JavaBridge* bridge = engine ? engine->bridge : nullptr;
    if (!bridge) {
        Log::Error("Bridge call {}.{} not made: there is no Android bridge", className, method);
        return false;
    }
    if (!bridge->CreateClass(className)) {
        Log::Error("Bridge call {}.{} not made: the class is missing on the Android side", className, method);
        return false;
    }
    // True means only that the call was handed over; what the Android method did with it is not
    // known here.
    bridge->CallStatic(className, method, argument);
    return true;
}

}  // namespace pinfall
