// Every rewarded video of the game, through its real page and the advert SDK, against an Android side
// the test answers by hand: late, twice, or never. Whatever happens, a watched video pays once, for
// the press that asked for it, and only while its page is still there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIInput.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/hints/HintController.h"
#include "game/hints/HintSave.h"
#include "game/lives/LivesIndicator.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/powerups/PUUIPanels.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "publisher/AdSDK.h"
#include "publisher/AndroidAdSDK.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall {
namespace {

// The phone's advert side held in the test's hand. A show call is answered "loading" and "loaded"
// at once, as a phone does; its close report (with the request's number, as the phone sends it
// back) comes only when the test says. Every other call goes on to the simulated phone.
class HeldVideos : public JavaBridge {
public:
    explicit HeldVideos(Engine& engine) : engine_(engine), next_(engine.bridge) { engine.bridge = this; }
    ~HeldVideos() override {
        if (engine_.bridge == this) engine_.bridge = next_;
    }
    bool CreateClass(const std::string& className) override { return next_->CreateClass(className); }
    void CallStatic(const std::string& className, const std::string& method,
                    const std::optional<std::string>& argument) override {
        if (method != AndroidAdSDK::SHOW_REWARD_AD) {
            next_->CallStatic(className, method, argument);
            return;
        }
        auto request = nlohmann::json::parse(argument.value_or("{}"), nullptr, false);
        ids.push_back(request.is_object() ? request.value("requestId", -1LL) : -1LL);
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdLoading", "");
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdLoadSuccess", "");
    }
    // The close report of the i-th video shown.
    void Close(size_t i, bool watched) {
        nlohmann::json report = {{"isEnded", watched}, {"tag", "held"}, {"requestId", ids.at(i)}};
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose", report.dump());
    }
    // A close report without a number, as an older Android side sends it.
    void CloseUnnumbered(bool watched) {
        engine_.SendMessage(AD_SDK_OBJECT_NAME, "OnRewardAdClose",
                            nlohmann::json{{"isEnded", watched}}.dump());
    }
    std::vector<long long> ids;  // of the show calls, in order

private:
    Engine& engine_;
    JavaBridge* next_;
};

// One product paid in videos, the coins-for-a-video button.
const char* kCatalogue = R"({
  "tabs": [{"uniqueId": "a", "name": "skinstore.tab.boards", "backgroundColor": "#4C82CF", "panelColor": "#FFF6E8",
            "tabActiveColor": "#FFB13B", "tabDisabledColor": "#D8C7AC", "productBackgroundColor": "#F4E4CC"}],
  "products": [
    {"uniqueId": "classic", "tabId": 0, "name": "skin.classic", "skinId": "classic", "cost": 0},
    {"uniqueId": "forest", "tabId": 0, "name": "skin.forest", "skinId": "forest", "purchaseType": "RewardedVideo", "cost": 3}
  ],
  "coinsForAdsAmount": 100,
  "currencyForAds": "Coins"
})";

constexpr PUType kBooster = PUType::DestroyPlank;

PUSettings* Booster() {
    return PUController::GetPowerUpBehavior(kBooster)->Settings();
}

// The booster bar holds one booster, open from the first level, sold for a video and run out from
// the start: its button opens the purchase panel.
PUDatabaseData OneVideoBooster() {
    PUSettingsData hammer;
    hammer.type = kBooster;
    hammer.icon = PUIcon::Hammer;
    hammer.description = "booster.destroyplank.description";
    hammer.defaultAmount = 0;
    hammer.purchaseOption = PUPurchaseType::RewardedVideo;
    hammer.purchaseAmount = 2;
    return PUDatabaseData{{hammer}};
}

// The result-pages game (with the booster bar, and the hints or the skin store when asked for) and
// the phone held by the test. Every page is reached by taps on the buttons as the game draws them.
struct World {
    explicit World(ResultPagesHarnessOptions options) : h(std::move(options)), phone(h.engine) {}
    // A tap on `target` as drawn. Unless `mayMiss` (a second press, which the page may no longer take),
    // it must land there and not on something over it or on a button that is off.
    void Tap(Component* target) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        const Vec2 at = rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter());
        if (!mayMiss) {
            EXPECT_EQ(UIInput::Raycast(at).button, target->gameObject()->GetComponentInChildren<Button>())
                << target->gameObject()->name() << " is not under the tap";
        }
        h.Tap(target);
    }
    bool mayMiss = false;
    // Quits the level from the pause page, confirming that it costs a life.
    void QuitLevel() {
        Tap(h.inGame->pauseButton);
        h.Step(0.7f);
        Tap(h.pause->quitButton);
        h.Step(0.7f);
        Tap(h.pause->levelQuitPopUp->confirmButton);
        h.Step(1.0f);
    }
    // From a level to the store: quit it, then the menu's store button.
    bool OpenStore() {
        QuitLevel();
        for (int i = 0; i < 180 && !UIController::IsDisplayed(h.menu); ++i) h.Frame();
        h.Step(0.5f);
        if (!UIController::IsDisplayed(h.menu)) return false;
        Tap(h.menu->skinsStoreButton.button);
        h.Step(0.7f);
        return UIController::IsDisplayed(h.store);
    }
    SkinStoreProductContainer* Forest() {
        for (auto& c : h.storeController->GetProducts(h.storeController->GetTab(0)))
            if (c.ProductData->uniqueId == "forest") return &c;
        return nullptr;
    }
    UISkinItem* ForestCell() {
        for (UISkinItem* item : h.store->storeGrid->StoreItemsList())
            if (item->Data->ProductData->uniqueId == "forest") return item;
        return nullptr;
    }
    // Waits long minutes of the phone's time in big frames.
    void WaitMinutes(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) h.engine.Frame(0.5f);
    }

    ResultPagesHarness h;
    HeldVideos phone;
};

