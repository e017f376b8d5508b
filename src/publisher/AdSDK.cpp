#include "publisher/AdSDK.h"

#include "engine/Log.h"

namespace pinfall {

AdSDK* AdSDK::instance_ = nullptr;

void AdSDK::Awake() {
    if (instance_ && instance_ != this) Log::Warning("AdSDK: a second instance replaces the first");
    instance_ = this;
    gameObject()->DontDestroyOnLoad();
}

void AdSDK::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void AdSDK::ShowRewardAd(RewardAdLoadingCallback onRewardLoading,
                         RewardAdLoadSuccessCallback onRewardAdLoadSuccess,
                         RewardAdLoadFailureCallback onRewardAdLoadFailure,
                         RewardAdCloseCallback onRewardAdClose) {
    _onRewardAdLoading = std::move(onRewardLoading);
    _onRewardAdLoadSuccess = std::move(onRewardAdLoadSuccess);
    _onRewardAdLoadFailure = std::move(onRewardAdLoadFailure);
    _onRewardAdClose = std::move(onRewardAdClose);
}

}  // namespace pinfall
