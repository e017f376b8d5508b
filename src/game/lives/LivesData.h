#pragma once
// The lives settings: how many lives regeneration refills to and how long one life takes to come
// back (seconds of wall-clock time). Read once at start-up by the lives module from content/lives.json.
#include <filesystem>
#include <string>
#include <string_view>

namespace pinfall {

struct LivesData {
    int maxLivesCount = 5;
    int oneLifeRestorationDuration = 1200;  // seconds

    int MaxLivesCount() const { return maxLivesCount; }
    int OneLifeRestorationDuration() const { return oneLifeRestorationDuration; }

    friend bool operator==(const LivesData&, const LivesData&) = default;
};

inline constexpr const char* LIVES_DATA_FILE = "lives.json";

// Loads `lives.json` from the content folder. A missing field keeps its default; a missing file, a
// syntax error, an unknown field, a wrong type or a count or duration below 1 throws ContentError
// naming the file and the JSON path.
LivesData LoadLivesData(const std::filesystem::path& contentDir);
// The same from text in memory; `fileName` is only used in error messages.
LivesData ReadLivesData(std::string_view text, const std::string& fileName);

}  // namespace pinfall
