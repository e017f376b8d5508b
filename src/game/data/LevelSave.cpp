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
    save.MaxReachedLevelIndex = ReadSaveField(json, "MaxReachedLevelIndex", defaults.MaxReachedLevelIndex);
    save.RealLevelIndex = ReadSaveField(json, "RealLevelIndex", defaults.RealLevelIndex);
    save.DisplayLevelIndex = ReadSaveField(json, "DisplayLevelIndex", defaults.DisplayLevelIndex);
    save.IsPlayingRandomLevel = ReadSaveField(json, "IsPlayingRandomLevel", defaults.IsPlayingRandomLevel);
    save.LastPlayerLevelIndex = ReadSaveField(json, "LastPlayerLevelIndex", defaults.LastPlayerLevelIndex);
}

}  // namespace pinfall
