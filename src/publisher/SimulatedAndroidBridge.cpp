/*
 * Plays the Android half of the login and advert conversation inside the desktop process.
 * CallStatic records each call and routes it by class name to the channel or advert handler, and
 * answers leave through the engine's SendMessage, login answers by way of the timed_ queue that
 * Tick drains after an update. One advert at a time can be open, described by showing_, screen_,
 * adEnds_ and showingRequestId_. It ends by the close button, by the countdown in Tick or by the
 * loss of its screen object, and whichever comes first resets showing_, so the others find nothing
 * left to report.
 */
#include "publisher/SimulatedAndroidBridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "publisher/AdRecords.h"
#include "publisher/AdSDK.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/AndroidChannelSDK.h"
#include "publisher/ChannelSDK.h"
#include "publisher/SecretMask.h"
#include "publisher/SimulatedAdScreen.h"

namespace pinfall {

namespace {

// Short class names for the log.
std::string_view ShortName(const std::string& className) {
    // "com.nuvix.ovrel.SDKBridge" gives "SDKBridge", and a name with no dot comes back whole. The
    // view points into className, so that string must outlive it.
    auto dot = className.rfind('.');
    return dot == std::string::npos ? std::string_view(className)
                                    : std::string_view(className).substr(dot + 1);
}

// The placement of a preload or show request: a text posId, or null in builds of no store. Empty
// when the request is not readable at all.
std::optional<std::string> ReadPlacement(const std::optional<std::string>& argument) {
    if (!argument) return std::nullopt;
    // An empty text and no value mean different things to the callers: {"posId":null} yields an
    // empty placement that can still be shown, while no value makes a rewarded request end as
    // "bad-request".
    if (auto data = ParseRewardAdData(*argument)) return data->posId;
    auto j = nlohmann::json::parse(*argument, nullptr, /*allow_exceptions=*/false);
    if (j.is_object() && j.contains("posId") && j["posId"].is_null()) return std::string();
    return std::nullopt;
}

// The number the game gave a show request, sent back with its close report.
std::optional<long long> ReadRequestId(const std::optional<std::string>& argument) {
    if (!argument) return std::nullopt;
    auto j = nlohmann::json::parse(*argument, nullptr, /*allow_exceptions=*/false);
    // Text that is not a JSON object yields j.end() and so fails the next test without a lookup.
    // {"requestId":7} gives 7, while 7.5 or "7" gives none.
    auto id = j.is_object() ? j.find("requestId") : j.end();
    if (id == j.end() || !id->is_number_integer()) return std::nullopt;
    return id->get<long long>();
}

}  // namespace

SimulatedAndroidBridge::SimulatedAndroidBridge(Engine& engine, SimulatedDeviceOptions options)
    : engine_(engine), options_(std::move(options)) {
    options_.ApplyTo(engine_.platform);
    engine_.bridge = this;
    // The hook and engine_.bridge both hold this object's address, so the object must stay in
    // place until the destructor takes them back.
    hook_ = engine_.AddAfterUpdateHook([this] { Tick(); });
    // A fresh install is a device that never ran the game: it notes the moment once.
    installedAt_ = DeviceInstalledAt(engine_.preferences, INSTALLED_AT_KEY, WallNow());
}

double SimulatedAndroidBridge::WallNow() const {
    // Pacing needs wall time because installedAt_ may come from an earlier run, whereas Now() is
    // the engine's own clock and serves delays and countdowns.
    if (options_.wallClock) return options_.wallClock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Not a plain query: a true answer under pacing also starts the next gap, so call it once, right
// before showing. With an install at 1000, a request at 1179 is refused and one at 1180 passes;
// after that 1239 is refused and 1240 passes. The negative start value of lastInterstitial_ means
// none was shown in this run, since that time is not kept between runs.
bool SimulatedAndroidBridge::InterstitialAllowed() {
    if (!options_.pacedInterstitials) return true;
    const double now = WallNow();
    if (now - installedAt_ < SimulatedDeviceOptions::INSTALL_QUIET_SECONDS) return false;
    if (lastInterstitial_ >= 0 && now - lastInterstitial_ < SimulatedDeviceOptions::INTERSTITIAL_GAP_SECONDS)
        return false;
    lastInterstitial_ = now;
    return true;
}

SimulatedAndroidBridge::~SimulatedAndroidBridge() {
    // EngineAlive compares addresses without reading the engine, so this test works even when
    // engine_ refers to one that is gone; nothing below may run in that case.
    if (!EngineAlive()) return;
    engine_.RemoveAfterUpdateHook(hook_);
    RemoveScreen();
    // A bridge installed later over this one keeps its place.
    if (engine_.bridge == this) engine_.bridge = nullptr;
}

bool SimulatedAndroidBridge::EngineAlive() const {
    return Engine::Current() == &engine_;
}

double SimulatedAndroidBridge::Now() const {
    return engine_.time.unscaledTime;
}

bool SimulatedAndroidBridge::CreateClass(const std::string& className) {
    if (className == AndroidChannelSDK::CLASS_NAME || className == AndroidAdSDK::CLASS_NAME) return true;
    Log::Warning("[Android] ClassNotFoundException: {}", className);
    return false;
}

void SimulatedAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                        const std::optional<std::string>& argument) {
    // Stored before the class is looked at, so calls to unknown classes are counted as well. The
    // stored argument is unmasked; just the log line goes through MaskedText.
    calls_.push_back({className, method, argument});
    Log::Info("[Android] {}.{}({})", ShortName(className), method, argument ? MaskedText(*argument) : "null");
    if (className == AndroidChannelSDK::CLASS_NAME) {
        OnChannelCall(method, argument);
    } else if (className == AndroidAdSDK::CLASS_NAME) {
        OnAdCall(method, argument);
    } else {
        Log::Warning("[Android] no class {}", className);
    }
}

int SimulatedAndroidBridge::CountCalls(const std::string& className, const std::string& method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.className == className && c.method == method;
    }));
}

