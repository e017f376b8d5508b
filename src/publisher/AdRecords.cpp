/*
 * Writes the ad bridge's records as JSON objects and reads two of them back from text. Both
 * readers share one strict parse, then check the required field's type before converting it, so
 * malformed text gives an empty optional, not an exception. An unusable optional field doesn't
 * fail the read.
 */
#include "publisher/AdRecords.h"

#include <set>

namespace pinfall {

namespace {

// A JSON object, or none when the text is not one or names a key twice at its top level (the
// parser would keep the last, so {"isEnded":false,"isEnded":true} would read as watched).
std::optional<nlohmann::json> ParseObject(std::string_view text) {
    bool duplicate = false;
    std::set<std::string> keys;
    auto noteKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        // Depth 1 means the outer object's own keys: {"a":1,"a":2} is refused, {"b":{"a":1,"a":2}}
        // passes.
        if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
            !keys.insert(parsed.get<std::string>()).second)
            duplicate = true;
        // Returning false would drop the element from the result.
        return true;
    };
    auto j = nlohmann::json::parse(text.begin(), text.end(), noteKeys, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value.
    if (duplicate || j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::optional<long long> ReadRequestId(const nlohmann::json& j) {
    auto id = j.find("requestId");
    // 7 is accepted; 7.0 and "7" count as no id.
    if (id == j.end() || !id->is_number_integer()) return std::nullopt;
    return id->get<long long>();
}

}  // namespace

nlohmann::ordered_json ToJson(const RewardAdData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["posId"] = data.posId;
    // Without an id the key is left out, not written as null.
    if (data.requestId) j["requestId"] = *data.requestId;
    return j;
}

nlohmann::ordered_json ToJson(const InterstitialAdData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["posId"] = data.posId;
    return j;
}

nlohmann::ordered_json ToJson(const RewardAdCloseData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["isEnded"] = data.isEnded;
    j["tag"] = data.tag;
    if (data.requestId) j["requestId"] = *data.requestId;
    return j;
}

std::optional<RewardAdCloseData> ParseRewardAdCloseData(std::string_view text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    auto ended = j->find("isEnded");
    // Strictly typed: 1 or "true" rejects the whole report.
    if (ended == j->end() || !ended->is_boolean()) return std::nullopt;
    RewardAdCloseData data;
    data.isEnded = ended->get<bool>();
    if (auto tag = j->find("tag"); tag != j->end() && tag->is_string()) data.tag = tag->get<std::string>();
    data.requestId = ReadRequestId(*j);
    return data;
}

std::optional<RewardAdData> ParseRewardAdData(std::string_view text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    auto pos = j->find("posId");
    if (pos == j->end() || !pos->is_string()) return std::nullopt;
    return RewardAdData{pos->get<std::string>(), ReadRequestId(*j)};
}

}  // namespace pinfall
