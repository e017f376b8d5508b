/*
 * Turns command-line names and values into device settings, and hands those settings on to the
 * engine's platform record and, as JSON, to the desktop store. The ToString names serve both
 * directions: the option parser compares its input with them and the JSON carries them, so
 * renaming one changes both. The install time is kept apart from the options, in the preferences.
 */
#include "publisher/SimulatedDeviceOptions.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace pinfall {

namespace {

// "a..b", ".a" and "a." are refused, but a single part without a dot, such as "game", passes.
bool IsPackageName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string_view::npos;
}

}  // namespace

void SimulatedDeviceOptions::ApplyTo(PlatformInfo& info) const {
    info.kind = platform;
    info.applicationIdentifier = package;
}

double DeviceInstalledAt(Preferences& preferences, const char* key, double now) {
    const std::string stored = preferences.GetString(key);
    char* end = nullptr;
    const double at = stored.empty() ? 0 : std::strtod(stored.c_str(), &end);
    // end is looked at only for non-empty text, since strtod has not set it otherwise. A value
    // counts as readable when it starts with a number, so "0" is returned as 0 and does not
    // trigger a new note.
    if (!stored.empty() && end != stored.c_str()) return at;
    // Stored in whole seconds but returned unrounded: for 1000.6 this run gets 1000.6 and the next
    // one reads 1001.
    preferences.SetString(key, fmt::format("{:.0f}", now));
    return now;
}

std::string DesktopStoreOptionsJson(const SimulatedDeviceOptions& options, double installedAt) {
    nlohmann::ordered_json j;
    j["login"] = ToString(options.login);
    j["ads"] = ToString(options.ads);
    j["paced"] = options.pacedInterstitials;
    j["loginDelaySeconds"] = options.loginDelaySeconds;
    j["installedAt"] = installedAt;
    j["quietSeconds"] = SimulatedDeviceOptions::INSTALL_QUIET_SECONDS;
    j["gapSeconds"] = SimulatedDeviceOptions::INTERSTITIAL_GAP_SECONDS;
    return j.dump();
}

std::string_view ToString(SimulatedLogin login) {
    switch (login) {
        case SimulatedLogin::Ok:
            return "ok";
        case SimulatedLogin::FailOnce:
            return "fail-once";
        case SimulatedLogin::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum.
    return "?";
}

std::string_view ToString(SimulatedAds ads) {
    switch (ads) {
        case SimulatedAds::Ask:
            return "ask";
        case SimulatedAds::Watch:
            return "watch";
        case SimulatedAds::Skip:
            return "skip";
        case SimulatedAds::NoFill:
            return "no-fill";
    }
    return "?";
}

std::string SetSimulatedDeviceOption(SimulatedDeviceOptions& options, std::string_view name,
                                     std::string_view value) {
    if (name == "package") {
        if (!IsPackageName(value))
            return fmt::format(
                "--package: \"{}\" is not an application identifier such as com.nuvix.ovrel.mi", value);
        options.package = std::string(value);
        return {};
    }
    if (name == "platform") {
        if (value == "android") {
            options.platform = PlatformKind::Android;
        } else if (value == "desktop") {
            options.platform = PlatformKind::Desktop;
        } else {
            return fmt::format("--platform: expected android or desktop, got \"{}\"", value);
        }
        return {};
    }
    if (name == "login") {
        // A new enum value must be added to this list, or the option will not accept it even
        // though ToString knows it.
        for (auto v : {SimulatedLogin::Ok, SimulatedLogin::FailOnce, SimulatedLogin::Fail})
            if (value == ToString(v)) {
                options.login = v;
                return {};
            }
        return fmt::format("--login: expected ok, fail-once or fail, got \"{}\"", value);
    }
    if (name == "ads") {
        // Not an enum name, so it is matched before the loop; it means Ask with pacing off.
        if (value == "ask-unpaced") {
            options.ads = SimulatedAds::Ask;
            options.pacedInterstitials = false;
            return {};
        }
        for (auto v : {SimulatedAds::Ask, SimulatedAds::Watch, SimulatedAds::Skip, SimulatedAds::NoFill})
            if (value == ToString(v)) {
                options.ads = v;
                // Pacing is switched back on, so the last option given wins: "ask-unpaced"
                // followed by "ask" ends up paced.
                options.pacedInterstitials = true;
                return {};
            }
        return fmt::format("--ads: expected ask, ask-unpaced, watch, skip or no-fill, got \"{}\"", value);
    }
    return fmt::format("unknown device option \"{}\"", name);
}

}  // namespace pinfall