std::optional<std::string> SimulatedAndroidBridge::LastArgument(const std::string& className,
                                                                const std::string& method) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->className == className && it->method == method) return it->argument;
    return std::nullopt;
}

void SimulatedAndroidBridge::OnChannelCall(const std::string& method,
                                           const std::optional<std::string>& argument) {
    if (method == AndroidChannelSDK::INIT) {
        ++channelInits_;
        // channelInits_ already includes this call, so FailOnce fails at count 1 and succeeds from
        // count 2 on.
        bool ok = options_.login == SimulatedLogin::Ok ||
                  (options_.login == SimulatedLogin::FailOnce && channelInits_ > 1);
        std::string reason = "simulated login failure";
        // A null argument leaves the chosen outcome alone; text that is not a JSON object turns
        // even an Ok login into a failure.
        if (argument) {
            auto j = nlohmann::json::parse(*argument, nullptr, /*allow_exceptions=*/false);
            if (!j.is_object()) {
                ok = false;
                reason = "the login parameters are not a JSON object";
            }
        }
        // The outcome is captured by value, so SetLoginMode does not change an answer already
        // waiting. Even with a delay of 0 the answer waits for a Tick and is not sent from inside
        // the game's call.
        After(options_.loginDelaySeconds, [this, ok, reason] {
            if (ok) {
                engine_.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginSuccess", "");
            } else {
                engine_.SendMessage(CHANNEL_SDK_OBJECT_NAME, "OnLoginFailure", reason);
            }
        });
    } else if (method == AndroidChannelSDK::EXIT_GAME) {
        exitRequested_ = true;
        engine_.quitRequested = true;  // the channel's exit ends the application
    } else if (method == AndroidChannelSDK::JUMP_LEISURE_SUBJECT) {
        ++leisureJumps_;
        Log::Info("[Android] would open the Oppo casual-games area");
    } else {
        Log::Warning("[Android] SDKBridge has no method {}", method);
    }
}

