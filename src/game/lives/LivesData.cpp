/*
 * Reads the lives settings from a JSON content file. Both fields are optional and keep the
 * defaults of LivesData when absent; an unknown key, a wrong type or a number out of range throws
 * a ContentError that names the file and the field.
 */
#include "game/lives/LivesData.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"

namespace pinfall {

namespace {

using nlohmann::json;

// Reads one whole-number field of at least 1 when present.
void ReadPositiveInt(const json& root, const char* key, const std::string& fileName, int& field) {
    const auto it = root.find(key);
    if (it == root.end()) return;
    const std::string path = fmt::format("/{}", key);
    NoteContentPath(path);
    // 3.0 counts as a float and is refused, as are true and a quoted "3".
    if (!it->is_number_integer()) throw ContentError(fileName, path, "expected an integer");
    const auto value = it->get<std::int64_t>();
    // A number above the int64 range turns negative in get and so is refused here too.
    if (value < 1 || value > INT32_MAX) {
        throw ContentError(fileName, path,
                           fmt::format("expected a whole number from 1 to {}, got {}", INT32_MAX, value));
    }
    field = static_cast<int>(value);
}

}  // namespace

LivesData ReadLivesData(std::string_view text, const std::string& fileName) {
    const json root = ParseContentJson(text, fileName);
    if (!root.is_object()) throw ContentError(fileName, "/", "expected an object");
    // Checked before reading: a misspelt key would otherwise go unnoticed and leave the default in
    // force.
    for (const auto& item : root.items()) {
        if (item.key() != "maxLivesCount" && item.key() != "oneLifeRestorationDuration") {
            throw ContentError(fileName, "/" + item.key(), fmt::format("unknown field \"{}\"", item.key()));
        }
    }
    LivesData data;
    ReadPositiveInt(root, "maxLivesCount", fileName, data.maxLivesCount);
    ReadPositiveInt(root, "oneLifeRestorationDuration", fileName, data.oneLifeRestorationDuration);
    return data;
}

LivesData LoadLivesData(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / LIVES_DATA_FILE;
    return ReadLivesData(ReadContentFile(file), file.string());
}

}  // namespace pinfall
