/*
 * Copies each login record into an ordered_json, which keeps insertion order, so the order of the
 * assignments is the order of keys in the text; empty fields are written too.
 */
#include "publisher/ChannelParams.h"

namespace pinfall {

nlohmann::ordered_json ToJson(const OppoParams& params) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["appSecret"] = params.appSecret;
    return j;
}

nlohmann::ordered_json ToJson(const HonorParams& params) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["appId"] = params.appId;
    j["cpId"] = params.cpId;
    return j;
}

}  // namespace pinfall
