#pragma once
// The saved state of one tutorial, kept by the save store under "TUTORIAL:<id name>"
// (TUTORIAL:FirstLevel, TUTORIAL:PURemovePlank, …). Only isFinished is ever written by the game's
// tutorials; a finished tutorial never starts again.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/tutorial/TutorialID.h"

namespace pinfall {

struct TutorialBaseSave {
    static constexpr const char* SAVE_IDENTIFIER = "TUTORIAL:{0}";

    bool isActive = false;
    bool isFinished = false;
    int progress = 0;  // read into 0 .. MAX_TUTORIAL_PROGRESS
    static constexpr int MAX_TUTORIAL_PROGRESS = 1000;

    void Flush() {}
    friend bool operator==(const TutorialBaseSave&, const TutorialBaseSave&) = default;
};

// "TUTORIAL:FirstLevel" for FirstLevel.
std::string TutorialSaveKey(TutorialID id);
// The record of a tutorial, created with its defaults when none is stored.
TutorialBaseSave& TutorialSave(TutorialID id);

void to_json(nlohmann::json& json, const TutorialBaseSave& save);
void from_json(const nlohmann::json& json, TutorialBaseSave& save);

}  // namespace pinfall
