#pragma once

#include <string>

namespace pinfall {

// Markers of the level-authoring scene. They play no part in the game; levels are now authored by
// tools/levelgen, so these only keep the authoring vocabulary in one place.

// A hole in an authoring scene, and the name of the screw object shown in it.
struct SavableHole {
    bool hasScrew = false;
    std::string screwRef;

    bool HasScrew() const { return hasScrew; }
    void HasScrew(bool value) { hasScrew = value; }
    // Refreshes the screw shown in the hole; nothing to do outside the authoring scene.
    void UpdateScrew() {}
};

// A plank in an authoring scene.
struct SavablePlank {};

struct EditorSceneController {
    // Preference key of the authoring camera's width.
    static constexpr const char* PREFS_WIDTH_KEY = "EditorCameraOverrideWidth";
};

}  // namespace pinfall
