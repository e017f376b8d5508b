/*
 * Looks up how many hints a level has had and converts the record to and from JSON.
 */
#include "game/hints/HintSave.h"

#include <nlohmann/json.hpp>

namespace pinfall {

int HintSave::Used(int levelIndex) const {
    auto it = usedByLevel.find(std::to_string(levelIndex));
    return it == usedByLevel.end() ? 0 : it->second;
}

void to_json(nlohmann::json& json, const HintSave& save) {
    json = {{"usedByLevel", save.usedByLevel}, {"paidCredits", save.paidCredits}};
}

void from_json(const nlohmann::json& json, HintSave& save) {
    // Read apart first, so that a get_to that throws on a wrong type leaves save untouched.
    HintSave read;
    if (json.contains("usedByLevel")) json.at("usedByLevel").get_to(read.usedByLevel);
    if (json.contains("paidCredits")) json.at("paidCredits").get_to(read.paidCredits);
    save = std::move(read);
}

}  // namespace pinfall
