/*
 * Keeps the counts of hints shown and paid for within their bounds, and converts them to and from
 * JSON. Reading fills a fresh record, corrects or drops what is out of range with a note for each,
 * and replaces the caller's record at the end. Counting and reading share Trim, which relies on
 * each key being the plain decimal form of one level.
 */
#include "game/hints/HintSave.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "game/data/LevelSave.h"

namespace pinfall {

namespace {
// The level index a key of usedByLevel names, or -1 when it names none ("007", "-1", "x").
int KeyLevel(const std::string& key) {
    int level = -1;
    const char* end = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data(), end, level);
    // from_chars reads "007" as 7, so the number is written back and compared; "12x" stops short
    // of the end, and a number too big for int sets the error.
    if (error != std::errc{} || at != end || level < 0 || std::to_string(level) != key) return -1;
    return level;
}

// Drops the lowest levels past the cap: the hints counted for the levels played last are kept.
void Trim(std::map<std::string, int>& usedByLevel) {
    if (usedByLevel.size() <= MAX_HINT_LEVELS) return;
    std::vector<int> levels;
    levels.reserve(usedByLevel.size());
    for (const auto& [key, count] : usedByLevel) levels.push_back(KeyLevel(key));
    // Puts the highest levels first without a full sort. With levels 0 to 2000, index 2000 holds
    // level 0, and only that one is dropped.
    std::nth_element(levels.begin(), levels.begin() + MAX_HINT_LEVELS, levels.end(), std::greater<>());
    const int highestDropped = levels[MAX_HINT_LEVELS];  // levels are distinct: one key each
    std::erase_if(usedByLevel, [&](const auto& entry) { return KeyLevel(entry.first) <= highestDropped; });
}
}  // namespace

int HintSave::Used(int levelIndex) const {
    auto it = usedByLevel.find(std::to_string(levelIndex));
    return it == usedByLevel.end() ? 0 : it->second;
}

void HintSave::CountShown(int levelIndex) {
    int& used = usedByLevel[std::to_string(levelIndex)];
    used = SaturatingAdd(used, 1, 0, MAX_HINTS_PER_LEVEL);
    // Comes after the last use of the reference, since Trim may erase that very entry when its
    // level is the lowest.
    Trim(usedByLevel);
}

void HintSave::AddCredits(int credits) {
    paidCredits = SaturatingAdd(paidCredits, credits, 0, MAX_HINT_CREDITS);
}

void to_json(nlohmann::json& json, const HintSave& save) {
    json = {{"usedByLevel", save.usedByLevel}, {"paidCredits", save.paidCredits}};
}

void from_json(const nlohmann::json& json, HintSave& save) {
    // If a field throws, the caller's record is still untouched.
    HintSave read;
    if (json.contains("usedByLevel")) {
        const nlohmann::json& used = json.at("usedByLevel");
        if (!used.is_object()) used.get_to(read.usedByLevel);  // throws: not an object
        for (const auto& [key, count] : used.items()) {
            const int level = KeyLevel(key);
            if (level < 0 || level > MAX_SAVED_LEVEL_INDEX) {
                SaveFieldNotes().push_back(
                    fmt::format("field \"usedByLevel\" names \"{}\", not a level index; it is dropped", key));
                continue;
            }
            const int stored = ReadSaveField(used, key.c_str(), 0);
            // A stored 1200 becomes 999. A stored -3 becomes 0 and is then left out, as a missing
            // level already counts as 0.
            const int n = std::clamp(stored, 0, MAX_HINTS_PER_LEVEL);
            if (n != stored)
                SaveFieldNotes().push_back(
                    fmt::format("field \"usedByLevel\" holds {} for level {}, outside 0..{}; {} is used",
                                stored, key, MAX_HINTS_PER_LEVEL, n));
            if (n > 0) read.usedByLevel[key] = n;
        }
        if (read.usedByLevel.size() > MAX_HINT_LEVELS) {
            SaveFieldNotes().push_back(
                fmt::format("field \"usedByLevel\" holds {} levels; the last {} are kept",
                            read.usedByLevel.size(), MAX_HINT_LEVELS));
            Trim(read.usedByLevel);
        }
    }
    read.paidCredits = ReadSaveField(json, "paidCredits", 0, 0, MAX_HINT_CREDITS);
    save = std::move(read);
}

}  // namespace pinfall
