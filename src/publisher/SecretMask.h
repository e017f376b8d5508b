#pragma once
// Secrets in publisher parameters never reach the log: every line that shows parameter JSON goes
// through these helpers.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pinfall {

// What a secret value is replaced with.
inline constexpr std::string_view MASKED_SECRET = "***";

// True for keys that hold secrets ("appSecret", "appKey").
bool IsSecretKey(std::string_view key);

// The JSON as compact text with the value of every secret key, at any depth, replaced by
// MASKED_SECRET. Empty secrets stay empty, so a missing setting still shows in the log.
std::string MaskedDump(const nlohmann::ordered_json& json);

// The same for JSON text; text that is not JSON is not shown at all, only its length.
std::string MaskedText(std::string_view text);

}  // namespace pinfall
