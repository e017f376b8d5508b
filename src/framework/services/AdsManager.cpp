/*
 * Decides whether an interstitial may appear and keeps the banner's on/off state, through static
 * calls that act on the current manager. A request takes the time and the player's level, runs
 * both through Decide, records the outcome, then calls the handler if it was accepted and finally
 * the caller's callback. Accepted requests and interval resets share one timestamp, which the next
 * decision measures against.
 */
#include "framework/services/AdsManager.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace pinfall {

AdsManager* AdsManager::instance_ = nullptr;

const char* InterstitialDecisionName(InterstitialDecision d) {
    switch (d) {
        case InterstitialDecision::Shown:
            return "shown";
        case InterstitialDecision::Disabled:
            return "interstitials are disabled";
        case InterstitialDecision::BeforeFirstLevel:
            return "before the first level with interstitials";
        case InterstitialDecision::TooSoonAfterStart:
            return "too soon after start-up";
        case InterstitialDecision::TooSoonAfterLast:
            return "too soon after the last one";
    }
    return "";
}

AdsManager::AdsManager(AdsSettings settings) : settings_(settings) {
    if (instance_) Log::Warning("[Ads]: a second ad manager replaces the first");
    instance_ = this;
    createdAt_ = Time::realtimeSinceStartup();
}

AdsManager::~AdsManager() {
    // A manager that was already replaced must leave the pointer and the shared level provider to
    // its successor.
    if (instance_ != this) return;
    instance_ = nullptr;
    levelProvider_ = nullptr;  // it may capture what goes with the manager
}

const AdsSettings* AdsManager::Settings() {
    return instance_ ? &instance_->settings_ : nullptr;
}

void AdsManager::EnableBanner() {
    if (!instance_ || !instance_->settings_.bannerEnabled || instance_->bannerShown_) return;
    instance_->bannerShown_ = true;
    Log::Write(LogLevel::Debug, "[Ads]: banner shown");
}

void AdsManager::HideBanner() {
    if (!instance_ || !instance_->bannerShown_) return;
    instance_->bannerShown_ = false;
    Log::Write(LogLevel::Debug, "[Ads]: banner hidden");
}

bool AdsManager::IsBannerShown() {
    return instance_ && instance_->bannerShown_;
}

// The first rule that fails names the result, so the order decides what is reported when several
// fail.
InterstitialDecision AdsManager::Decide(double now, int level) const {
    const AdsSettings& s = settings_;
    if (!s.interstitialEnabled) return InterstitialDecision::Disabled;
    // A negative level means unknown and skips this rule; with a first level of 3, level 2 is
    // refused and -1 passes.
    if (level >= 0 && level < s.interstitialFirstLevel) return InterstitialDecision::BeforeFirstLevel;
    if (now - createdAt_ < s.interstitialStartDelay) return InterstitialDecision::TooSoonAfterStart;
    // Without anyShown_, the initial lastShown_ of 0 would count as a showing at time 0. With an
    // interval of 60 and the last one at 100, a request at 159 is refused and one at 160 accepted.
    if (anyShown_ && now - lastShown_ < s.interstitialMinInterval)
        return InterstitialDecision::TooSoonAfterLast;
    return InterstitialDecision::Shown;
}

bool AdsManager::ShowInterstitial(std::function<void(bool shown)> callback) {
    AdsManager* m = instance_;
    if (!m) {
        if (callback) callback(false);
        return false;
    }
    double now = Time::realtimeSinceStartup();
    int level = levelProvider_ ? levelProvider_() : -1;
    InterstitialDecision d = m->Decide(now, level);
    m->requestCount_++;
    // Dropping the front entry keeps the log bounded and oldest first; requestCount_ goes on
    // counting past the limit.
    if (m->requests_.size() >= kKeptRequests) m->requests_.erase(m->requests_.begin());
    m->requests_.push_back({now, level, d});
    bool shown = d == InterstitialDecision::Shown;
    Log::Debug("[Ads]: interstitial request at level {}: {}", level, InterstitialDecisionName(d));
    if (shown) {
        // State is updated before the handler runs, so a request made from inside the handler
        // already meets the minimum interval.
        m->shownCount_++;
        m->anyShown_ = true;
        m->lastShown_ = now;
        if (m->handler_) m->handler_();
    }
    if (callback) callback(shown);
    return shown;
}

void AdsManager::ResetInterstitialDelay() {
    if (!instance_) return;
    // Restarts the interval without touching shownCount_, as no interstitial was accepted.
    instance_->anyShown_ = true;
    instance_->lastShown_ = Time::realtimeSinceStartup();
}

bool AdsManager::IsRewardedVideoEnabled() {
    return instance_ && instance_->settings_.rewardedVideoEnabled;
}

void AdsManager::SetLevelProvider(std::function<int()> provider) {
    levelProvider_ = std::move(provider);
}

void AdsManager::SetInterstitialHandler(std::function<void()> handler) {
    if (instance_) instance_->handler_ = std::move(handler);
}

int AdsManager::InterstitialRequestCount() {
    return instance_ ? instance_->requestCount_ : 0;
}

int AdsManager::InterstitialShownCount() {
    return instance_ ? instance_->shownCount_ : 0;
}

const std::vector<AdsManager::Request>& AdsManager::Requests() {
    static const std::vector<Request> none;
    return instance_ ? instance_->requests_ : none;
}

}  // namespace pinfall
