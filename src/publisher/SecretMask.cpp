/*
 * Works on a copy of the JSON: the values of secret keys are overwritten in it and the result is
 * printed on one line, so the caller's data stays as it was. Text is parsed first and then takes
 * the same path.
 */
#include "publisher/SecretMask.h"

#include <array>

#include <fmt/format.h>

namespace pinfall {

namespace {

constexpr std::array<std::string_view, 2> kSecretKeys{"appSecret", "appKey"};

void MaskInPlace(nlohmann::ordered_json& json) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (IsSecretKey(it.key())) {
                const bool empty = it->is_string() && it->get_ref<const std::string&>().empty();
                // A secret holding a number, null, object or array is replaced whole, without
                // descending into it.
                if (!empty) *it = std::string(MASKED_SECRET);
            } else {
                MaskInPlace(*it);
            }
        }
    } else if (json.is_array()) {
        for (auto& item : json) MaskInPlace(item);
    }
}

}  // namespace

bool IsSecretKey(std::string_view key) {
    for (auto k : kSecretKeys)
        if (k == key) return true;
    return false;
}

std::string MaskedDump(const nlohmann::ordered_json& json) {
    nlohmann::ordered_json copy = json;
    MaskInPlace(copy);
    // With this handler invalid UTF-8 becomes a replacement character; the default one would
    // throw.
    return copy.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string MaskedText(std::string_view text) {
    auto json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return fmt::format("<{} bytes, not JSON>", text.size());
    return MaskedDump(json);
}

}  // namespace pinfall
