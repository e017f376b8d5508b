#pragma once
// A script of Android bridge reports and game calls run against a booted publisher layer, as the
// fuzz target fuzz_bridge_report and the replay test tests/publisher/BridgeFuzzReplayTest.cpp run
// it. The simulated Android device answers the calls it receives, the boot scene "Init" is loaded,
// and "Game" is a dummy scene. The script is lines of text, one command each:
//
//   O<name> <value>          a simulated device option (SetSimulatedDeviceOption names), only
//                            before the first other command; e.g. "Opackage com.nuvix.ovrel.mi"
//   C<method> <text>         Engine::DeliverMessage("ChannelSDK", method, text)
//   A<method> <text>         Engine::DeliverMessage("AdSDK", method, text)
//   M<object> <method> <text>  DeliverMessage to any object name
//   Q<object> <method> <text>  Engine::SendMessage (delivered at the start of the next frame)
//   F<n>                     n frames of 1/60 s (1 when n is missing; at most 600, and at most
//                            3000 frames in a whole script, so every input runs quickly)
//   T<seconds>               one frame of that many seconds (0 to 10)
//   L                        the game starts a channel login (ChannelSDK::Init)
//   R                        the game asks for a rewarded video; a close report tagged "again"
//                            makes its close handler ask for the next one
//   I, P, N                  ShowInterstitialAd, PreloadRewardAd, PreloadInterstitialAd
//   X                        the player presses the simulated advert's close button
//   S                        the boot scene is loaded again
//
// Anything else on a line is ignored. A delivered report that no component handles must be warned
// about: the outcome counts those that were dropped silently.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "publisher/AdRecords.h"
#include "publisher/AdSDK.h"
#include "publisher/ChannelSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "publisher/SimulatedDeviceOptions.h"

