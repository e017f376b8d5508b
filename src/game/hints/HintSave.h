#pragma once
// The stored record of the hints, kept by the save store under "hints": how many hints were shown
// on each level (by displayed level index, as text keys), and the paid hints not shown yet (bought
// with coins or a video, waiting for a board the solver can answer).
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pinfall {

inline constexpr const char* HINT_SAVE_KEY = "hints";

struct HintSave {
    std::map<std::string, int> usedByLevel;
    int paidCredits = 0;

    int Used(int levelIndex) const;
    void Flush() {}

    friend bool operator==(const HintSave&, const HintSave&) = default;
};

// A missing field takes its default; a field of the wrong type throws so the save store can set the
// record aside.
void to_json(nlohmann::json& json, const HintSave& save);
void from_json(const nlohmann::json& json, HintSave& save);

}  // namespace pinfall
