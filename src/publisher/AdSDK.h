#pragma once
// The advert SDK as the game sees it: one instance in the boot scene, registered as Instance() when it
// wakes and kept across scene loads. This base class is the build for platforms without adverts: a
// request is kept, nothing is shown and no report ever arrives. AndroidAdSDK talks to the Android
// side and passes its reports to the Report* calls below.
//
// Every rewarded video of the game goes through ShowRewardAd, and the facade alone decides which
// report reaches which handler, so a video pays at most once and only the press that asked for it:
//   - one request is tracked at a time, from ShowRewardAd until its close report; each has a number
//     of its own, sent with the show call, which the Android side sends back with the close report;
//   - a request made while another one waits for its close report is refused (ShowRewardAd returns
//     false and calls nothing): the first request keeps its handlers and still hears its own close;
//   - a request's asker says whether whoever asked still wants the answer (the page that asked is
//     still open). It is asked every frame and before each report; once it has said no the request
//     hears nothing more, so a report that comes after its page has gone pays nothing, even when a
//     page of the same kind has opened since;
//   - after a load failure the request's handlers are cleared: the close report the Android side
//     sends after a failed load reaches nobody, so "no video" never reads as a skipped video;
//   - after the close report the handlers are cleared: a repeated close report, one with no request
//     waiting or one numbered for another request grants nothing;
//   - a request whose close report has not come CLOSE_REPORT_TIMEOUT_SECONDS (unscaled game time)
//     after it went out counts as a video not watched to the end, with one warning, so a report lost
//     on the Android side cannot block every later video. Its close report, should it still come,
//     pays nothing: a numbered one by its number; an Android side that sends no numbers answers in
//     order, so the next unnumbered close report is taken as the oldest late one still to come.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "publisher/AdRecords.h"

namespace pinfall {

class UIPage;

inline constexpr const char* AD_SDK_OBJECT_NAME = "AdSDK";

class AdSDK : public Component {
public:
    using RewardAdLoadingCallback = std::function<void()>;
    using RewardAdLoadSuccessCallback = std::function<void()>;
    using RewardAdLoadFailureCallback = std::function<void(const std::string&)>;
    using RewardAdCloseCallback = std::function<void(const RewardAdCloseData&)>;
    // True while whoever asked for a video still wants its answer.
    using RewardAdAsker = std::function<bool()>;

    static constexpr double CLOSE_REPORT_TIMEOUT_SECONDS = 120;
    static constexpr const char* TIMEOUT_TAG = "timeout";

    // The registered instance; null before the boot scene and after it is destroyed.
    static AdSDK* Instance() { return instance_; }

    // An asker that wants the answer while the page exists and is displayed.
    static RewardAdAsker WhileDisplayed(const UIPage* page);

    virtual void Init() {}
    virtual void PreloadRewardAd() {}
    virtual void PreloadInterstitialAd() {}
    // False when the request is refused because another one is waiting for its close report.
    bool ShowRewardAd(RewardAdLoadingCallback onRewardLoading,
                      RewardAdLoadSuccessCallback onRewardAdLoadSuccess,
                      RewardAdLoadFailureCallback onRewardAdLoadFailure,
                      RewardAdCloseCallback onRewardAdClose, RewardAdAsker asker = {});
    virtual void ShowInterstitialAd() {}
    // Whether a rewarded video can be asked for at all: not on a build without adverts (this base),
    // nor before the Android SDK is initialised. Video buttons hide or say so when not.
    virtual bool CanShowVideos() const { return false; }
    static bool VideosAvailable() { return instance_ && instance_->CanShowVideos(); }

    // What the Android side reported for the rewarded request.
    void ReportLoading();
    void ReportLoadSuccess();
    void ReportLoadFailure(const std::string& msg);
    void ReportClose(const RewardAdCloseData& data);

    // A request is waiting for its close report.
    bool IsRewardAdPending() const { return request_ && request_->awaitingClose; }
    // The number of the latest request (0 before the first).
    long long LastRequestId() const { return lastRequestId_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Sends the request on; true when the platform will answer it with a close report.
    virtual bool RequestRewardAd(long long requestId) {
        (void)requestId;
        return false;
    }

private:
    struct Request {
        RewardAdLoadingCallback onLoading;
        RewardAdLoadSuccessCallback onLoadSuccess;
        RewardAdLoadFailureCallback onLoadFailure;
        RewardAdCloseCallback onClose;
        RewardAdAsker asker;
        long long id = 0;
        bool awaitingClose = false;
        bool heard = true;    // the handlers still hear reports
        bool failed = false;  // a load failure was reported
        double sentAt = 0;    // unscaled game time
    };
    // The request's handlers when it may still hear a report; clears them when its asker has gone.
    Request* Listening();
    // Ends the waiting request with this close record.
    void Finish(const RewardAdCloseData& data);

    std::optional<Request> request_;
    long long lastRequestId_ = 0;
    // Requests given up on whose close report has not come, oldest first: a numbered report takes its
    // own off, an unnumbered one the oldest.
    std::deque<long long> givenUp_;
    static AdSDK* instance_;
};

}  // namespace pinfall
