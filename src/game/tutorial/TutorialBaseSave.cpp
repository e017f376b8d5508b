/*
 * Turns a tutorial id into its save key, and its record into JSON and back. TutorialSave goes from
 * id to name to key, then asks the save store for the record held under that key.
 */
#include "game/tutorial/TutorialBaseSave.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "framework/save/SaveStore.h"

namespace pinfall {

// These strings become part of the stored keys, so changing one leaves earlier progress behind
// under the old key.
const char* TutorialIDName(TutorialID id) {
    switch (id) {
        case TutorialID::FirstLevel:
            return "FirstLevel";
        case TutorialID::PURemovePlank:
            return "PURemovePlank";
        case TutorialID::PUExtraHole:
            return "PUExtraHole";
        case TutorialID::PURemoveScrew:
            return "PURemoveScrew";
        case TutorialID::PUTimer:
            return "PUTimer";
        case TutorialID::None:
            break;
    }
    return "None";
}

std::string TutorialSaveKey(TutorialID id) {
    // The pattern is parsed at run time; PUTimer gives "TUTORIAL:PUTimer".
    return fmt::format(fmt::runtime(TutorialBaseSave::SAVE_IDENTIFIER), TutorialIDName(id));
}

TutorialBaseSave& TutorialSave(TutorialID id) {
    return SaveStore::GetSaveObject<TutorialBaseSave>(TutorialSaveKey(id));
}

void to_json(nlohmann::json& json, const TutorialBaseSave& save) {
    json = nlohmann::json{
        {"isActive", save.isActive}, {"isFinished", save.isFinished}, {"progress", save.progress}};
}

void from_json(const nlohmann::json& json, TutorialBaseSave& save) {
    // A default-constructed record supplies the fallbacks, so they follow the struct's own
    // initialisers.
    const TutorialBaseSave defaults;
    save.isActive = ReadSaveField(json, "isActive", defaults.isActive);
    save.isFinished = ReadSaveField(json, "isFinished", defaults.isFinished);
    save.progress =
        ReadSaveField(json, "progress", defaults.progress, 0, TutorialBaseSave::MAX_TUTORIAL_PROGRESS);
}

}  // namespace pinfall
