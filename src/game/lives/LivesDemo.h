#pragma once
// A stand-alone showcase of the lives displays for screenshots from the host: the displays are fed a
// fixed status every frame, whatever the lives service holds.
#include "engine/Object.h"

namespace pinfall {

enum class LivesDemoState {
    Full = 0,           // 5 lives, the full mark, no add button
    Pending = 1,        // 3 lives, 12:34 to the next one, add button
    Infinite = 2,       // infinity sign, 1 h 25 min left
    All = 3,            // the three indicators above one another
    AddLivesPanel = 4,  // the add-lives panel open over a pending indicator
    QuitPopUp = 5,      // the level quit confirmation
};

// Builds the showcase under parent (a UI object or canvas; null: a new root canvas) and returns its
// root. Creates a page controller for the add-lives panel when the scene has none. States outside
// the list show Full.
GameObject* BuildLivesDemo(GameObject* parent, int state);

}  // namespace pinfall