void SimulatedAndroidBridge::OnAdCall(const std::string& method, const std::optional<std::string>& argument) {
    if (method == AndroidAdSDK::INIT) return;
    if (method == AndroidAdSDK::PRELOAD_REWARD_AD || method == AndroidAdSDK::PRELOAD_INTERSTITIAL_AD) {
        // A preload is only checked for form: nothing is loaded or remembered, and the game gets
        // no message back.
        if (!ReadPlacement(argument))
            Log::Warning("[Android] {}: the request is not a placement record", method);
        return;
    }
    if (method == AndroidAdSDK::SHOW_REWARD_AD) {
        ShowRewardAd(argument);
    } else if (method == AndroidAdSDK::SHOW_INTERSTITIAL_AD) {
        ShowInterstitialAd(argument);
    } else {
        Log::Warning("[Android] ADSDKBridge has no method {}", method);
    }
}

void SimulatedAndroidBridge::ReportToAdSDK(const char* method, const std::string& text) {
    engine_.SendMessage(AD_SDK_OBJECT_NAME, method, text);
}

void SimulatedAndroidBridge::ReportClose(bool isEnded, const char* tag, std::optional<long long> requestId) {
    lastCloseReport_ = ToJson(RewardAdCloseData{isEnded, tag, requestId}).dump();
    ReportToAdSDK("OnRewardAdClose", lastCloseReport_);
}

void SimulatedAndroidBridge::ShowRewardAd(const std::optional<std::string>& argument) {
    // Every request gets its close report, whatever else happens, with the request's number.
    ReportToAdSDK("OnRewardAdLoading", "");
    // Read apart from the placement, so that a request with an unreadable posId still gets its own
    // number back.
    const auto requestId = ReadRequestId(argument);
    auto posId = ReadPlacement(argument);
    if (!posId) {
        ReportToAdSDK("OnRewardAdLoadFailure", "the request is not a placement record");
        ReportClose(false, "bad-request", requestId);
        return;
    }
    // The refused request is answered with its local requestId. showingRequestId_ must stay
    // untouched here, because it belongs to the advert on screen, which still owes its report.
    if (showing_ != Showing::None) {
        ReportToAdSDK("OnRewardAdLoadFailure", "an advert is already showing");
        ReportClose(false, "busy", requestId);
        return;
    }
    switch (options_.ads) {
        case SimulatedAds::Ask:
            ReportToAdSDK("OnRewardAdLoadSuccess", "");
            // In this mode the close report is sent long after this call returns, so the number
            // has to be kept; the other modes answer with the local one.
            showingRequestId_ = requestId;
            OpenScreen(Showing::RewardedVideo, *posId);
            break;
        case SimulatedAds::Watch:
            ReportToAdSDK("OnRewardAdLoadSuccess", "");
            ReportClose(true, "simulated", requestId);
            break;
        case SimulatedAds::Skip:
            ReportToAdSDK("OnRewardAdLoadSuccess", "");
            ReportClose(false, "simulated", requestId);
            break;
        case SimulatedAds::NoFill:
            ReportToAdSDK("OnRewardAdLoadFailure", "no fill");
            ReportClose(false, "no-fill", requestId);
            break;
    }
}

void SimulatedAndroidBridge::ShowInterstitialAd(const std::optional<std::string>& argument) {
    auto posId = ReadPlacement(argument);
    if (!posId) {
        Log::Warning("[Android] showInterstitialAd: the request is not a placement record");
        return;
    }
    // Must come before InterstitialAllowed: a request dropped here would otherwise be noted as
    // shown and use up the 60-second gap.
    if (options_.ads != SimulatedAds::Ask || showing_ != Showing::None) return;
    if (!InterstitialAllowed()) {
        Log::Info("[Android] showInterstitialAd: held back by the pacing rule");
        return;
    }
    OpenScreen(Showing::Interstitial, *posId);
}