namespace pinfall::fuzz {

struct BridgeOutcome {
    int commands = 0;        // lines that did something
    int delivered = 0;       // reports delivered at once (C, A, M)
    int unhandled = 0;       // of those, reports no component took
    int silentDrops = 0;     // of those, reports dropped without a warning
    int loginSuccesses = 0;  // callbacks the game heard
    int loginFailures = 0;
    int rewardCloses = 0;
    int gameLoads = 0;  // times the dummy "Game" scene was built
    // Rewarded videos: the game's requests must hear at most one close each, and a close watched to
    // the end only when the Android side reported one.
    int rewardRequests = 0;
    int requestsClosedTwice = 0;  // requests whose close handler ran more than once
    int watchedCloses = 0;        // closes with isEnded the game heard
    int watchedReports = 0;       // close reports the advert object received that may say watched
};

// The run kept the rules of rewarded videos.
inline bool RewardsPaidOnce(const BridgeOutcome& o) {
    return o.requestsClosedTwice == 0 && o.watchedCloses <= o.watchedReports;
}

namespace detail {

inline std::string_view Word(std::string_view& rest) {
    const auto space = rest.find(' ');
    std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

inline int Number(std::string_view text, int fallback, int low, int high) {
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec != std::errc()) value = fallback;
    return std::clamp(value, low, high);
}

}  // namespace detail

inline BridgeOutcome RunBridgeScript(std::string_view script) {
    using detail::Number;
    using detail::Word;

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= script.size();) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        lines.push_back(script.substr(start, end - start));
        start = end + 1;
    }

    // Leading option lines set up the device.
    SimulatedDeviceOptions options;
    options.ads = SimulatedAds::Watch;
    options.loginDelaySeconds = 0.1f;
    options.videoSeconds = 1.0f;
    std::size_t first = 0;
    for (; first < lines.size() && !lines[first].empty() && lines[first][0] == 'O'; ++first) {
        std::string_view rest = lines[first].substr(1);
        const std::string_view name = Word(rest);
        SetSimulatedDeviceOption(options, name, rest);  // a bad option leaves them unchanged
    }

    BridgeOutcome outcome;
    LogCapture log;
    Engine engine;
    SimulatedAndroidBridge bridge(engine, options);
    PublisherConfig config;
    config.oppoParams.appSecret = "fuzz-secret";
    config.honorParams = {"fuzz-app", "fuzz-cp"};
    config.xiaoMiAdParams.rewardPosId = "fuzz-reward";
    config.huaweiAdParams = {"fuzz-reward", "fuzz-inter"};
    RegisterPublisherScenes(engine.scenes, config);
    engine.scenes.Register("Game", [&outcome](Scene&) {
        ++outcome.gameLoads;
        GameObject::Create("GameRoot");
    });
    engine.LoadSceneNow(INIT_SCENE);

    // The game's side of a rewarded video: a close tagged "again" asks for the next one.
    std::vector<int> closesHeard;  // per request
    std::function<void()> showReward;
    showReward = [&] {
        if (!AdSDK::Instance()) return;
        const auto request = closesHeard.size();
        closesHeard.push_back(0);
        ++outcome.rewardRequests;
        AdSDK::Instance()->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                                        [&, request](const RewardAdCloseData& data) {
                                            ++outcome.rewardCloses;
                                            if (++closesHeard[request] == 2) ++outcome.requestsClosedTwice;
                                            outcome.watchedCloses += data.isEnded;
                                            if (data.tag == "again" && outcome.rewardCloses < 100)
                                                showReward();
                                        });
    };

    auto deliver = [&](const std::string& object, std::string_view rest) {
        const std::string method(Word(rest));
        const int warningsBefore = log.Count(LogLevel::Warning);
        ++outcome.delivered;
        if (!engine.DeliverMessage(object, method, std::string(rest))) {
            ++outcome.unhandled;
            if (log.Count(LogLevel::Warning) == warningsBefore) ++outcome.silentDrops;
        }
    };

    int framesLeft = 3000;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        std::string_view rest = line.substr(1);
        ++outcome.commands;
        switch (line[0]) {
            case 'C':
                deliver(CHANNEL_SDK_OBJECT_NAME, rest);
                break;
            case 'A':
                deliver(AD_SDK_OBJECT_NAME, rest);
                break;
            case 'M': {
                const std::string object(Word(rest));
                deliver(object, rest);
                break;
            }
            case 'Q': {
                const std::string object(Word(rest));
                const std::string method(Word(rest));
                engine.SendMessage(object, method, std::string(rest));
                break;
            }
            case 'F':
                for (int n = Number(rest, 1, 1, 600); n > 0 && framesLeft > 0; --n, --framesLeft)
                    engine.Frame(1.0f / 60.0f);
                break;
            case 'T':
                if (framesLeft-- > 0) engine.Frame(static_cast<float>(Number(rest, 1, 0, 10)));
                break;
            case 'L':
                if (ChannelSDK::Instance()) {
                    ChannelSDK::Instance()->Init([&] { ++outcome.loginSuccesses; },
                                                 [&](const std::string&) { ++outcome.loginFailures; });
                }
                break;
            case 'R':
                showReward();
                break;
            case 'I':
                if (AdSDK::Instance()) AdSDK::Instance()->ShowInterstitialAd();
                break;
            case 'P':
                if (AdSDK::Instance()) AdSDK::Instance()->PreloadRewardAd();
                break;
            case 'N':
                if (AdSDK::Instance()) AdSDK::Instance()->PreloadInterstitialAd();
                break;
            case 'X':
                if (bridge.showing() != SimulatedAndroidBridge::Showing::None) bridge.CloseAd();
                break;
            case 'S':
                engine.scenes.LoadScene(INIT_SCENE);
                break;
            default:
                --outcome.commands;
                break;
        }
    }
    // Whatever is still queued or due arrives.
    for (int n = 0; n < 3; ++n) engine.Frame(1.0f / 60.0f);
    // Every close report the advert object received is logged; one cut short for the log may have
    // said watched.
    const std::string_view prefix = "AdBridge OnRewardAdClose: ";
    for (const auto& line : log.Lines()) {
        if (line.text.rfind(prefix, 0) != 0) continue;
        const std::string_view report = std::string_view(line.text).substr(prefix.size());
        const auto data = ParseRewardAdCloseData(report);
        const bool cut = report.find("characters)") != std::string_view::npos;
        outcome.watchedReports += cut || (data && data->isEnded);
    }
    return outcome;
}

}  // namespace pinfall::fuzz
