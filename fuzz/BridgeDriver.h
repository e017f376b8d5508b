#pragma once
// A script of Android bridge reports, game calls and player taps run against the game's result pages
// with the publisher layer under them, as the fuzz target fuzz_bridge_report and the replay test
// tests/game/BridgeFuzzTest.cpp run it. The game is the result-pages harness of the tests (a level
// of two planks with a countdown, the in-game, complete and failed pages, the add-lives panel, the
// coins and lives services) over the simulated Android device, which answers the calls it receives.
// The script is lines of text, one command each:
//
//   O<name> <value>          a simulated device option (SetSimulatedDeviceOption names), only
//                            before the first other command; e.g. "Opackage com.nuvix.ovrel.mi";
//                            "Oboosters" adds the booster bar with the freeze booster, sold for a video
//   C<method> <text>         Engine::DeliverMessage("ChannelSDK", method, text)
//   A<method> <text>         Engine::DeliverMessage("AdSDK", method, text)
//   M<object> <method> <text>  DeliverMessage to any object name
//   Q<object> <method> <text>  Engine::SendMessage (delivered at the start of the next frame)
//   F<n>                     n frames of 1/60 s (1 when n is missing; at most 600, and at most
//                            3000 frames in a whole script, so every input runs quickly)
//   T<seconds>               one frame of that many seconds (0 to 10)
//   L                        the game starts a channel login (ChannelSDK::Init)
//   R                        a caller of its own asks for a rewarded video; a close report tagged
//                            "again" makes its close handler ask for the next one
//   I, P, N                  ShowInterstitialAd, PreloadRewardAd, PreloadInterstitialAd
//   X                        the player presses the simulated advert's close button
//   K                        the level being played is cleared: the complete page opens
//   G                        the countdown (3 s) of the level being played runs out: the failed
//                            page opens
//   3                        the player taps "x3" on the complete page
//   V                        the player taps revive on the failed page
//   H                        the add-lives panel opens, or, when it is open, the player taps its video
//                            button
//   Z                        the player taps the way out of the page on top: the add-lives panel's
//                            close button, the complete page's next level, the failed page's replay
//   B                        with "Oboosters": the freeze's purchase panel, when open, has its video
//                            button tapped; else the freeze is run out and its bar button pressed
//                            (which opens the panel)
//   2<command>               the page command's button pressed twice within one frame (a double
//                            press: "2V", "23", "2H", "2Z")
//
// Page commands do nothing while their page is not shown. Anything else on a line is ignored.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/flow/GameController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGameOver.h"
#include "publisher/AdRecords.h"
#include "publisher/AdSDK.h"
#include "publisher/AndroidAdSDK.h"
#include "publisher/ChannelSDK.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "publisher/SimulatedDeviceOptions.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall::fuzz {

struct BridgeOutcome {
    int commands = 0;     // lines that did something
    int delivered = 0;    // reports delivered at once (C, A, M)
    int unhandled = 0;    // of those, reports no component took
    int silentDrops = 0;  // of those, reports dropped without a warning
    int loginSuccesses = 0;
    int loginFailures = 0;
    int pageTaps = 0;  // page commands that found their page
    // Rewarded videos.
    int requestsSent = 0;         // requests that reached the Android side
    int closeReports = 0;         // close reports the advert object received
    int watchedReports = 0;       // of those, reports that may say watched (one cut short for the log may)
    int ownRequests = 0;          // requests of the script's own caller (R)
    int ownClosesHeard = 0;       // closes it heard
    int ownWatchedHeard = 0;      // of those, watched to the end
    int requestsClosedTwice = 0;  // its requests that heard a second close
    // What the pages paid.
    int livesAdded = 0;    // the add-lives panel's life
    int revives = 0;       // a failed level playing on
    int tripledCoins = 0;  // the complete page's x3
    int boosterPacks = 0;  // freeze packs the purchase panel gave for a video
    // What the pages owed: a request sent by a page's video button whose first close report said
    // watched, carried that request's number and arrived while the page was still shown,
    // with no load failure or give-up before it. Unnumbered reports are never counted as owed.
    int owedLives = 0, owedRevives = 0, owedTripled = 0, owedPacks = 0, owedOwn = 0;
    // Warnings no report or call of the script explains, with their text.
    int unexplainedWarnings = 0;
    int errors = 0;
    std::string unexplained;