struct RewardPath {
    const char* name;
    float countdown;  // of the harness; 0: none
    enum class Extra { None, Hints, Store } extra = Extra::None;
    // Reaches the page with the video button; false when it did not open.
    std::function<bool(World&)> open;
    // Presses its video button.
    std::function<void(World&)> press;
    // Takes the page away while the video is out, as the player would; empty where the page's buttons
    // wait for the video (its Timeout case then has the page go before the late report).
    std::function<void(World&)> leave;
    // What has been paid since `open` returned, in rewards (one life, one revive, ...).
    std::function<int(World&)> paid;
    bool paysOnAnyClose = false;  // the replay offer restarts on any close report
    float settle = 3.0f;          // seconds for a reward to land (coin flights)
};

int base = 0;  // the counter `paid` counts from, taken when the page has opened

using Extra = RewardPath::Extra;

std::vector<RewardPath> Paths() {
    return {
        {"a life for a video", 10, Extra::None,
         [](World& w) {
             // One life left, the others on their way back: the failed page's lives counter offers more.
             LivesSystem::TakeLife(LivesSystem::Lives() - 1);
             if (!w.h.RunOutCountdown()) return false;
             w.h.Step(1.5f);
             w.Tap(w.h.gameOver->livesIndicator->addButton);
             w.h.Step(0.5f);
             base = LivesSystem::Lives();
             return UIController::IsDisplayed(w.h.addLives);
         },
         [](World& w) { w.Tap(w.h.addLives->button); }, [](World& w) { w.Tap(w.h.addLives->closeButton); },
         [](World&) { return LivesSystem::Lives() - base; }},
        {"revive", 10, Extra::None,
         [](World& w) {
             const bool failed = w.h.RunOutCountdown();
             w.h.Step(1.5f);
             return failed;
         },
         [](World& w) { w.Tap(w.h.gameOver->reviveButton); },
         [](World& w) { w.Tap(w.h.gameOver->menuButton); },
         [](World&) {
             GameplayTimer* timer = LevelController::GetGameplayTimer();
             return GameController::IsGameActive() && timer && timer->MaxTime() == 30 ? 1 : 0;
         }},
        {"x3 of the level's coins", 0, Extra::None,
         [](World& w) {
             const bool completed = w.h.CompleteLevel();
             w.h.Step(3.0f);
             base = ResultPagesHarness::Coins();
             return completed;
         },
         [](World& w) { w.Tap(w.h.complete->multiplyRewardButton); },
         // The way-on buttons wait for the video; a video not watched leads to the next level.
         nullptr,
         [](World& w) { return (ResultPagesHarness::Coins() - base) / (3 * w.h.complete->currentReward()); }},
        {"the replay offer", 20, Extra::None,
         [](World& w) {
             w.h.Step(8.0f);
             w.Tap(w.h.inGame->replayButton);
             w.h.Step(0.5f);
             return w.h.replayOffer->IsAcceptingChoices();
         },
         [](World& w) { w.Tap(w.h.replayOffer->adButton); },
         [](World& w) { w.Tap(w.h.replayOffer->exitButton); },
         // A restart sets the countdown back to the full 20 s.
         [](World&) { return LevelController::GetGameplayTimer()->CurrentTime() > 18 ? 1 : 0; }, true, 0.5f},
        {"a booster for a video", 0, Extra::None,
         [](World& w) {
             w.Tap(PUController::PowerUpsUIController()->GetPanel(kBooster)->button);
             w.h.Step(0.5f);
             base = Booster()->Amount();
             return PUController::PowerUpsUIController()->PowerUpPurchasePanel()->IsOpened();
         },
         [](World& w) {
             w.Tap(PUController::PowerUpsUIController()->PowerUpPurchasePanel()->purchaseRVButton);
         },
         [](World& w) {
             w.Tap(PUController::PowerUpsUIController()->PowerUpPurchasePanel()->smallCloseButton);
         },
         [](World&) { return (Booster()->Amount() - base) / Booster()->purchaseAmount; }},
        {"a skin paid in videos", 0, Extra::Store,
         [](World& w) {
             const bool open = w.OpenStore();
             base = w.Forest()->ProductData->RewardedVideoWatchedAmount();
             return open;
         },
         [](World& w) {
             w.Tap(w.ForestCell()->button);  // the preview
             w.Tap(w.h.store->buyButton);    // and its price button
         },
         [](World& w) { w.Tap(w.h.store->closeButton); },
         [](World& w) { return w.Forest()->ProductData->RewardedVideoWatchedAmount() - base; }},
        {"coins for a video", 0, Extra::Store,
         [](World& w) {
             const bool open = w.OpenStore();
             base = ResultPagesHarness::Coins();
             return open;
         },
         [](World& w) { w.Tap(w.h.store->coinsForAdsButton); },
         [](World& w) { w.Tap(w.h.store->closeButton); },
         [](World& w) {
             return (ResultPagesHarness::Coins() - base) / w.h.storeController->CoinsForAdsAmount();
         }},
        {"a hint for a video", 0, Extra::Hints,
         [](World& w) {
             // The level's free hint has been had: the hint button opens the panel.
             SaveStore::GetSaveObject<HintSave>(HINT_SAVE_KEY).usedByLevel["0"] = 1;
             RectTransform* button = UIInput::FindShown("Hint Button");
             if (!button) return false;
             w.Tap(button);
             w.h.Step(0.5f);
             base = HintController::PaidCredits();
             return UIInput::FindShown("Video Button") != nullptr;
         },
         [](World& w) {
             // The panel closes as it asks for the video; a second press finds the hint button.
             if (RectTransform* video = UIInput::FindShown("Video Button")) w.Tap(video);
         },
         [](World& w) { w.QuitLevel(); }, [](World&) { return HintController::PaidCredits() - base; }},
    };
}

