#pragma once
// How the desktop host's simulated Android device behaves: the application identifier (its suffix
// chooses the channel), whether it is Android at all, how the channel login answers and how adverts
// end. The host maps its command-line options onto this struct with SetSimulatedDeviceOption.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Platform.h"
#include "engine/Preferences.h"

namespace pinfall {

enum class SimulatedLogin {
    Ok,        // every login succeeds
    FailOnce,  // the first login fails, later ones succeed (the retry button path)
    Fail,      // every login fails
};

enum class SimulatedAds {
    Ask,     // a full-screen panel with a countdown and a close button; the player decides
    Watch,   // answered at once as watched to the end, no panel (tests, autoplay)
    Skip,    // answered at once as closed early, no panel
    NoFill,  // the store has no advert: load failure, then a close report not watched to the end
};

struct SimulatedDeviceOptions {
    std::string package = "com.nuvix.ovrel";
    PlatformKind platform = PlatformKind::Android;
    SimulatedLogin login = SimulatedLogin::Ok;
    SimulatedAds ads = SimulatedAds::Ask;
    // Seconds of unscaled time before the login answers.
    float loginDelaySeconds = 0.5f;
    // Length of a simulated rewarded video or interstitial, seconds of unscaled time.
    float videoSeconds = 5.0f;
    // Interstitials paced as the stores' SDKs pace them: none in the first INSTALL_QUIET_SECONDS
    // after a fresh install, then at most one every INTERSTITIAL_GAP_SECONDS (the game still asks
    // every time). Off for runs that want every interstitial shown ("--ads ask-unpaced").
    bool pacedInterstitials = true;
    static constexpr double INSTALL_QUIET_SECONDS = 180;
    static constexpr double INTERSTITIAL_GAP_SECONDS = 60;
    // The device's wall clock in seconds (the install time outlives a run); empty: the system clock.
    std::function<double()> wallClock;

    // Writes the platform kind and the application identifier.
    void ApplyTo(PlatformInfo& platform) const;
};

// Sets one option by its command-line name and value:
//   package NAME               an Android application identifier (letters, digits, '_' and '.')
//   platform android|desktop
//   login ok|fail-once|fail
//   ads ask|ask-unpaced|watch|skip|no-fill
// Returns an empty string on success, else a message for the user; the options are then unchanged.
std::string SetSimulatedDeviceOption(SimulatedDeviceOptions& options, std::string_view name,
                                     std::string_view value);

// The moment the device first ran the game (wall-clock seconds), kept in its preferences under key;
// a fresh install (or an unreadable value) notes now.
double DeviceInstalledAt(Preferences& preferences, const char* key, double now);

// The options as the desktop store of the JVM side reads them (com.nuvix.ovrel.desktop.DesktopStore):
// a JSON object of login, ads, paced, loginDelaySeconds, installedAt, quietSeconds and gapSeconds.
// (The length of its adverts is the host panel's; see DesktopAdPanel.)
std::string DesktopStoreOptionsJson(const SimulatedDeviceOptions& options, double installedAt);

std::string_view ToString(SimulatedLogin login);
std::string_view ToString(SimulatedAds ads);

}  // namespace pinfall
