#pragma once
// The advert SDK as the game sees it: one instance in the boot scene, registered as Instance() when it
// wakes and kept across scene loads. Only one rewarded request is tracked: ShowRewardAd replaces the
// callbacks of the previous one, and every later report goes to the latest callbacks. This base class
// is the build for platforms without adverts: ShowRewardAd only keeps the callbacks and nothing else
// happens, so no callback ever arrives. AndroidAdSDK talks to the Android side.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "publisher/AdRecords.h"

namespace pinfall {

inline constexpr const char* AD_SDK_OBJECT_NAME = "AdSDK";

class AdSDK : public Component {
public:
    using RewardAdLoadingCallback = std::function<void()>;
    using RewardAdLoadSuccessCallback = std::function<void()>;
    using RewardAdLoadFailureCallback = std::function<void(const std::string&)>;
    using RewardAdCloseCallback = std::function<void(const RewardAdCloseData&)>;

    // The registered instance; null before the boot scene and after it is destroyed.
    static AdSDK* Instance() { return instance_; }

    virtual void Init() {}
    virtual void PreloadRewardAd() {}
    virtual void PreloadInterstitialAd() {}
    virtual void ShowRewardAd(RewardAdLoadingCallback onRewardLoading,
                              RewardAdLoadSuccessCallback onRewardAdLoadSuccess,
                              RewardAdLoadFailureCallback onRewardAdLoadFailure,
                              RewardAdCloseCallback onRewardAdClose);
    virtual void ShowInterstitialAd() {}
    // Whether a rewarded video can be asked for at all: not on a build without adverts (this base),
    // nor before the Android SDK is initialised. Video buttons hide or say so when not.
    virtual bool CanShowVideos() const { return false; }
    static bool VideosAvailable() { return instance_ && instance_->CanShowVideos(); }

protected:
    void Awake() override;
    void OnDestroy() override;

    RewardAdLoadingCallback _onRewardAdLoading;
    RewardAdLoadSuccessCallback _onRewardAdLoadSuccess;
    RewardAdLoadFailureCallback _onRewardAdLoadFailure;
    RewardAdCloseCallback _onRewardAdClose;

private:
    static AdSDK* instance_;
};

}  // namespace pinfall
