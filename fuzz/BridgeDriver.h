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
//                            "Oboosters" adds the booster bar with the freeze booster, sold for a video;
//                            "Ohints" adds it too, with the hint button and panel (every level's free
//                            hint already had, so the button opens the panel); "Ostore" adds the main
//                            menu and the skin store with a skin sold for 3 videos and coins for a video;
//                            "Ohold" holds every rewarded video's close report until the script sends it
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
//   D, D0                    with "Ohold": the close report of the oldest video held, watched to the
//                            end (D) or not (D0), with its number (queued for the next frame)
//   K                        the level being played is cleared: the complete page opens
//   G                        the countdown (3 s) of the level being played runs out: the failed
//                            page opens
//   3                        the player taps "x3" on the complete page
//   V                        the player taps revive on the failed page
//   H                        the add-lives panel opens, or, when it is open, the player taps its video
//                            button
//   Z                        the player taps the way out of the page on top: the add-lives panel's
//                            close button, the replay offer's, the complete page's next level, the
//                            failed page's replay, the skin store's close button, the main menu's play
//                            button
//   Y                        the replay offer, when open, has its video button tapped; else the in-game
//                            page's replay button is tapped (which opens it)
//   J                        with "Ohints": the hint panel, when open, has its video button tapped; else
//                            the hint button is tapped (which opens the panel)
//   S                        with "Ostore": on the skin store, its coins-for-a-video button; on the main
//                            menu, its store button; on the failed page, its menu button
//   W                        with "Ostore": on the skin store, the skin sold for videos: its cell is
//                            tapped (a preview), or, when it is the one previewed, its price button
//   B                        with "Oboosters": the freeze's purchase panel, when open, has its video
//                            button tapped; else the freeze is run out and its bar button pressed
//                            (which opens the panel)
//   2<command>               the page command's button pressed twice within one frame (a double
//                            press: "2V", "23", "2H", "2Z", "2Y", "2J", "2S", "2W")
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
#include "engine/Object.h"
#include "engine/Time.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIInput.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/LevelController.h"
#include "game/hints/HintController.h"
#include "game/hints/HintSave.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/SkinStoreDatabase.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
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
    int restarts = 0;      // the stage started again, without a new level (the replay offer)
    int hintCredits = 0;   // hints paid for (the hint panel's video)
    int skinVideos = 0;    // videos counted towards the skin sold for videos
    int videoCoins = 0;    // the skin store's coins for a video
    // What the pages owed. A request is a page's when its video button, shown with nothing over it,
    // sent it. Its close report is the first one after it that carries its number, or none (an
    // Android side that numbers nothing answers in order: an unnumbered report goes first to a
    // request given up on whose report has not come). The request owes its page's reward when that
    // report says watched (for the replay offer, any report), no load failure came before it, it came
    // within CLOSE_REPORT_TIMEOUT_SECONDS, and the page still asks: it is shown (for the hint, the
    // same stage is still in play).
    int owedLives = 0, owedRevives = 0, owedTripled = 0, owedPacks = 0, owedOwn = 0;
    int owedRestarts = 0, owedHints = 0, owedSkinVideos = 0, owedVideoCoins = 0;
    // Warnings no report or call of the script explains, with their text.
    int unexplainedWarnings = 0;
    int errors = 0;
    std::string unexplained;

    // Rewards for a video watched to the end, and all rewards (the replay offer's restart comes with
    // any close report).
    int PaidForWatched() const {
        return livesAdded + revives + tripledCoins + boosterPacks + hintCredits + skinVideos + videoCoins +
               ownWatchedHeard;
    }
    int Paid() const { return PaidForWatched() + restarts; }
};

// The run kept the rules of rewarded videos: a request hears at most one close, nothing is paid
// without a close report watched to the end, each such report and each request pay at most once,
// and every warning is accounted for.
inline bool RewardsPaidOnce(const BridgeOutcome& o) {
    return o.requestsClosedTwice == 0 && o.PaidForWatched() <= o.watchedReports &&
           o.restarts <= o.closeReports && o.Paid() <= o.requestsSent && o.unexplainedWarnings == 0 &&
           o.errors == 0;
}

