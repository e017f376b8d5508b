#pragma once

#include <nlohmann/json_fwd.hpp>

namespace pinfall {

// The player's level progress, kept by the save store under LEVEL_SAVE_KEY. Level indices are 0-based;
// "display" indices are what the player sees minus one and keep counting past the last authored level,
// "real" indices are database indices.
struct LevelSave {
    int MaxReachedLevelIndex = 0;
    int RealLevelIndex = 0;
    int DisplayLevelIndex = 0;
    bool IsPlayingRandomLevel = false;
    int LastPlayerLevelIndex = -1;

    // Called by the save store before writing; the record has nothing to prepare.
    void Flush() {}

    friend bool operator==(const LevelSave&, const LevelSave&) = default;
};

inline constexpr const char* LEVEL_SAVE_KEY = "level";
// The largest level index a save may hold: far past any player's progress, far below an int's end,
// so "index + 1" never overflows.
inline constexpr int MAX_SAVED_LEVEL_INDEX = 9'999'999;

// Field names as keys. Reading takes the default for a missing field, brings an index outside
// -1 (0 for the reached and displayed ones) .. MAX_SAVED_LEVEL_INDEX to the nearer bound with a
// warning, and throws nlohmann::json::exception for a field of the wrong type, so the save store can
// set a broken record aside.
void to_json(nlohmann::json& json, const LevelSave& save);
void from_json(const nlohmann::json& json, LevelSave& save);

}  // namespace pinfall
