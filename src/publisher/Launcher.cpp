/*
 * Reads startScene only when Start runs, so it must be set before the first frame.
 */
#include "publisher/Launcher.h"

#include "engine/Engine.h"

namespace pinfall {

void Launcher::Start() {
    Engine::Get().scenes.LoadScene(startScene);
}

}  // namespace pinfall
