#pragma once

#include <vector>

#include "game/data/ContentTypes.h"
#include "game/data/HoleData.h"
#include "game/data/PlankLevelData.h"

namespace pinfall {

// One stage of a level: its base holes in build order (some start with a screw), its planks, and an
// optional countdown length in seconds that replaces the game-wide one.
struct StageData {
    std::vector<HoleData> holePositions;
    std::vector<PlankLevelData> planksData;
    OptionalFloat timerOverride;

    const std::vector<HoleData>& HolePositions() const { return holePositions; }
    // Mutable: the stage loader sorts the planks by layer in place.
    std::vector<PlankLevelData>& PlanksData() { return planksData; }
    const std::vector<PlankLevelData>& PlanksData() const { return planksData; }
    bool TimerOverrideEnabled() const { return timerOverride.enabled; }
    float TimerOverride() const { return timerOverride.enabled ? timerOverride.value : 0.0f; }

    friend bool operator==(const StageData&, const StageData&) = default;
};

}  // namespace pinfall
