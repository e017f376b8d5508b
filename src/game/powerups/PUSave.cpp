/*
 * Builds the store key of a booster's record and converts the record to JSON and back.
 */
#include "game/powerups/PUSave.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"

namespace pinfall {

std::string PUSaveKey(PUType type) {
    return fmt::format(fmt::runtime(PU_SAVE_KEY_FORMAT), PUTypeName(type));
}

void to_json(nlohmann::json& json, const PUSave& save) {
    json = nlohmann::json{{"Amount", save.Amount}, {"IsUnlocked", save.IsUnlocked}};
}

void from_json(const nlohmann::json& json, PUSave& save) {
    // A fresh record supplies the fallbacks: Amount -1 and IsUnlocked false.
    const PUSave defaults;
    save.Amount = ReadSaveField(json, "Amount", defaults.Amount, -1, MAX_BOOSTER_AMOUNT);
    save.IsUnlocked = ReadSaveField(json, "IsUnlocked", defaults.IsUnlocked);
}

}  // namespace pinfall
