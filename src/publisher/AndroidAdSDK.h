#pragma once
// The advert SDK on Android: calls the Android-side class com.nuvix.ovrel.ad.ADSDKBridge and receives
// its rewarded-video reports as engine messages to the object that carries it ("AdSDK" in the boot
// scene): "OnRewardAdLoading", "OnRewardAdLoadSuccess", "OnRewardAdLoadFailure" (text: the reason) and
// "OnRewardAdClose" (text: RewardAdCloseData as JSON). The per-store parameters are set by the boot
// scene from content/publisher.json.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "publisher/AdParams.h"
#include "publisher/AdSDK.h"

namespace pinfall {

class AndroidAdSDK : public AdSDK {
public:
    static constexpr const char* CLASS_NAME = "com.nuvix.ovrel.ad.ADSDKBridge";
    static constexpr const char* INIT = "init";
    static constexpr const char* PRELOAD_REWARD_AD = "preloadRewardAd";
    static constexpr const char* PRELOAD_INTERSTITIAL_AD = "preloadInterstitialAd";
    static constexpr const char* SHOW_REWARD_AD = "showRewardAd";
    static constexpr const char* SHOW_INTERSTITIAL_AD = "showInterstitialAd";

    BaseAdParams huaweiAdParams;
    XiaoMiAdParams xiaoMiAdParams;
    OppoAdParams oppoAdParams;
    VivoAdParams vivoAdParams;
    HonorAdParams honorAdParams;

    void Init() override;
    void PreloadRewardAd() override;
    void PreloadInterstitialAd() override;
    void ShowInterstitialAd() override;
    bool CanShowVideos() const override { return initialised_; }

    // Reports from the Android side, logged (cut to MAX_LOGGED_REPORT characters) and passed to the
    // facade's Report* calls.
    static constexpr size_t MAX_LOGGED_REPORT = 300;
    void OnRewardAdLoading();
    void OnRewardAdLoadSuccess();
    void OnRewardAdLoadFailure(const std::string& msg);
    // A report that is not a valid close record (duplicate keys included) is logged as a warning and
    // counts as a video not watched to the end.
    void OnRewardAdClose(const std::string& json);
    bool OnMessage(std::string_view method, std::string_view text) override;

    // The placements of this build's store, looked up Huawei, Xiaomi, Oppo, Vivo, Honor; none when
    // no store matches.
    std::optional<BaseAdParams> Placements() const;
    // The init argument: the store's whole record, looked up Xiaomi, Oppo, Vivo, Honor; none for
    // Huawei and for no match.
    std::optional<nlohmann::ordered_json> InitParams() const;

protected:
    bool RequestRewardAd(long long requestId) override;

private:
    bool initialised_ = false;
    // RewardAdData for a placement, with a null posId when the store has none.
    static std::string PlacementArgument(const std::optional<std::string>& posId,
                                         std::optional<long long> requestId = std::nullopt);
    std::optional<std::string> RewardPosId() const;
    std::optional<std::string> InterstitialPosId() const;
};

}  // namespace pinfall
