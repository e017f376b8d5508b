/*
 * Passes its own destruction on to LivesSystem, saying which host went.
 */
#include "game/lives/LivesSystemHost.h"

#include "game/lives/LivesSystem.h"

namespace pinfall {

void LivesSystemHost::OnDestroy() {
    LivesSystem::HostDestroyed(this);
}

}  // namespace pinfall
