/*
 * Passes the address to SDL and turns its zero-on-success result into a bool, logging either
 * outcome.
 */
#include "render/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/Log.h"

namespace pinfall {

bool SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("OpenURL: the browser did not open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    // Zero means only that the request was launched, not that a page loaded.
    Log::Info("OpenURL: opened \"{}\"", url);
    return true;
}

}  // namespace pinfall
