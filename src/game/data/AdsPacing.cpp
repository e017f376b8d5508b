/*
 * Builds the interstitial pacing from a JSON text, starting from the AdsSettings defaults and
 * letting ReadWhole overwrite a field only when its key is present and its value valid. Unknown
 * keys are refused before a field is read, so a misspelt key cannot pass as a missing one.
 */
#include "game/data/AdsPacing.h"

#include <fmt/format.h>

#include "game/data/ContentLoader.h"

namespace pinfall {

namespace {

void ReadWhole(const nlohmann::json& root, const char* key, int low, int high, const std::string& fileName,
               int& field) {
    const auto it = root.find(key);
    if (it == root.end()) return;
    const std::string path = fmt::format("/{}", key);
    if (!it->is_number_integer()) throw ContentError(fileName, path, "expected a whole number");
    // Read as 64 bits so that a number past int, such as 3000000000, reaches the range check whole
    // instead of wrapping.
    const auto value = it->get<std::int64_t>();
    if (value < low || value > high)
        throw ContentError(fileName, path,
                           fmt::format("expected a whole number from {} to {}, got {}", low, high, value));
    field = static_cast<int>(value);
}

}  // namespace

AdsSettings ReadAdsPacing(std::string_view text, const std::string& fileName) {
    const nlohmann::json root = ParseContentJson(text, fileName);
    if (!root.is_object()) throw ContentError(fileName, "/", "expected an object");
    for (const auto& item : root.items())
        if (item.key() != "interstitialFirstLevel" && item.key() != "interstitialMinInterval")
            throw ContentError(fileName, "/" + item.key(), fmt::format("unknown field \"{}\"", item.key()));
    AdsSettings settings;
    ReadWhole(root, "interstitialFirstLevel", 1, MAX_PACING_LEVEL, fileName, settings.interstitialFirstLevel);
    // ReadWhole fills an int, so the float setting passes through one; whole seconds up to 86400
    // fit a float exactly.
    int interval = static_cast<int>(settings.interstitialMinInterval);
    ReadWhole(root, "interstitialMinInterval", 0, MAX_PACING_SECONDS, fileName, interval);
    settings.interstitialMinInterval = static_cast<float>(interval);
    return settings;
}

AdsSettings LoadAdsPacing(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / ADS_PACING_FILE;
    return ReadAdsPacing(ReadContentFile(file), file.string());
}

}  // namespace pinfall