// Every page that owed a reward paid it.
inline bool NothingUnderpaid(const BridgeOutcome& o) {
    return o.livesAdded >= o.owedLives && o.revives >= o.owedRevives && o.tripledCoins >= o.owedTripled &&
           o.boosterPacks >= o.owedPacks && o.ownWatchedHeard >= o.owedOwn && o.restarts >= o.owedRestarts &&
           o.hintCredits >= o.owedHints && o.skinVideos >= o.owedSkinVideos &&
           o.videoCoins >= o.owedVideoCoins;
}

// What was paid and owed, for a failure message.
inline std::string Explain(const BridgeOutcome& o) {
    const auto n = [](int v) { return std::to_string(v); };
    return "paid " + n(o.Paid()) + " (lives " + n(o.livesAdded) + ", revives " + n(o.revives) + ", x3 " +
           n(o.tripledCoins) + ", packs " + n(o.boosterPacks) + ", restarts " + n(o.restarts) + ", hints " +
           n(o.hintCredits) + ", skin videos " + n(o.skinVideos) + ", video coins " + n(o.videoCoins) +
           ", own " + n(o.ownWatchedHeard) + ") for " + n(o.requestsSent) + " requests, " +
           n(o.closeReports) + " close reports, " + n(o.watchedReports) + " watched; owed lives " +
           n(o.owedLives) + ", revives " + n(o.owedRevives) + ", x3 " + n(o.owedTripled) + ", packs " +
           n(o.owedPacks) + ", restarts " + n(o.owedRestarts) + ", hints " + n(o.owedHints) +
           ", skin videos " + n(o.owedSkinVideos) + ", video coins " + n(o.owedVideoCoins) + ", own " +
           n(o.owedOwn) + "; closed twice " + n(o.requestsClosedTwice) + "; errors " + n(o.errors) + "\n" +
           o.unexplained;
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

// The in-game page as the level controller reports to it, passed on unchanged; counts the stages
// built again without a new level (a level load names its number first).
class StageBuildCounter : public IGameView {
public:
    IGameView* next = nullptr;
    int rebuilt = 0;
    void UpdateLevelNumber(int levelNumber) override {
        newLevel_ = true;
        next->UpdateLevelNumber(levelNumber);
    }
    void SpawnLevelStages(int stages) override { next->SpawnLevelStages(stages); }
    void SetActiveStage(int stageIndex) override {
        if (!newLevel_) ++rebuilt;
        newLevel_ = false;
        next->SetActiveStage(stageIndex);
    }
    void ShowStageComplete(std::function<void()> onMaxFade) override {
        next->ShowStageComplete(std::move(onMaxFade));
    }
    void ShowNoMoreMovesIndicator() override { next->ShowNoMoreMovesIndicator(); }
    void HideNoMoreMovesIndicator(bool instantly) override { next->HideNoMoreMovesIndicator(instantly); }

private:
    bool newLevel_ = false;
};

// The Android side of "Ohold": a rewarded video is answered "loading" and "loaded" at once, and its
// close report comes only when the script sends one (D, or any A report), late or never. Every other
// call goes on to the simulated phone.
class HeldVideos : public JavaBridge {
public:
    HeldVideos(Engine& engine, JavaBridge* next) : engine_(engine), next_(next) {}
    bool CreateClass(const std::string& className) override { return next_->CreateClass(className); }
    void CallStatic(const std::string& className, const std::string& method,
                    const std::optional<std::string>& argument) override {
        if (className != AndroidAdSDK::CLASS_NAME || method != AndroidAdSDK::SHOW_REWARD_AD) {
            next_->CallStatic(className, method, argument);
            return;
        }
        const auto request = nlohmann::json::parse(argument.value_or(""), nullptr, false);
        ids.push_back(request.is_object() && request.contains("requestId") &&
                              request["requestId"].is_number_integer()
                          ? request["requestId"].get<long long>()
                          : -1);
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdLoading", "");
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdLoadSuccess", "");
    }
    // The close report of the oldest video still held, with its number.
    bool CloseOldest(bool watched) {
        if (closed_ >= ids.size()) return false;
        const nlohmann::json report = {{"isEnded", watched}, {"tag", "held"}, {"requestId", ids[closed_++]}};
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", report.dump());
        return true;
    }
    std::vector<long long> ids;  // of the show calls it held, in order

private:
    Engine& engine_;
    JavaBridge* next_;
    std::size_t closed_ = 0;
};

// The skin store of "Ostore": the board skins that come first in the shipped catalogue, one free, one
// sold for videos; coins for a video in an amount no level pays.
inline constexpr int STORE_VIDEO_COINS = 7;
inline constexpr const char* STORE_CATALOGUE = R"({
  "tabs": [{"uniqueId": "a", "name": "skinstore.tab.boards", "backgroundColor": "#4C82CF", "panelColor": "#FFF6E8",
            "tabActiveColor": "#FFB13B", "tabDisabledColor": "#D8C7AC", "productBackgroundColor": "#F4E4CC"}],
  "products": [
    {"uniqueId": "classic", "tabId": 0, "name": "skin.classic", "skinId": "classic", "cost": 0},
    {"uniqueId": "forest", "tabId": 0, "name": "skin.forest", "skinId": "forest", "purchaseType": "RewardedVideo", "cost": 3}
  ],
  "coinsForAdsAmount": 7,
  "currencyForAds": "Coins"
})";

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
    bool boosters = false, hints = false, store = false, hold = false;
    for (; first < lines.size() && !lines[first].empty() && lines[first][0] == 'O'; ++first) {
        std::string_view rest = lines[first].substr(1);
        const std::string_view name = Word(rest);
        if (name == "boosters" || name == "hints") {
            boosters = true;
            hints = hints || name == "hints";
            continue;
        }
        if (name == "store" || name == "hold") {
            store = store || name == "store";
            hold = hold || name == "hold";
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

    detail::StageBuildCounter stageBuilds;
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
    options.hints = hints;
    if (store) options.skinStore = detail::STORE_CATALOGUE;
    // A hint's search runs on a worker thread; waited for in the frame it is started, the run is the
    // same every time.
    HintController::ResultGate() = [] { return true; };
    ResultPagesHarness h(options);
    Engine& engine = h.engine;
    // The harness has no main menu, which the game asks for once as it starts; from here on every
    // warning is the script's.
    log.Clear();
    if (hints)
        if (SaveStore::Instance()) {
            // The player has had every level's free hint: the hint button opens the panel.
            HintSave& save = SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY);
            for (int level = 0; level < options.levels; ++level) save.usedByLevel[std::to_string(level)] = 1;
        }
    JavaBridge* const phone = engine.bridge;
    detail::HeldVideos held(engine, phone);
    if (hold) engine.bridge = &held;
    stageBuilds.next = LevelController::view;
    if (stageBuilds.next) LevelController::view = &stageBuilds;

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
    // Paid hints rising: the panel's video paid (its coins button is never pressed).
    int creditsSeen = HintController::PaidCredits();
    // The skin sold for videos and its count.
    SkinStoreProductContainer* videoSkin = nullptr;
    if (h.storeController)
        for (auto& c : h.storeController->GetProducts(h.storeController->GetTab(0)))
            if (c.ProductData->uniqueId == "forest") videoSkin = &c;
    auto skinCount = [&] { return videoSkin ? videoSkin->ProductData->RewardedVideoWatchedAmount() : 0; };
    int skinSeen = skinCount();
    engine.AddAfterUpdateHook([&] {
        const int credits = HintController::PaidCredits();
        outcome.hintCredits += std::max(0, credits - creditsSeen);
        creditsSeen = credits;
        const int count = skinCount();
        outcome.skinVideos += std::max(0, count - skinSeen);
        skinSeen = count;
    });
    LivesSystem::StatusChanged().Add([&](const LivesStatus&) {
        const int lives = LivesSystem::Lives();
        outcome.livesAdded += std::max(0, lives - livesSeen);
        livesSeen = lives;
    });
    // The complete page pays its coins, and for a video watched to the end three times as many again;
    // the store pays its own amount for a video.
    CurrencyStore::Changed().Add([&](CurrencyType, int, int difference) {
        if (difference <= 0) return;
        if (store && difference == detail::STORE_VIDEO_COINS) {
            ++outcome.videoCoins;
        } else if (lastBaseCoins > 0 && difference == 3 * lastBaseCoins) {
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

    // The hint panel, found once by its name on the in-game page.
    GameObject* hintPanel = nullptr;
    if (hints && h.inGame)
        for (int i = 0; i < static_cast<int>(h.inGame->transform()->childCount()); ++i)
            if (GameObject* child = h.inGame->transform()->GetChild(i)->gameObject();
                child->name() == "Hint Panel")
                hintPanel = child;
    auto hintPanelOpen = [&] { return hintPanel && hintPanel->activeSelf(); };
    auto purchaseOpen = [] {
        PUUIController* ui = PUController::PowerUpsUIController();
        PUUIPurchasePanel* panel = ui ? ui->PowerUpPurchasePanel() : nullptr;
        return panel && panel->IsOpened();
    };
    auto replayOpen = [&] { return h.replayOffer && h.replayOffer->IsAcceptingChoices(); };
    auto storeShown = [&] { return h.store && UIController::IsDisplayed(h.store); };

    // Who sent the latest request, read from the bridge calls as they are logged, and whether its
    // close report is still to come.
    enum class Asker { None, Lives, Revive, Tripled, Pack, Replay, Hint, SkinVideo, VideoCoins, Own };
    Asker asking = Asker::None;  // the command running now
    struct Latest {
        Asker asker = Asker::None;
        std::optional<long long> id;
        bool awaiting = false;  // its close report is still to come
        bool failed = false;    // a load failure was reported for it
        bool gone = false;      // its page stopped asking at the end of a frame since
        double sentAt = 0;      // unscaled game time
        const void* stage = nullptr;
        int stageId = -1;
    } latest;
    // Requests given up on whose close report has not come: their numbers, and how many in all.
    std::vector<long long> givenUp;
    int lateCloses = 0;
    // The page still asks for its answer.
    auto asks = [&](const Latest& r) {
        switch (r.asker) {
            case Asker::Lives:
                return UIController::IsDisplayed<UIAddLivesPanel>();
            case Asker::Revive:
                return UIController::IsDisplayed<UIGameOver>();
            case Asker::Tripled:
                return UIController::IsDisplayed<UIComplete>();
            case Asker::Pack:
                return purchaseOpen();
            case Asker::Replay:
                // A stage is restarted only while its level is in play.
                return replayOpen() && GameController::IsGameActive();
            case Asker::Hint:
                // The hint is for the stage in play.
                return GameController::IsGameActive() && LevelController::IsLevelLoaded() &&
                       LevelController::Stage() == r.stage && LevelController::StageId() == r.stageId;
            case Asker::SkinVideo:
                return storeShown() && videoSkin && !videoSkin->IsUnlocked();
            case Asker::VideoCoins:
                return storeShown();
            case Asker::Own:
                return true;
            case Asker::None:
                break;
        }
        return false;
    };
    auto owe = [&](Asker a) {
        outcome.owedLives += a == Asker::Lives;
        outcome.owedRevives += a == Asker::Revive;
        outcome.owedTripled += a == Asker::Tripled;
        outcome.owedPacks += a == Asker::Pack;
        outcome.owedRestarts += a == Asker::Replay;
        outcome.owedHints += a == Asker::Hint;
        outcome.owedSkinVideos += a == Asker::SkinVideo;
        outcome.owedVideoCoins += a == Asker::VideoCoins;
        outcome.owedOwn += a == Asker::Own;
    };
    // A request with no close report CLOSE_REPORT_TIMEOUT_SECONDS after it went out is given up on.
    engine.AddAfterUpdateHook([&] {
        if (latest.awaiting && !asks(latest)) latest.gone = true;
        if (!latest.awaiting ||
            Time::realtimeSinceStartup() - latest.sentAt < AdSDK::CLOSE_REPORT_TIMEOUT_SECONDS)
            return;
        latest.awaiting = false;
        ++lateCloses;
        if (latest.id) givenUp.push_back(*latest.id);
    });
    const int owingSink = Log::AddSink([&](LogLevel level, std::string_view text) {
        constexpr std::string_view show = "AdBridge showRewardAd: ", close = "AdBridge OnRewardAdClose: ";
        if (level != LogLevel::Info) return;
        if (text.rfind(show, 0) == 0) {
            const auto placement = nlohmann::json::parse(text.substr(show.size()), nullptr, false);
            latest = Latest{};
            if (placement.is_object() && placement.contains("requestId") &&
                placement["requestId"].is_number_integer())
                latest.id = placement["requestId"].get<long long>();
            latest.asker = asking;
            latest.awaiting = true;
            latest.sentAt = Time::realtimeSinceStartup();
            latest.stage = LevelController::Stage();
            latest.stageId = LevelController::StageId();
            // Sent by a page no longer shown: nobody's the driver can name, owing nothing.
            if (!asks(latest)) latest.asker = Asker::None;
        } else if (text.rfind(close, 0) == 0) {
            // A report that does not parse is counted as one not watched to the end, with no number.
            const auto data =
                ParseRewardAdCloseData(text.substr(close.size())).value_or(RewardAdCloseData{false, "", {}});
            if (data.requestId) {
                const auto late = std::find(givenUp.begin(), givenUp.end(), *data.requestId);
                if (late != givenUp.end()) {
                    // The report of a request given up on: it has come now.
                    givenUp.erase(late);
                    lateCloses = std::max(0, lateCloses - 1);
                    return;
                }
                // A report numbered for another request leaves the latest one waiting.
                if (!latest.awaiting || !latest.id || *data.requestId != *latest.id) return;
            } else if (lateCloses > 0) {
                // Unnumbered reports come in order: this one is for the oldest request given up on.
                --lateCloses;
                if (!givenUp.empty()) givenUp.erase(givenUp.begin());
                return;
            }
            if (!latest.awaiting) return;
            latest.awaiting = false;
            if (latest.failed || latest.gone || !asks(latest)) return;
            if (data.isEnded || latest.asker == Asker::Replay) owe(latest.asker);
        } else if (text.rfind("AdBridge OnRewardAdLoadFailure", 0) == 0) {
            latest.failed = true;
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
    // A tap on the centre of a button (twice within the frame for a double press). A tap meant for
    // one page may land on another drawn over it: a request it sends is then nobody's the driver can
    // name, and owes nothing.
    auto tap = [&](Component* target, Asker asker = Asker::None) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        const Vec2 at = rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter());
        const bool hits = UIInput::Raycast(at).button == target->gameObject()->GetComponent<Button>();
        asking = hits ? asker : Asker::None;
        ++outcome.pageTaps;
        engine.input.FeedTap(at);
        if (twice) engine.input.FeedTap(at);
        h.Frame();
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
            case 'D':
                if (hold && held.CloseOldest(rest != "0")) ++queued;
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
                } else if (replayOpen()) {
                    tap(h.replayOffer->exitButton);
                } else if (UIController::IsDisplayed<UIComplete>()) {
                    tap(h.complete->nextLevelButton);
                } else if (UIController::IsDisplayed<UIGameOver>()) {
                    tap(h.gameOver->replayButton);
                } else if (storeShown()) {
                    tap(h.store->closeButton);
                } else if (h.menu && UIController::IsDisplayed(h.menu)) {
                    tap(h.menu->playButton);
                }
                break;
            case 'Y':
                if (replayOpen()) {
                    tap(h.replayOffer->adButton, Asker::Replay);
                } else if (UIController::IsDisplayed<UIGame>() && GameController::IsGameActive() &&
                           h.inGame->replayButton) {
                    tap(h.inGame->replayButton);
                }
                break;
            case 'J':
                if (!hints || !UIController::IsDisplayed<UIGame>()) break;
                if (hintPanelOpen()) {
                    if (RectTransform* video = UIInput::FindShown("Video Button")) tap(video, Asker::Hint);
                } else if (RectTransform* button = UIInput::FindShown("Hint Button")) {
                    tap(button);
                }
                break;
            case 'S':
                if (!store) break;
                if (storeShown()) {
                    tap(h.store->coinsForAdsButton, Asker::VideoCoins);
                } else if (UIController::IsDisplayed(h.menu)) {
                    tap(h.menu->skinsStoreButton.button);
                } else if (UIController::IsDisplayed<UIGameOver>()) {
                    tap(h.gameOver->menuButton);
                }
                break;
            case 'W':
                if (!storeShown() || !videoSkin) break;
                if (h.store->PreviewedProductContainer == videoSkin) {
                    tap(h.store->buyButton, Asker::SkinVideo);
                } else {
                    for (UISkinItem* item : h.store->storeGrid->StoreItemsList())
                        if (item->Data == videoSkin) tap(item->button);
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
    outcome.restarts = stageBuilds.rebuilt;
    if (LevelController::view == &stageBuilds) LevelController::view = stageBuilds.next;
    HintController::ResultGate() = nullptr;

    outcome.requestsSent = h.BridgeCalls(AndroidAdSDK::SHOW_REWARD_AD) + static_cast<int>(held.ids.size());
    if (engine.bridge == &held) engine.bridge = phone;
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
