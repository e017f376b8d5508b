#include "game/lives/LivesSystemInitModule.h"

#include "engine/Log.h"
#include "game/lives/LivesSystem.h"

namespace pinfall {

void LivesSystemInitModule::CreateComponent(ModuleInitializer& initializer) {
    (void)initializer;
    if (!livesData) {
        Log::Error("LivesData is not assigned in Project Init Settings");
        return;
    }
    LivesSystem::Init(*livesData);
}

}  // namespace pinfall
