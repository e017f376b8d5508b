#pragma once
// Opens web addresses in the system browser through SDL's URL call (on Linux SDL starts xdg-open
// with the address as its one argument; no shell is involved). The desktop host installs it as the
// engine's UrlOpener.
#include "engine/Platform.h"

namespace pinfall {

class SdlUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace pinfall
