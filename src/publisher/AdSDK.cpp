#include "publisher/AdSDK.h"

#include <algorithm>
#include <memory>

#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/pages/UIPage.h"

namespace pinfall {

AdSDK* AdSDK::instance_ = nullptr;

void AdSDK::Awake() {
    if (instance_ && instance_ != this) Log::Warning("AdSDK: a second instance replaces the first");
    instance_ = this;
    gameObject()->DontDestroyOnLoad();
}

void AdSDK::OnDestroy() {
    // An instance that was already replaced must not unregister its successor when it is destroyed
    // later.
    if (instance_ == this) instance_ = nullptr;
}

AdSDK::RewardAdAsker AdSDK::WhileDisplayed(const UIPage* page) {
    // An empty asker counts as always asking, so without a page the reports are not filtered.
    if (!page) return {};
    // The lifetime is tested first because the page pointer may be dereferenced only while the
    // page exists.
    return [page, lifetime = page->Lifetime()] { return !lifetime.expired() && page->IsPageDisplayed(); };
}

bool AdSDK::ShowRewardAd(RewardAdLoadingCallback onRewardLoading,
                         RewardAdLoadSuccessCallback onRewardAdLoadSuccess,
                         RewardAdLoadFailureCallback onRewardAdLoadFailure,
                         RewardAdCloseCallback onRewardAdClose, RewardAdAsker asker) {
    if (IsRewardAdPending()) {
        Log::Info("AdSDK: a rewarded video is already on its way; the new request is refused");
        return false;
    }
    request_ = Request{std::move(onRewardLoading), std::move(onRewardAdLoadSuccess),
                       std::move(onRewardAdLoadFailure), std::move(onRewardAdClose), std::move(asker)};
    request_->id = ++lastRequestId_;
    // Set before the call goes out: the Android side may answer within it.
    request_->awaitingClose = true;
    request_->sentAt = Time::realtimeSinceStartup();
    if (!RequestRewardAd(request_->id) && request_) request_->awaitingClose = false;
    return true;
}

void AdSDK::Update() {
    // A page that has gone, even for a frame, no longer hears its request.
    Listening();
    if (!IsRewardAdPending() ||
        Time::realtimeSinceStartup() - request_->sentAt < CLOSE_REPORT_TIMEOUT_SECONDS)
        return;
    Log::Warning(
        "AdSDK: no close report {} s after the rewarded video was asked for; counted as not watched to "
        "the end",
        CLOSE_REPORT_TIMEOUT_SECONDS);
    // A handful is plenty: each one only keeps the next request from hearing a stale report.
    givenUp_.push_back(request_->id);
    if (givenUp_.size() > 8) givenUp_.pop_front();
    Finish(RewardAdCloseData{false, TIMEOUT_TAG, request_->id});
}

AdSDK::Request* AdSDK::Listening() {
    if (!request_ || !request_->heard) return nullptr;
    if (request_->asker && !request_->asker()) {
        // This is permanent: a page displayed again later does not get its reports back. The
        // request itself stays pending until its close or the timeout.
        request_->heard = false;
        return nullptr;
    }
    return &*request_;
}

// Handlers are copied before they run: a handler may start the next ShowRewardAd.

void AdSDK::ReportLoading() {
    if (Request* r = Listening())
        if (auto callback = r->onLoading) callback();
}

void AdSDK::ReportLoadSuccess() {
    if (Request* r = Listening())
        if (auto callback = r->onLoadSuccess) callback();
}

void AdSDK::ReportLoadFailure(const std::string& msg) {
    Request* r = Listening();
    if (!r) return;
    r->heard = false;
    r->failed = true;
    if (auto callback = r->onLoadFailure) callback(msg);
}

void AdSDK::ReportClose(const RewardAdCloseData& data) {
    if (data.requestId) {
        if (const auto late = std::find(givenUp_.begin(), givenUp_.end(), *data.requestId);
            late != givenUp_.end()) {
            // Its report has come: the next unnumbered one is not taken for it.
            givenUp_.erase(late);
            Log::Info("AdSDK: the close report of rewarded video {}, given up on, came late; ignored",
                      *data.requestId);
            return;
        }
        if (!IsRewardAdPending() || *data.requestId != request_->id) {
            Log::Info("AdSDK: the close report of rewarded video {} which nothing waits for; nothing granted",
                      *data.requestId);
            return;
        }
    } else if (!givenUp_.empty()) {
        // Unnumbered reports come in order: this one is the oldest video given up on.
        givenUp_.pop_front();
        Log::Info("AdSDK: the close report of a rewarded video given up on came late; ignored");
        return;
    }
    if (!IsRewardAdPending()) {
        Log::Warning("AdSDK: a rewarded video close report with no request waiting for it; nothing granted");
        return;
    }
    Finish(data);
}

void AdSDK::Finish(const RewardAdCloseData& data) {
    Request* r = Listening();
    const bool failed = request_->failed;
    // The handler is moved out and the failed flag copied before the reset destroys the request.
    // The callback then runs with nothing pending, so it may ask for another video.
    RewardAdCloseCallback callback = r ? std::move(r->onClose) : nullptr;
    request_.reset();
    if (failed) return;  // the close report that follows a failed load
    if (!r) {
        if (data.isEnded)
            Log::Warning("AdSDK: a watched rewarded video closed after its asker had gone; nothing granted");
        return;
    }
    if (callback) callback(data);
}

}  // namespace pinfall
