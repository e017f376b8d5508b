#pragma once
// The stored record of the hints, kept by the save store under "hints": how many hints were shown
// on each level (by displayed level index, as text keys), and the paid hints not shown yet (bought
// with coins or a video, waiting for a board the solver can answer).
//
// Ranges (reading brings a value outside to the nearer bound, with a warning; the counting stops
// at them): paid hints 0 .. MAX_HINT_CREDITS, hints per level 0 .. MAX_HINTS_PER_LEVEL, and at most
// MAX_HINT_LEVELS levels counted (the highest level indices are kept). A key that is not a level
// index ("007", "-1") is dropped.
#include <cstddef>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pinfall {

inline constexpr const char* HINT_SAVE_KEY = "hints";
inline constexpr int MAX_HINT_CREDITS = 999;
inline constexpr int MAX_HINTS_PER_LEVEL = 999;
inline constexpr std::size_t MAX_HINT_LEVELS = 2000;

struct HintSave {
    std::map<std::string, int> usedByLevel;
    int paidCredits = 0;

    int Used(int levelIndex) const;
    // One more hint shown on that level.
    void CountShown(int levelIndex);
    // Paid hints added (or, with a negative number, taken).
    void AddCredits(int credits);
    void Flush() {}

    friend bool operator==(const HintSave&, const HintSave&) = default;
};

// A missing field takes its default; a field of the wrong type throws so the save store can set the
// record aside.
void to_json(nlohmann::json& json, const HintSave& save);
void from_json(const nlohmann::json& json, HintSave& save);

}  // namespace pinfall
