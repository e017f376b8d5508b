#pragma once

#include "game/data/LevelDatabase.h"
#include "game/data/LevelSave.h"

namespace pinfall {

// The level controller's progress rules as plain functions over the save record.

// Resolves displayed level `displayIndex` to a database index and records it in `save`. Replaying the
// random level that stands behind the current displayed index gives the same level again.
int ResolveLevelIndex(LevelSave& save, const LevelDatabase& database, int displayIndex,
                      const RandomRange& random);

// Moves the progress on after the last stage of the current level is cleared. Returns true when the level
// was completed for the first time (the furthest reached level went up), which earns first-time rewards.
bool CompleteLevel(LevelSave& save);

// Bounds MaxReachedLevelIndex to 0 .. amountOfLevels - 1.
void ClampMaxReachedLevel(LevelSave& save, int amountOfLevels);

}  // namespace pinfall
