#pragma once
// The stored record of one booster, kept by the save store under "powerUp_<type name>". An amount
// of -1 marks a record that was never set up: the manager gives it the booster's default amount.
// Reading brings an amount outside -1 .. MAX_BOOSTER_AMOUNT to the nearer bound, with a warning.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/data/PUPrice.h"

namespace pinfall {

inline constexpr const char* PU_SAVE_KEY_FORMAT = "powerUp_{0}";

// "powerUp_DestroyPlank", "powerUp_AddExtraHole", ...
std::string PUSaveKey(PUType type);

struct PUSave {
    int Amount = -1;
    // The unlock panel for this booster has been shown and closed.
    bool IsUnlocked = false;

    void Flush() {}

    friend bool operator==(const PUSave&, const PUSave&) = default;
};

// Field names as keys; a missing field takes its default, a field of the wrong type throws so the
// save store can set the record aside.
void to_json(nlohmann::json& json, const PUSave& save);
void from_json(const nlohmann::json& json, PUSave& save);

}  // namespace pinfall