enum class Answer { Once, DoublePress, Repeated, Late, Timeout };

const char* Name(Answer a) {
    switch (a) {
        case Answer::Once:
            return "watched once";
        case Answer::DoublePress:
            return "a second press while the first video loads";
        case Answer::Repeated:
            return "the close report sent twice, then once more unnumbered";
        case Answer::Late:
            return "the close report after the page has gone";
        case Answer::Timeout:
            return "no close report for the timeout, then a late one";
    }
    return "";
}

TEST(RewardPathsTest, AWatchedVideoPaysOnceForThePressThatAskedWhateverThePhoneDoes) {
    // A paid hint's search never ends here, so its credit stays to be counted.
    HintController::ResultGate() = [] { return false; };
    for (const RewardPath& path : Paths()) {
        for (Answer answer :
             {Answer::Once, Answer::DoublePress, Answer::Repeated, Answer::Late, Answer::Timeout}) {
            SCOPED_TRACE(std::string(path.name) + ": " + Name(answer));
            ResultPagesHarnessOptions options;
            options.boosters = true;
            options.powerUps = OneVideoBooster();
            options.countdown = path.countdown;
            options.hints = path.extra == Extra::Hints;
            if (path.extra == Extra::Store) options.skinStore = kCatalogue;
            if (answer == Answer::Late && !path.leave) continue;
            World w(options);
            ASSERT_TRUE(path.open(w));
            int expected = 1;
            path.press(w);
            w.h.Frame();
            switch (answer) {
                case Answer::Once:
                    w.phone.Close(0, true);
                    break;
                case Answer::DoublePress:
                    w.mayMiss = true;
                    path.press(w);
                    w.h.Frame();
                    w.phone.Close(0, true);
                    break;
                case Answer::Repeated:
                    w.phone.Close(0, true);
                    w.h.Step(path.settle);
                    w.phone.Close(0, true);
                    w.phone.CloseUnnumbered(true);
                    break;
                case Answer::Late:
                    path.leave(w);
                    w.h.Step(0.5f);
                    w.phone.Close(0, true);
                    expected = 0;
                    break;
                case Answer::Timeout:
                    w.WaitMinutes(static_cast<float>(AdSDK::CLOSE_REPORT_TIMEOUT_SECONDS) + 1);
                    // The timed-out video counts as not watched; the page may take a new press, whose
                    // video the player skips. The first video's watched report then comes late.
                    w.mayMiss = true;
                    path.press(w);
                    w.h.Frame();
                    w.phone.Close(0, true);
                    w.h.Frame();
                    if (w.phone.ids.size() > 1) w.phone.Close(1, false);
                    expected = path.paysOnAnyClose ? 1 : 0;
                    break;
            }
            w.h.Step(path.settle);
            EXPECT_EQ(path.paid(w), expected);
            if (answer != Answer::Timeout) {
                EXPECT_EQ(w.phone.ids.size(), 1u) << "one video asked for";
            }
        }
    }
    HintController::ResultGate() = nullptr;
}

}  // namespace
}  // namespace pinfall