void SimulatedAndroidBridge::OpenScreen(Showing kind, const std::string& posId) {
    showing_ = kind;
    // Opened at unscaled time 12 with a 5-second video, the advert ends at 17.
    adEnds_ = Now() + options_.videoSeconds;
    screen_ =
        SimulatedAdScreen::Create(kind == Showing::RewardedVideo ? SimulatedAdScreen::Kind::RewardedVideo
                                                                 : SimulatedAdScreen::Kind::Interstitial,
                                  posId, options_.videoSeconds, [this] { CloseAd(); });
    screen_->onDestroyed = [this] {
        // Gone without the bridge closing it (the engine shutting down): the video was not finished.
        screen_ = nullptr;
        if (showing_ == Showing::None) return;
        // Runs just for a destruction from outside, as RemoveScreen clears this callback first.
        // The kind is read before showing_ is reset, and the engine is checked because it may be
        // what is going away.
        const bool rewarded = showing_ == Showing::RewardedVideo;
        showing_ = Showing::None;
        if (rewarded && EngineAlive()) ReportClose(false, "simulated", showingRequestId_);
    };
}

float SimulatedAndroidBridge::secondsLeft() const {
    if (showing_ == Showing::None) return 0;
    // Clamped at 0, so a late frame never shows a negative countdown.
    return static_cast<float>(std::max(0.0, adEnds_ - Now()));
}

std::optional<Vec2> SimulatedAndroidBridge::CloseButtonScreenPoint() const {
    if (!screen_ || !screen_->closeButton()) return std::nullopt;
    auto* rect = screen_->closeButton()->gameObject()->GetComponent<RectTransform>();
    auto* canvas = screen_->gameObject()->GetComponent<Canvas>();
    if (!rect || !canvas) return std::nullopt;
    return canvas->WorldToScreen(rect->WorldCenter());
}

void SimulatedAndroidBridge::CloseAd() {
    if (showing_ == Showing::None) return;
    // With the end at 17, a click at 15 reports the video as not watched, while a click at 17
    // counts as watched even if Tick has not seen the end yet.
    FinishAd(secondsLeft() <= 0);
}

void SimulatedAndroidBridge::FinishAd(bool watchedToEnd) {
    const Showing kind = showing_;
    // The state is cleared before the screen goes and the report is sent, so a repeated CloseAd
    // returns at its first test and a second report cannot follow.
    showing_ = Showing::None;
    RemoveScreen();
    if (kind == Showing::RewardedVideo) ReportClose(watchedToEnd, "simulated", showingRequestId_);
}

void SimulatedAndroidBridge::RemoveScreen() {
    if (!screen_) return;
    SimulatedAdScreen* screen = std::exchange(screen_, nullptr);
    // Without this, destroying the object would call back into the bridge as if the screen had
    // been lost from outside.
    screen->onDestroyed = nullptr;
    GameObject* obj = screen->gameObject();
    obj->SetActive(false);
    if (engine_.inFrame()) {
        GameObject::Destroy(obj);
    } else {
        GameObject::DestroyImmediate(obj);
    }
}

void SimulatedAndroidBridge::After(float seconds, std::function<void()> action) {
    // A negative delay counts as 0 and falls due at the next Tick.
    timed_.push_back({Now() + std::max(seconds, 0.0f), std::move(action)});
}

void SimulatedAndroidBridge::Tick() {
    const double now = Now();
    // Due entries are moved out before any of them runs, so an action may call After without
    // upsetting the loop over timed_. Actions due in the same Tick run in the order they were
    // queued, not by due time.
    std::vector<Timed> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : due) t.action();

    if (showing_ == Showing::None) return;
    const float left = secondsLeft();
    if (screen_) screen_->SetSecondsLeft(left);
    // Uses the same reading that was just displayed, so the screen gets its 0 before the advert is
    // finished as watched.
    if (left <= 0) FinishAd(true);
}

}  // namespace pinfall
