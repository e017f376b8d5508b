#include "publisher/AndroidAdSDK.h"

#include "engine/Log.h"
#include "publisher/BridgeCall.h"
#include "publisher/PlatformUtils.h"
#include "publisher/SecretMask.h"

namespace pinfall {

std::optional<BaseAdParams> AndroidAdSDK::Placements() const {
    if (PlatformUtils::IsHuaWeiApp()) return huaweiAdParams;
    if (PlatformUtils::IsXiaoMiApp()) return static_cast<const BaseAdParams&>(xiaoMiAdParams);
    if (PlatformUtils::IsOppoApp()) return static_cast<const BaseAdParams&>(oppoAdParams);
    if (PlatformUtils::IsVivoApp()) return static_cast<const BaseAdParams&>(vivoAdParams);
    if (PlatformUtils::IsHonorApp()) return static_cast<const BaseAdParams&>(honorAdParams);
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> AndroidAdSDK::InitParams() const {
    if (PlatformUtils::IsXiaoMiApp()) return ToJson(xiaoMiAdParams);
    if (PlatformUtils::IsOppoApp()) return ToJson(oppoAdParams);
    if (PlatformUtils::IsVivoApp()) return ToJson(vivoAdParams);
    if (PlatformUtils::IsHonorApp()) return ToJson(honorAdParams);
    return std::nullopt;
}

std::optional<std::string> AndroidAdSDK::RewardPosId() const {
    auto p = Placements();
    return p ? std::optional<std::string>(p->rewardPosId) : std::nullopt;
}

std::optional<std::string> AndroidAdSDK::InterstitialPosId() const {
    auto p = Placements();
    return p ? std::optional<std::string>(p->interstialPosId) : std::nullopt;
}

std::string AndroidAdSDK::PlacementArgument(const std::optional<std::string>& posId) {
    if (posId) return ToJson(RewardAdData{*posId}).dump();
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["posId"] = nullptr;
    return j.dump();
}

void AndroidAdSDK::Init() {
    const auto params = InitParams();
    Log::Info("AdBridge init: {}", params ? MaskedDump(*params) : std::string("null"));
    std::optional<std::string> argument;
    if (params) argument = params->dump();
    CallBridge(CLASS_NAME, INIT, argument);
    initialised_ = true;
}

void AndroidAdSDK::PreloadRewardAd() {
    const std::string argument = PlacementArgument(RewardPosId());
    Log::Info("AdBridge preloadRewardAd: {}", argument);
    CallBridge(CLASS_NAME, PRELOAD_REWARD_AD, argument);
}

void AndroidAdSDK::PreloadInterstitialAd() {
    const std::string argument = PlacementArgument(InterstitialPosId());
    Log::Info("AdBridge preloadInterstitialAd: {}", argument);
    CallBridge(CLASS_NAME, PRELOAD_INTERSTITIAL_AD, argument);
}

void AndroidAdSDK::ShowRewardAd(RewardAdLoadingCallback onRewardLoading,
                                RewardAdLoadSuccessCallback onRewardAdLoadSuccess,
                                RewardAdLoadFailureCallback onRewardAdLoadFailure,
                                RewardAdCloseCallback onRewardAdClose) {
    AdSDK::ShowRewardAd(std::move(onRewardLoading), std::move(onRewardAdLoadSuccess),
                        std::move(onRewardAdLoadFailure), std::move(onRewardAdClose));
    const std::string argument = PlacementArgument(RewardPosId());
    Log::Info("AdBridge showRewardAd: {}", argument);
    CallBridge(CLASS_NAME, SHOW_REWARD_AD, argument);
}

void AndroidAdSDK::ShowInterstitialAd() {
    const std::string argument = PlacementArgument(InterstitialPosId());
    Log::Info("AdBridge showInterstitialAd: {}", argument);
    CallBridge(CLASS_NAME, SHOW_INTERSTITIAL_AD, argument);
}

// The callbacks are copied before the call: a handler may start the next ShowRewardAd, which
// replaces the stored ones while they run.

void AndroidAdSDK::OnRewardAdLoading() {
    Log::Info("AdBridge OnRewardAdLoading");
    if (auto callback = _onRewardAdLoading) callback();
}

void AndroidAdSDK::OnRewardAdLoadSuccess() {
    Log::Info("AdBridge OnRewardAdLoadSuccess");
    if (auto callback = _onRewardAdLoadSuccess) callback();
}

void AndroidAdSDK::OnRewardAdLoadFailure(const std::string& msg) {
    Log::Info("AdBridge OnRewardAdLoadFailure: {}", msg);
    if (auto callback = _onRewardAdLoadFailure) callback(msg);
}

void AndroidAdSDK::OnRewardAdClose(const std::string& json) {
    Log::Info("AdBridge OnRewardAdClose: {}", json);
    auto data = ParseRewardAdCloseData(json);
    if (!data) {
        Log::Warning(
            "AdBridge OnRewardAdClose: the report is not a valid close record; counted as not watched to the "
            "end");
        data = RewardAdCloseData{false, ""};
    }
    if (auto callback = _onRewardAdClose) callback(*data);
}

bool AndroidAdSDK::OnMessage(std::string_view method, std::string_view text) {
    if (method == "OnRewardAdLoading") {
        OnRewardAdLoading();
    } else if (method == "OnRewardAdLoadSuccess") {
        OnRewardAdLoadSuccess();
    } else if (method == "OnRewardAdLoadFailure") {
        OnRewardAdLoadFailure(std::string(text));
    } else if (method == "OnRewardAdClose") {
        OnRewardAdClose(std::string(text));
    } else {
        return false;
    }
    return true;
}

}  // namespace pinfall
