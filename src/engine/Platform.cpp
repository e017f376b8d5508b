/*
 * Hands http and https addresses to the current engine's opener; the scheme must stand at the very
 * start in lower case, and without an engine every address is refused.
 */
#include "engine/Platform.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

bool OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("OpenURL: refusing \"{}\" (only http and https addresses open)", url);
        return false;
    }
    Engine* engine = Engine::Current();
    if (!engine || !engine->urlOpener) {
        Log::Warning("OpenURL: this device has no browser to open \"{}\"", url);
        return false;
    }
    return engine->urlOpener->Open(url);
}

}  // namespace pinfall