    int Paid() const { return livesAdded + revives + tripledCoins + boosterPacks + ownWatchedHeard; }
};

// The run kept the rules of rewarded videos: a request hears at most one close, nothing is paid
// without a close report watched to the end, each such report and each request pay at most once,
// and every warning is accounted for.
inline bool RewardsPaidOnce(const BridgeOutcome& o) {
    return o.requestsClosedTwice == 0 && o.Paid() <= o.watchedReports && o.Paid() <= o.requestsSent &&
           o.unexplainedWarnings == 0 && o.errors == 0;
}

// Every page that owed a reward paid it.
inline bool NothingUnderpaid(const BridgeOutcome& o) {
    return o.livesAdded >= o.owedLives && o.revives >= o.owedRevives && o.tripledCoins >= o.owedTripled &&
           o.boosterPacks >= o.owedPacks && o.ownWatchedHeard >= o.owedOwn;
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

inline bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace detail

inline BridgeOutcome RunBridgeScript(std::string_view script) {
    using detail::Has;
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
    SimulatedDeviceOptions device;
    device.package = "com.nuvix.ovrel.vivo";
    device.ads = SimulatedAds::Watch;
    device.loginDelaySeconds = 0.1f;
    device.videoSeconds = 1.0f;
    device.pacedInterstitials = false;
    std::size_t first = 0;
    bool boosters = false;
    for (; first < lines.size() && !lines[first].empty() && lines[first][0] == 'O'; ++first) {
        std::string_view rest = lines[first].substr(1);
        const std::string_view name = Word(rest);
        if (name == "boosters") {
            boosters = true;
            continue;
        }
        SetSimulatedDeviceOption(device, name, rest);  // a bad option leaves them unchanged
    }

    BridgeOutcome outcome;
    // What the pages pay, as the services see it; the counters outlive the game.
    int livesSeen = 0;
    int lastBaseCoins = -1;
    bool wasActive = false, freshLevel = true;
    std::size_t levelsSeen = 0;
    std::vector<int> closesHeard;  // per request of the script's own caller
    int placementCalls = 0;        // calls that send a placement (P, N, I and every request)
    int queued = 0;                // Q commands

    LogCapture log;
    ResultPagesHarnessOptions options;
    options.device = device;
    options.countdown = 3;  // seconds: a failed level comes quickly
    // More levels than a script can complete (a completion takes 120 of its 3000 frames): past the
    // last one the complete page leads home, to a menu the harness does not have.
    options.levels = 30;
    if (boosters) {
        PUSettingsData freeze;
        freeze.type = PUType::Timer;
        freeze.icon = PUIcon::Snowflake;
        freeze.description = "booster.timer.description";
        freeze.defaultAmount = 0;
        freeze.purchaseOption = PUPurchaseType::RewardedVideo;
        freeze.purchaseAmount = 2;
        options.boosters = true;
        options.powerUps = PUDatabaseData{{freeze}};
    }
    ResultPagesHarness h(options);
    Engine& engine = h.engine;
    // The harness has no main menu, which the game asks for once as it starts; from here on every
    // warning is the script's.
    log.Clear();

    livesSeen = LivesSystem::Lives();
    // Freeze packs: the amount rising by a pack is a purchase paid for by a video.
    auto freezeAmount = [] {
        PUBehavior* b = PUController::GetPowerUpBehavior(PUType::Timer);
        return b ? b->Settings()->Amount() : 0;
    };
    int freezeSeen = boosters ? freezeAmount() : 0;
    if (boosters)
        engine.AddAfterUpdateHook([&] {
            const int now = freezeAmount();
            if (now > freezeSeen) outcome.boosterPacks += (now - freezeSeen + 1) / 2;
            freezeSeen = now;
        });
    LivesSystem::StatusChanged().Add([&](const LivesStatus&) {
        const int lives = LivesSystem::Lives();
        outcome.livesAdded += std::max(0, lives - livesSeen);
        livesSeen = lives;
    });
    // The complete page pays its coins, and for a video watched to the end three times as many again.
    CurrencyStore::Changed().Add([&](CurrencyType, int, int difference) {
        if (difference <= 0) return;
        if (lastBaseCoins > 0 && difference == 3 * lastBaseCoins) {
            ++outcome.tripledCoins;
        } else {
            lastBaseCoins = difference;
        }
    });
    // A failed level playing on without being loaded again is a revive.
    engine.AddAfterUpdateHook([&] {
        const bool active = GameController::IsGameActive();
        if (h.loadedLevels.size() != levelsSeen) {
            levelsSeen = h.loadedLevels.size();
            freshLevel = true;
        }
        if (active && !wasActive && !freshLevel) ++outcome.revives;
        if (active) freshLevel = false;
        wasActive = active;
    });

    // Who sent the latest request, read from the bridge calls as they are logged, and whether its
    // close report is still to come; a watched close report with its number, arriving while the
    // asking page is shown, is owed.
    enum class Asker { None, Lives, Revive, Tripled, Pack, Own };
    Asker asking = Asker::None;  // the command running now
    Asker latestAsker = Asker::None;
    std::optional<long long> latestId;
    bool latestOpen = false;
    auto shown = [&](Asker a) {
        switch (a) {
            case Asker::Lives:
                return UIController::IsDisplayed<UIAddLivesPanel>();
            case Asker::Revive:
                return UIController::IsDisplayed<UIGameOver>();
            case Asker::Tripled:
                return UIController::IsDisplayed<UIComplete>();
            case Asker::Pack: {
                PUUIController* ui = PUController::PowerUpsUIController();
                PUUIPurchasePanel* panel = ui ? ui->PowerUpPurchasePanel() : nullptr;
                return panel && panel->IsOpened();
            }
            case Asker::Own:
                return true;
            case Asker::None:
                break;
        }
        return false;
    };
    // The page is shown with nothing shown over it.
    auto onTop = [&](Asker a) {
        PUUIController* ui = PUController::PowerUpsUIController();
        PUUIPurchasePanel* panel = ui ? ui->PowerUpPurchasePanel() : nullptr;
        const bool purchase = panel && panel->IsOpened();
        const bool lives = UIController::IsDisplayed<UIAddLivesPanel>();
        switch (a) {
            case Asker::Lives:
                return lives;
            case Asker::Pack:
                return purchase && !lives;
            case Asker::Revive:
            case Asker::Tripled:
                return shown(a) && !lives && !purchase;
            case Asker::Own:
                return true;
            case Asker::None:
                break;
        }
        return false;
    };
    const int owingSink = Log::AddSink([&](LogLevel level, std::string_view text) {
        constexpr std::string_view show = "AdBridge showRewardAd: ", close = "AdBridge OnRewardAdClose: ";
        if (level == LogLevel::Info && text.rfind(show, 0) == 0) {
            const auto placement = nlohmann::json::parse(text.substr(show.size()), nullptr, false);
            latestId.reset();
            if (placement.is_object() && placement.contains("requestId") &&
                placement["requestId"].is_number_integer())
                latestId = placement["requestId"].get<long long>();
            // A tap meant for one page may land on another shown over it: the request is then
            // nobody's the driver can name, and owes nothing.
            latestAsker = onTop(asking) ? asking : Asker::None;
            latestOpen = latestId.has_value();
        } else if (level == LogLevel::Info && text.rfind(close, 0) == 0) {
            if (!latestOpen) return;
            const auto data = ParseRewardAdCloseData(text.substr(close.size()));
            // A report numbered for another request leaves the latest one waiting.
            if (data && data->requestId && *data->requestId != *latestId) return;
            latestOpen = false;
            if (!data || !data->requestId || !data->isEnded || !shown(latestAsker)) return;
            outcome.owedLives += latestAsker == Asker::Lives;
            outcome.owedRevives += latestAsker == Asker::Revive;
            outcome.owedTripled += latestAsker == Asker::Tripled;
            outcome.owedPacks += latestAsker == Asker::Pack;
            outcome.owedOwn += latestAsker == Asker::Own;
        } else if (text.rfind("AdBridge OnRewardAdLoadFailure", 0) == 0 ||
                   text.find("AdSDK: no close report") != std::string_view::npos) {
            latestOpen = false;
        }
    });

    std::function<void()> showReward;
    showReward = [&] {
        if (!AdSDK::Instance()) return;
        const auto request = closesHeard.size();
        closesHeard.push_back(0);
        ++outcome.ownRequests;
        const Asker before = asking;
        asking = Asker::Own;
        AdSDK::Instance()->ShowRewardAd([] {}, [] {}, [](const std::string&) {},
                                        [&, request](const RewardAdCloseData& data) {
                                            ++outcome.ownClosesHeard;
                                            if (++closesHeard[request] == 2) ++outcome.requestsClosedTwice;
                                            outcome.ownWatchedHeard += data.isEnded;
                                            if (data.tag == "again" && outcome.ownClosesHeard < 100)
                                                showReward();
                                        });
        asking = before;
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
    bool twice = false;  // the next page command presses its button twice in one frame
    auto tap = [&](Button* button, Asker asker = Asker::None) {
        asking = asker;
        ++outcome.pageTaps;
        if (twice) {
            auto* rt = button->gameObject()->GetComponent<RectTransform>();
            const Vec2 at = rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter());
            engine.input.FeedTap(at);
            engine.input.FeedTap(at);
            h.Frame();
        } else {
            h.Tap(button);
        }
        asking = Asker::None;
    };

    int framesLeft = 3000;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        twice = line.size() > 1 && line[0] == '2';
        if (twice) line.remove_prefix(1);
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
                ++queued;
                engine.SendMessage(object, method, std::string(rest));
                break;
            }
            case 'F':
                for (int n = Number(rest, 1, 1, 600); n > 0 && framesLeft > 0; --n, --framesLeft) h.Frame();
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
            case 'P':
            case 'N':
                if (!AdSDK::Instance()) break;
                ++placementCalls;
                if (line[0] == 'I') AdSDK::Instance()->ShowInterstitialAd();
                if (line[0] == 'P') AdSDK::Instance()->PreloadRewardAd();
                if (line[0] == 'N') AdSDK::Instance()->PreloadInterstitialAd();
                break;
            case 'X':
                if (h.bridge->showing() != SimulatedAndroidBridge::Showing::None) h.bridge->CloseAd();
                break;
            case 'K':
                if (GameController::IsGameActive() && framesLeft > 120) {
                    framesLeft -= 120;
                    h.CompleteLevel();
                }
                break;
            case 'G':
                if (GameController::IsGameActive() && framesLeft > 300) {
                    framesLeft -= 300;
                    h.RunOutCountdown();
                }
                break;
            case 'B':
                if (!boosters || !PUController::PowerUpsUIController()) break;
                if (PUUIPurchasePanel* panel = PUController::PowerUpsUIController()->PowerUpPurchasePanel();
                    panel && panel->IsOpened()) {
                    tap(panel->purchaseRVButton, Asker::Pack);
                } else if (GameController::IsGameActive()) {
                    PUController::SetPowerUpAmount(PUType::Timer, 0);
                    freezeSeen = 0;
                    if (PUUIBehavior* button = PUController::PowerUpsUIController()->GetPanel(PUType::Timer))
                        tap(button->button);
                }
                break;
            case '3':
                if (UIController::IsDisplayed<UIComplete>())
                    tap(h.complete->multiplyRewardButton, Asker::Tripled);
                break;
            case 'V':
                if (UIController::IsDisplayed<UIGameOver>()) tap(h.gameOver->reviveButton, Asker::Revive);
                break;
            case 'H':
                if (UIController::IsDisplayed<UIAddLivesPanel>()) {
                    tap(h.addLives->button, Asker::Lives);
                } else {
                    UIAddLivesPanel::Show(nullptr);
                }
                break;
            case 'Z':
                if (UIController::IsDisplayed<UIAddLivesPanel>()) {
                    tap(h.addLives->closeButton);
                } else if (UIController::IsDisplayed<UIComplete>()) {
                    tap(h.complete->nextLevelButton);
                } else if (UIController::IsDisplayed<UIGameOver>()) {
                    tap(h.gameOver->replayButton);
                }
                break;
            default:
                --outcome.commands;
                break;
        }
    }
    // Whatever is still queued or due arrives, and coins still flying land.
    for (int n = 0; n < 120; ++n) h.Frame();
    Log::RemoveSink(owingSink);

    outcome.requestsSent = h.BridgeCalls(AndroidAdSDK::SHOW_REWARD_AD);
    // Every close report the advert object received is logged; one cut short for the log may have
    // said watched.
    const std::string_view prefix = "AdBridge OnRewardAdClose: ";
    int invalidReports = 0, cutReports = 0;
    for (const auto& line : log.Lines()) {
        if (line.level != LogLevel::Info || line.text.rfind(prefix, 0) != 0) continue;
        const std::string_view report = std::string_view(line.text).substr(prefix.size());
        const auto data = ParseRewardAdCloseData(report);
        const bool cut = report.find("characters)") != std::string_view::npos;
        ++outcome.closeReports;
        outcome.watchedReports += cut || (data && data->isEnded);
        cutReports += cut;
        invalidReports += !cut && !data;
    }

    // Every warning has its cause in the script: a report nobody takes, a close report nobody waits
    // for (one warning each), a close report that does not parse, a video given up on, a placement
    // the device has no store for.
    int unreceived = 0, unwaited = 0, unparsed = 0, timeouts = 0, placements = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) ++outcome.errors;
        if (line.level != LogLevel::Warning) continue;
        const std::string& text = line.text;
        if (Has(text, "SendMessage: ")) {
            ++unreceived;
        } else if (Has(text, "AdSDK: a rewarded video close report with no request waiting") ||
                   Has(text, "AdSDK: a watched rewarded video closed after its asker had gone")) {
            ++unwaited;
        } else if (Has(text, "AdBridge OnRewardAdClose: the report is not a valid close record")) {
            ++unparsed;
        } else if (Has(text, "AdSDK: no close report")) {
            ++timeouts;
        } else if (Has(text, "[Android] ") && Has(text, "the request is not a placement record")) {
            ++placements;
        } else {
            ++outcome.unexplainedWarnings;
            outcome.unexplained += text + "\n";
        }
    }
    const auto over = [&](bool fault, const std::string& what) {
        if (!fault) return;
        ++outcome.unexplainedWarnings;
        outcome.unexplained += what + "\n";
    };
    over(unreceived > outcome.delivered + queued, "more warnings of reports nobody took than reports sent");
    over(unwaited > outcome.closeReports, "more than one warning for a close report");
    over(unparsed < invalidReports || unparsed > invalidReports + cutReports,
         "close reports that do not parse and their warnings differ");
    over(timeouts > outcome.requestsSent, "more videos given up on than asked for");
    over(placements > placementCalls + outcome.requestsSent, "more placement warnings than placements sent");
    return outcome;
}

}  // namespace pinfall::fuzz
