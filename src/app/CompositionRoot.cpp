#include "app/CompositionRoot.h"

#include "app/DemoScene.h"
#include "engine/Engine.h"

namespace pinfall {

GameBoot ComposeGame(Engine& engine, const BootContext& context) {
    (void)context;
    // Until the game layers arrive the host boots the renderer's demo scenes.
    RegisterDemoScenes(engine.scenes);
    GameBoot boot;
    boot.firstScene = kDemoScene;
    return boot;
}

}  // namespace pinfall
