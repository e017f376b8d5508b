/*
 * Builds the JSON arguments for the store this build belongs to, sends them to the Android side
 * through CallBridge, and hands the reports that come back to the facade. Outgoing calls pick the
 * store's record first, so the parameter fields must be filled before Init or a preload runs.
 * Incoming reports enter at OnMessage, which picks a handler by name; the handler logs the report
 * and ends in the matching Report* call, where the facade decides who hears it.
 */
#include "publisher/AndroidAdSDK.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "publisher/BridgeCall.h"
#include "publisher/PlatformUtils.h"
#include "publisher/SecretMask.h"

namespace pinfall {

// Returns a copy of just the BaseAdParams part of the matching record, so whatever a store's own
// type adds stays out of the preload and show calls.
std::optional<BaseAdParams> AndroidAdSDK::Placements() const {
    if (PlatformUtils::IsHuaWeiApp()) return huaweiAdParams;
    if (PlatformUtils::IsXiaoMiApp()) return static_cast<const BaseAdParams&>(xiaoMiAdParams);
    if (PlatformUtils::IsOppoApp()) return static_cast<const BaseAdParams&>(oppoAdParams);
    if (PlatformUtils::IsVivoApp()) return static_cast<const BaseAdParams&>(vivoAdParams);
    if (PlatformUtils::IsHonorApp()) return static_cast<const BaseAdParams&>(honorAdParams);
    return std::nullopt;
}

// With no value here Init still calls the bridge, only without an argument.
std::optional<nlohmann::ordered_json> AndroidAdSDK::InitParams() const {
    if (PlatformUtils::IsXiaoMiApp()) return ToJson(xiaoMiAdParams);
    if (PlatformUtils::IsOppoApp()) return ToJson(oppoAdParams);
    if (PlatformUtils::IsVivoApp()) return ToJson(vivoAdParams);
    if (PlatformUtils::IsHonorApp()) return ToJson(honorAdParams);
    return std::nullopt;
}

// A store whose rewardPosId is blank still gives a value, the empty string, which is sent as it
// stands; a null posId is sent only when no store matches.
std::optional<std::string> AndroidAdSDK::RewardPosId() const {
    auto p = Placements();
    return p ? std::optional<std::string>(p->rewardPosId) : std::nullopt;
}

std::optional<std::string> AndroidAdSDK::InterstitialPosId() const {
    auto p = Placements();
    return p ? std::optional<std::string>(p->interstialPosId) : std::nullopt;
}

// Without a store the object is built by hand, because RewardAdData takes a real posId: request 7
// then gives {"posId":null,"requestId":7}, and without a request the requestId key is left out.
std::string AndroidAdSDK::PlacementArgument(const std::optional<std::string>& posId,
                                            std::optional<long long> requestId) {
    if (posId) return ToJson(RewardAdData{*posId, requestId}).dump();
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["posId"] = nullptr;
    if (requestId) j["requestId"] = *requestId;
    return j.dump();
}

void AndroidAdSDK::Init() {
    const auto params = InitParams();
    // The log gets the masked text, while the argument below carries the real values and so must
    // not be logged itself.
    Log::Info("AdBridge init: {}", params ? MaskedDump(*params) : std::string("null"));
    std::optional<std::string> argument;
    if (params) argument = params->dump();
    CallBridge(CLASS_NAME, INIT, argument);
    // From here on CanShowVideos answers true, which is what VideosAvailable reports to the video
    // buttons.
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

// Runs inside the facade's ShowRewardAd. This is the one call here that passes a request number;
// the preloads and the interstitial pass none.
bool AndroidAdSDK::RequestRewardAd(long long requestId) {
    const std::string argument = PlacementArgument(RewardPosId(), requestId);
    Log::Info("AdBridge showRewardAd: {}", argument);
    CallBridge(CLASS_NAME, SHOW_REWARD_AD, argument);
    return true;  // the Android side sends a close report for every request
}

void AndroidAdSDK::ShowInterstitialAd() {
    const std::string argument = PlacementArgument(InterstitialPosId());
    Log::Info("AdBridge showInterstitialAd: {}", argument);
    CallBridge(CLASS_NAME, SHOW_INTERSTITIAL_AD, argument);
}

namespace {

// A report as it goes to the log: cut short, so a flood from the Android side cannot fill it.
std::string Logged(std::string_view text) {
    // A report of exactly 300 is logged whole; one of 301 becomes its first 300 followed by "...
    // (301 characters)".
    if (text.size() <= AndroidAdSDK::MAX_LOGGED_REPORT) return std::string(text);
    return fmt::format("{}... ({} characters)", text.substr(0, AndroidAdSDK::MAX_LOGGED_REPORT), text.size());
}

}  // namespace

void AndroidAdSDK::OnRewardAdLoading() {
    Log::Info("AdBridge OnRewardAdLoading");
    ReportLoading();
}

void AndroidAdSDK::OnRewardAdLoadSuccess() {
    Log::Info("AdBridge OnRewardAdLoadSuccess");
    ReportLoadSuccess();
}

void AndroidAdSDK::OnRewardAdLoadFailure(const std::string& msg) {
    Log::Info("AdBridge OnRewardAdLoadFailure: {}", Logged(msg));
    // Only the log line is cut; the facade gets the whole reason.
    ReportLoadFailure(msg);
}

void AndroidAdSDK::OnRewardAdClose(const std::string& json) {
    Log::Info("AdBridge OnRewardAdClose: {}", Logged(json));
    auto data = ParseRewardAdCloseData(json);
    if (!data) {
        Log::Warning(
            "AdBridge OnRewardAdClose: the report is not a valid close record; counted as not watched to the "
            "end");
        // An unreadable report must still reach ReportClose: dropping it would keep the request
        // waiting until the facade's 120-second timeout, with every new video refused meanwhile.
        data = RewardAdCloseData{false, "", {}};
    }
    ReportClose(*data);
}

// The names are compared exactly, case included, so they must stay equal to what the Android side
// sends. False tells the caller that the message is not one of these; text is ignored for the two
// reports that carry none.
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
