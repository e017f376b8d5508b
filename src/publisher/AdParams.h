#pragma once
// Advertising parameters per store, sent to the Android ad bridge as JSON objects with one key per
// field, the base record's fields first. The values are configuration (content/publisher.json).
#include <string>

#include <nlohmann/json.hpp>

namespace pinfall {

// Placements of one store: the rewarded-video and interstitial placement identifiers. Huawei needs
// nothing more.
struct BaseAdParams {
    std::string rewardPosId;
    std::string interstialPosId;

    friend bool operator==(const BaseAdParams&, const BaseAdParams&) = default;
};

struct XiaoMiAdParams : BaseAdParams {
    std::string mediaId;
    std::string mediaName;

    friend bool operator==(const XiaoMiAdParams&, const XiaoMiAdParams&) = default;
};

struct OppoAdParams : BaseAdParams {
    std::string mediaId;

    friend bool operator==(const OppoAdParams&, const OppoAdParams&) = default;
};

struct VivoAdParams : BaseAdParams {
    std::string mediaId;

    friend bool operator==(const VivoAdParams&, const VivoAdParams&) = default;
};

struct HonorAdParams : BaseAdParams {
    std::string appId;
    std::string appKey;  // secret: masked in every log line

    friend bool operator==(const HonorAdParams&, const HonorAdParams&) = default;
};

nlohmann::ordered_json ToJson(const BaseAdParams& params);
nlohmann::ordered_json ToJson(const XiaoMiAdParams& params);
nlohmann::ordered_json ToJson(const OppoAdParams& params);
nlohmann::ordered_json ToJson(const VivoAdParams& params);
nlohmann::ordered_json ToJson(const HonorAdParams& params);

}  // namespace pinfall
