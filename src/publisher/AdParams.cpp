/*
 * Turns each store's advert parameters into an ordered JSON object, where the derived overloads
 * extend the base overload's object with their own keys.
 */
#include "publisher/AdParams.h"

namespace pinfall {

nlohmann::ordered_json ToJson(const BaseAdParams& params) {
    // Keys are dumped in insertion order, so the order of these assignments is the order in the
    // text sent out.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["rewardPosId"] = params.rewardPosId;
    j["interstialPosId"] = params.interstialPosId;
    return j;
}

nlohmann::ordered_json ToJson(const XiaoMiAdParams& params) {
    // The cast selects the base overload; without it the call would resolve to this same function
    // and recurse without end.
    auto j = ToJson(static_cast<const BaseAdParams&>(params));
    j["mediaId"] = params.mediaId;
    j["mediaName"] = params.mediaName;
    return j;
}

nlohmann::ordered_json ToJson(const OppoAdParams& params) {
    auto j = ToJson(static_cast<const BaseAdParams&>(params));
    j["mediaId"] = params.mediaId;
    return j;
}

nlohmann::ordered_json ToJson(const VivoAdParams& params) {
    auto j = ToJson(static_cast<const BaseAdParams&>(params));
    j["mediaId"] = params.mediaId;
    return j;
}

nlohmann::ordered_json ToJson(const HonorAdParams& params) {
    auto j = ToJson(static_cast<const BaseAdParams&>(params));
    j["appId"] = params.appId;
    j["appKey"] = params.appKey;
    return j;
}

}  // namespace pinfall
