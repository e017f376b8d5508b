#pragma once
// Scenes that exercise the renderer before the game exists: "Demo" shows a board with holes,
// planks whose holes are masked, screws and text; "MaskStress" puts 30 masked planks on screen to
// time the masks.
#include "engine/Scene.h"

namespace pinfall {

inline constexpr const char* kDemoScene = "Demo";
inline constexpr const char* kMaskStressScene = "MaskStress";

void RegisterDemoScenes(SceneManager& scenes);

}  // namespace pinfall
