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
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "framework/ui/Button.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/hints/HintController.h"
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
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGameOver.h"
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

// The result-pages game with boosters, the hint controller and the skin store added, and the phone
// held by the test.
struct World {
    explicit World(ResultPagesHarnessOptions options) : h(std::move(options)), phone(h.engine) {
        GameObject* hintsRoot = GameObject::Create("Hints");
        BuildTutorialCanvas(hintsRoot)->Init();
        hintsRoot->AddComponent<HintController>();

        GameObject* root = h.game->gameObject();
        storePage = BuildUISkinStore(UIController::Instance()->gameObject());
        UIController::Instance()->AddPage(storePage);
        store = root->AddComponent<SkinStoreController>();
        store->database = std::make_shared<SkinStoreDatabase>(ReadSkinStoreDatabase(kCatalogue, "catalogue"));
        store->storeUI = storePage;
        store->Init(root->GetComponent<SkinController>());
        UIController::Instance()->InitPages();
        h.Step(1.0f);
    }
    SkinStoreProductContainer* Forest() {
        for (auto& c : store->GetProducts(store->GetTab(0)))
            if (c.ProductData->uniqueId == "forest") return &c;
        return nullptr;
    }
    UISkinItem* ForestCell() {
        for (UISkinItem* item : storePage->storeGrid->StoreItemsList())
            if (item->Data->ProductData->uniqueId == "forest") return item;
        return nullptr;
    }
    // Waits long minutes of the phone's time in big frames.
    void WaitMinutes(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) h.engine.Frame(0.5f);
    }

    ResultPagesHarness h;
    HeldVideos phone;
    UISkinStore* storePage = nullptr;
    SkinStoreController* store = nullptr;
};

constexpr PUType kBooster = PUType::DestroyPlank;

PUSettings* Booster() {
    return PUController::GetPowerUpBehavior(kBooster)->Settings();
}

struct RewardPath {
    const char* name;
    float countdown;  // of the harness; 0: none
    // Opens the page with the video button; false when it did not open.
    std::function<bool(World&)> open;
    std::function<void(World&)> press;
    // Takes the page away, as the player would.
    std::function<void(World&)> leave;
    // What has been paid since `open` returned, in rewards (one life, one revive, ...).
    std::function<int(World&)> paid;
    bool paysOnAnyClose = false;  // the replay offer restarts on any close report
    float settle = 3.0f;          // seconds for a reward to land (coin flights)
};

int base = 0;  // the counter `paid` counts from, taken when the page has opened

std::vector<RewardPath> Paths() {
    return {
        {"a life for a video", 0,
         [](World& w) {
             UIAddLivesPanel::Show(nullptr);
             w.h.Step(0.5f);
             base = LivesSystem::Lives();
             return UIController::IsDisplayed(w.h.addLives);
         },
         [](World& w) { w.h.addLives->button->Click(); },
         [](World& w) { w.h.addLives->closeButton->Click(); },
         [](World&) { return LivesSystem::Lives() - base; }},
        {"revive", 10,
         [](World& w) {
             const bool failed = w.h.RunOutCountdown();
             w.h.Step(1.5f);
             return failed;
         },
         [](World& w) { w.h.gameOver->reviveButton->Click(); },
         [](World& w) { w.h.gameOver->menuButton->Click(); },
         [](World&) {
             GameplayTimer* timer = LevelController::GetGameplayTimer();
             return GameController::IsGameActive() && timer && timer->MaxTime() == 30 ? 1 : 0;
         }},
        {"x3 of the level's coins", 0,
         [](World& w) {
             const bool completed = w.h.CompleteLevel();
             w.h.Step(3.0f);
             base = ResultPagesHarness::Coins();
             return completed;
         },
         [](World& w) { w.h.complete->multiplyRewardButton->Click(); },
         [](World& w) { UIController::HidePage(w.h.complete); },
         [](World& w) { return (ResultPagesHarness::Coins() - base) / (3 * w.h.complete->currentReward()); }},
        {"the replay offer", 20,
         [](World& w) {
             w.h.Step(8.0f);
             w.h.replayOffer->Show();
             w.h.Step(0.5f);
             return w.h.replayOffer->IsAcceptingChoices();
         },
         [](World& w) { w.h.replayOffer->adButton->Click(); },
         [](World& w) { w.h.replayOffer->exitButton->Click(); },
         // A restart sets the countdown back to the full 20 s.
         [](World&) { return LevelController::GetGameplayTimer()->CurrentTime() > 18 ? 1 : 0; }, true, 0.5f},
        {"a booster for a video", 0,
         [](World& w) {
             PUController::SetPowerUpAmount(kBooster, 0);
             PUController::PowerUpsUIController()->PowerUpPurchasePanel()->Show(Booster());
             w.h.Step(0.5f);
             base = Booster()->Amount();
             return PUController::PowerUpsUIController()->PowerUpPurchasePanel()->IsOpened();
         },
         [](World&) {
             PUController::PowerUpsUIController()->PowerUpPurchasePanel()->purchaseRVButton->Click();
         },
         [](World&) {
             PUController::PowerUpsUIController()->PowerUpPurchasePanel()->smallCloseButton->Click();
         },
         [](World&) { return (Booster()->Amount() - base) / Booster()->purchaseAmount; }},
        {"a skin paid in videos", 0,
         [](World& w) {
             UIController::ShowPage(w.storePage);
             w.h.Step(0.7f);
             base = w.Forest()->ProductData->RewardedVideoWatchedAmount();
             return UIController::IsDisplayed(w.storePage);
         },
         [](World& w) {
             w.ForestCell()->button->Click();  // the preview
             w.storePage->buyButton->Click();  // and its price button
         },
         [](World& w) { w.storePage->closeButton->Click(); },
         [](World& w) { return w.Forest()->ProductData->RewardedVideoWatchedAmount() - base; }},
        {"coins for a video", 0,
         [](World& w) {
             UIController::ShowPage(w.storePage);
             w.h.Step(0.7f);
             base = ResultPagesHarness::Coins();
             return UIController::IsDisplayed(w.storePage);
         },
         [](World& w) { w.storePage->coinsForAdsButton->Click(); },
         [](World& w) { w.storePage->closeButton->Click(); },
         [](World& w) { return (ResultPagesHarness::Coins() - base) / w.store->CoinsForAdsAmount(); }},
        {"a hint for a video", 0,
         [](World&) {
             base = HintController::PaidCredits();
             return LevelController::IsLevelLoaded();
         },
         // What the hint panel's video button does once the panel has closed.
         [](World&) { HintController::BuyWithVideo(); },
         [](World& w) {
             UIController::ShowPage(w.h.pause);
             w.h.Step(0.5f);
             w.h.pause->ExitPopUpConfirmExitButton();
         },
         [](World&) { return HintController::PaidCredits() - base; }},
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
    for (const RewardPath& path : Paths()) {
        for (Answer answer :
             {Answer::Once, Answer::DoublePress, Answer::Repeated, Answer::Late, Answer::Timeout}) {
            SCOPED_TRACE(std::string(path.name) + ": " + Name(answer));
            ResultPagesHarnessOptions options;
            options.boosters = true;
            options.countdown = path.countdown;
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
}

}  // namespace
}  // namespace pinfall
