#pragma once
// Parameters the channel (app store) login needs, sent to the Android side as JSON with one key per
// field in declaration order. The values are configuration (content/publisher.json).
#include <string>

#include <nlohmann/json.hpp>

namespace pinfall {

// Oppo channel login.
struct OppoParams {
    std::string appSecret;  // secret: masked in every log line

    friend bool operator==(const OppoParams&, const OppoParams&) = default;
};

// Honor channel login.
struct HonorParams {
    std::string appId;
    std::string cpId;

    friend bool operator==(const HonorParams&, const HonorParams&) = default;
};

nlohmann::ordered_json ToJson(const OppoParams& params);
nlohmann::ordered_json ToJson(const HonorParams& params);

}  // namespace pinfall
