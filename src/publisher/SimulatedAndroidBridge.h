#pragma once
// The Android side of the desktop host: stands in for the application package's bridge classes
// com.nuvix.ovrel.SDKBridge (channel login) and com.nuvix.ovrel.ad.ADSDKBridge (adverts).
//
// It answers the login after a short delay, and plays rewarded videos and interstitials on a
// full-screen panel with a countdown and a close button (SimulatedAdScreen): closing a video early
// reports it not watched to the end, letting the countdown run out reports it watched. With the
// watch, skip and no-fill options the answer comes at once and nothing is shown. Answers go back as
// engine messages (delivered on the next frame) to the objects "ChannelSDK" and "AdSDK". Delays and
// countdowns run on unscaled time: the Android side does not stop when the game pauses.
//
// Construct it after the engine and destroy it before: it installs itself as the engine's bridge,
// sets the engine's platform from the options and hooks into the engine's frame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Platform.h"
#include "publisher/SimulatedDeviceOptions.h"

namespace pinfall {

class Engine;
class SimulatedAdScreen;

class SimulatedAndroidBridge : public JavaBridge {
public:
    SimulatedAndroidBridge(Engine& engine, SimulatedDeviceOptions options = {});
    ~SimulatedAndroidBridge() override;
    SimulatedAndroidBridge(const SimulatedAndroidBridge&) = delete;
    SimulatedAndroidBridge& operator=(const SimulatedAndroidBridge&) = delete;

    bool CreateClass(const std::string& className) override;
    void CallStatic(const std::string& className, const std::string& method,
                    const std::optional<std::string>& argument) override;

    const SimulatedDeviceOptions& options() const { return options_; }
    void SetAdsMode(SimulatedAds ads) { options_.ads = ads; }
    void SetLoginMode(SimulatedLogin login) { options_.login = login; }

    // Every call received, in order, with its argument as sent (tests read it; never logged as is).
    struct Call {
        std::string className;
        std::string method;
        std::optional<std::string> argument;
    };
    const std::vector<Call>& calls() const { return calls_; }
    int CountCalls(const std::string& className, const std::string& method) const;
    // The argument of the latest call of that method; none when there was none or it had none.
    std::optional<std::string> LastArgument(const std::string& className, const std::string& method) const;

    // The advert on screen, if any.
    enum class Showing { None, RewardedVideo, Interstitial };
    Showing showing() const { return showing_; }
    float secondsLeft() const;
    SimulatedAdScreen* screen() const { return screen_; }
    // Where the close button is, in screen pixels with the origin at the bottom-left (as Input takes
    // taps); none when no advert is shown.
    std::optional<Vec2> CloseButtonScreenPoint() const;
    // What the close button does.
    void CloseAd();
    // The latest close report sent for a rewarded video, as sent (empty before the first).
    const std::string& lastCloseReport() const { return lastCloseReport_; }

    // The preference where the device keeps its install time (wall-clock seconds).
    static constexpr const char* INSTALLED_AT_KEY = "SimulatedAndroid.InstalledAt";

    // Requests the Android side cannot carry out on a desktop, kept for the host to act on.
    bool exitRequested() const { return exitRequested_; }
    int leisureSubjectJumps() const { return leisureJumps_; }

private:
    void OnChannelCall(const std::string& method, const std::optional<std::string>& argument);
    void OnAdCall(const std::string& method, const std::optional<std::string>& argument);
    void ShowRewardAd(const std::optional<std::string>& argument);
    void ShowInterstitialAd(const std::optional<std::string>& argument);
    void OpenScreen(Showing kind, const std::string& posId);
    void FinishAd(bool watchedToEnd);
    void RemoveScreen();
    void Tick();
    void After(float seconds, std::function<void()> action);
    void ReportToAdSDK(const char* method, const std::string& text);
    void ReportClose(bool isEnded, const char* tag, std::optional<long long> requestId);
    double Now() const;
    double WallNow() const;
    // The pacing rule of the store SDKs (see SimulatedDeviceOptions); notes a shown one.
    bool InterstitialAllowed();
    bool EngineAlive() const;

    Engine& engine_;
    SimulatedDeviceOptions options_;
    int hook_ = 0;
    std::vector<Call> calls_;
    int channelInits_ = 0;
    bool exitRequested_ = false;
    int leisureJumps_ = 0;

    struct Timed {
        double due;
        std::function<void()> action;
    };
    std::vector<Timed> timed_;

    double installedAt_ = 0;  // wall clock
    double lastInterstitial_ = -1;
    Showing showing_ = Showing::None;
    double adEnds_ = 0;
    SimulatedAdScreen* screen_ = nullptr;
    std::optional<long long> showingRequestId_;
    std::string lastCloseReport_;
};

}  // namespace pinfall
