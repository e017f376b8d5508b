#pragma once
// The ad manager: the banner and interstitial adverts with their own frequency rules.
//
// This build has no advertising network behind it. A request is decided by the rules below, counted,
// and logged at debug level; an accepted interstitial is handed to the interstitial handler when one
// is set (a higher layer can route it to a real provider) and otherwise only logged. Tests read the
// decisions back.
//
// Interstitial rules, checked in this order:
//   1. interstitials are enabled in the settings;
//   2. the player's level number (from the level provider, when one is set) is at least
//      interstitialFirstLevel;
//   3. at least interstitialStartDelay seconds have passed since the manager was created;
//   4. at least interstitialMinInterval seconds have passed since the last accepted interstitial.
// Times are unscaled real time (Time::realtimeSinceStartup).
//
// A component of the module initializer's object; the static Instance() while it lives. Without it
// every request is refused and the banner stays hidden.
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

struct AdsSettings {
    bool bannerEnabled = true;
    bool interstitialEnabled = true;
    // A rewarded-video provider is configured (the skin store shows its coins-for-video button).
    bool rewardedVideoEnabled = true;
    int interstitialFirstLevel = 3;      // level number (1-based) of the first level that may show one
    float interstitialStartDelay = 0;    // seconds after start-up
    float interstitialMinInterval = 60;  // seconds between two accepted interstitials
};

enum class InterstitialDecision { Shown, Disabled, BeforeFirstLevel, TooSoonAfterStart, TooSoonAfterLast };
const char* InterstitialDecisionName(InterstitialDecision d);

class AdsManager : public Component {
public:
    struct Request {
        double time;
        int level;  // -1 without a level provider
        InterstitialDecision decision;
    };

    explicit AdsManager(AdsSettings settings = {});
    ~AdsManager() override;

    static AdsManager* Instance() { return instance_; }
    static const AdsSettings* Settings();

    // Shows the banner when the settings allow banners.
    static void EnableBanner();
    static void HideBanner();
    static bool IsBannerShown();

    // Decides an interstitial request; callback (optional) gets whether it was shown, at once.
    static bool ShowInterstitial(std::function<void(bool shown)> callback = {});
    // Starts the minimum interval afresh (as if an interstitial had just been shown).
    static void ResetInterstitialDelay();
    static bool IsRewardedVideoEnabled();

    // The player's current level number (1-based), for the first-level rule.
    static void SetLevelProvider(std::function<int()> provider);
    // What an accepted interstitial does; none: it is only logged.
    static void SetInterstitialHandler(std::function<void()> handler);

    static int InterstitialRequestCount();
    static int InterstitialShownCount();
    // The most recent decisions, oldest first (at most kKeptRequests).
    static const std::vector<Request>& Requests();
    static constexpr size_t kKeptRequests = 256;

private:
    InterstitialDecision Decide(double now, int level) const;

    static AdsManager* instance_;
    AdsSettings settings_;
    double createdAt_ = 0;
    double lastShown_ = 0;
    bool anyShown_ = false;
    bool bannerShown_ = false;
    int requestCount_ = 0;
    int shownCount_ = 0;
    std::vector<Request> requests_;
    // Kept apart from the instance, as the game may set it before the manager exists; dropped
    // with the manager.
    static inline std::function<int()> levelProvider_;
    std::function<void()> handler_;
};

}  // namespace pinfall
