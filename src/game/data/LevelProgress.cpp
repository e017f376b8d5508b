/*
 * Keeps the save record in step with play: ResolveLevelIndex stores which database level stands
 * behind a displayed number, and CompleteLevel ends that pairing and advances.
 */
#include "game/data/LevelProgress.h"

#include <algorithm>

namespace pinfall {

int ResolveLevelIndex(LevelSave& save, const LevelDatabase& database, int displayIndex,
                      const RandomRange& random) {
    int realIndex = -1;
    // A stored index that no longer names a level (the database shrank in an update) gets a fresh draw
    // instead of loading nothing.
    const bool storedIsValid = save.RealLevelIndex >= 0 && save.RealLevelIndex < database.AmountOfLevels();
    if (save.IsPlayingRandomLevel && displayIndex == save.DisplayLevelIndex && save.RealLevelIndex != -1 &&
        storedIsValid) {
        realIndex = save.RealLevelIndex;
    } else {
        realIndex = database.GetRandomLevelIndex(displayIndex, save.LastPlayerLevelIndex, false, random);
        save.LastPlayerLevelIndex = realIndex;
        save.RealLevelIndex = realIndex;
        // Set when the number did not map to itself; it lets the next call reuse the stored index
        // until CompleteLevel clears it.
        if (realIndex != displayIndex) save.IsPlayingRandomLevel = true;
    }
    save.DisplayLevelIndex = displayIndex;
    return realIndex;
}

bool CompleteLevel(LevelSave& save) {
    save.IsPlayingRandomLevel = false;
    save.DisplayLevelIndex += 1;
    // Going from 4 to 5 with a maximum of 4 returns true; from 2 to 3 with a maximum of 5, false.
    if (save.MaxReachedLevelIndex < save.DisplayLevelIndex) {
        save.MaxReachedLevelIndex = save.DisplayLevelIndex;
        return true;
    }
    return false;
}

void ClampMaxReachedLevel(LevelSave& save, int amountOfLevels) {
    // std::clamp needs low <= high, so zero levels give the range 0..0.
    save.MaxReachedLevelIndex = std::clamp(save.MaxReachedLevelIndex, 0, std::max(0, amountOfLevels - 1));
}

}  // namespace pinfall
