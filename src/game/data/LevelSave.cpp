/*
 * Converts the level progress record to and from a JSON object through the two functions
 * nlohmann::json finds by argument-dependent lookup. Both sides spell the keys out, so a key
 * changed in only one of them would make reading fall back to the default.
 */
#include "game/data/LevelSave.h"

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"

namespace pinfall {

void to_json(nlohmann::json& json, const LevelSave& save) {
    json = nlohmann::json{
        {"MaxReachedLevelIndex", save.MaxReachedLevelIndex},
        {"RealLevelIndex", save.RealLevelIndex},
        {"DisplayLevelIndex", save.DisplayLevelIndex},
        {"IsPlayingRandomLevel", save.IsPlayingRandomLevel},
        {"LastPlayerLevelIndex", save.LastPlayerLevelIndex},
    };
}

void from_json(const nlohmann::json& json, LevelSave& save) {
    const LevelSave defaults;
    constexpr int top = MAX_SAVED_LEVEL_INDEX;
    save.MaxReachedLevelIndex =
        ReadSaveField(json, "MaxReachedLevelIndex", defaults.MaxReachedLevelIndex, 0, top);
    // The lower bound is -1 because ResolveLevelIndex stores that for an empty database; 0 would
    // turn it into a real level.
    save.RealLevelIndex = ReadSaveField(json, "RealLevelIndex", defaults.RealLevelIndex, -1, top);
    save.DisplayLevelIndex = ReadSaveField(json, "DisplayLevelIndex", defaults.DisplayLevelIndex, 0, top);
    save.IsPlayingRandomLevel = ReadSaveField(json, "IsPlayingRandomLevel", defaults.IsPlayingRandomLevel);
    save.LastPlayerLevelIndex =
        ReadSaveField(json, "LastPlayerLevelIndex", defaults.LastPlayerLevelIndex, -1, top);
}

}  // namespace pinfall
