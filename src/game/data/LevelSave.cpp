#include "game/data/LevelSave.h"

#include <nlohmann/json.hpp>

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
    save.MaxReachedLevelIndex = json.value("MaxReachedLevelIndex", defaults.MaxReachedLevelIndex);
    save.RealLevelIndex = json.value("RealLevelIndex", defaults.RealLevelIndex);
    save.DisplayLevelIndex = json.value("DisplayLevelIndex", defaults.DisplayLevelIndex);
    save.IsPlayingRandomLevel = json.value("IsPlayingRandomLevel", defaults.IsPlayingRandomLevel);
    save.LastPlayerLevelIndex = json.value("LastPlayerLevelIndex", defaults.LastPlayerLevelIndex);
}

}  // namespace pinfall
