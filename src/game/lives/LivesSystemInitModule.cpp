#include "game/lives/LivesSystemInitModule.h"

#include "engine/Log.h"
#include "game/lives/LivesSystem.h"

namespace pinfall {

void LivesSystemInitModule::CreateComponent(ModuleInitializer& initializer) {
    (void)initializer;
    // The lives state outlives the game scene; a wipe of all local data unloads it, so the next
    // boot reads the lives anew.
    ModuleInitializer::RegisterStaticReset([] { LivesSystem::UnloadStatic(); });
    if (!livesData) {
        Log::Error("LivesData is not assigned in Project Init Settings");
        return;
    }
    LivesSystem::Init(*livesData);
}

}  // namespace pinfall
