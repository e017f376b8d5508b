/*
 * Drives the skin store through a small scene, from taps on its page down to the balance, the
 * saved video counts and the selected skin. The fixture wires the skin controller, the store
 * controller and the page around a catalogue written in this file, and a simulated advert bridge
 * decides how each video ends. Input and animations advance only when the engine runs frames, so
 * the tests step time by hand between an action and its check. Two further tests need no scene and
 * read catalogues directly, one for rejected input and one for the shipped content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "framework/text/Localization.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UICurrencyFly.h"
#include "game/GameStateDump.h"
#include "game/data/ContentError.h"
#include "game/data/ContentLoader.h"
#include "game/lives/LivesSystem.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapWidgets.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinPreview.h"
#include "game/skins/SkinStoreController.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/UIMainMenu.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/ShippedTexts.h"
#include "support/game/PageServices.h"

namespace pinfall {
namespace {

// Tab "a" (7 products, the first one not the skin controller's default), tab "b" (6 products, three
// of them dummies), both of the one kind of tab.
const char* kCatalogue = R"({
  "tabs": [
    {"uniqueId": "a", "name": "skinstore.tab.boards", "backgroundColor": "#4C82CF", "panelColor": "#FFF6E8",
     "tabActiveColor": "#FFB13B", "tabDisabledColor": "#D8C7AC", "productBackgroundColor": "#F4E4CC"},
    {"uniqueId": "b", "name": "skinstore.tab.special", "backgroundColor": "#6A55C2", "panelColor": "#F6F1FF",
     "tabActiveColor": "#A66CFF", "tabDisabledColor": "#CBC0E3", "productBackgroundColor": "#E8DEFA"}
  ],
  "products": [
    {"uniqueId": "pastel", "tabId": 0, "name": "skin.pastel", "skinId": "pastel", "cost": 900},
    {"uniqueId": "classic", "tabId": 0, "name": "skin.classic", "skinId": "classic", "cost": 0},
    {"uniqueId": "forest", "tabId": 0, "name": "skin.forest", "skinId": "forest", "purchaseType": "RewardedVideo", "cost": 3},
    {"uniqueId": "night", "tabId": 0, "name": "skin.night", "skinId": "night", "cost": 300},
    {"uniqueId": "candy", "tabId": 0, "name": "skin.candy", "skinId": "candy", "cost": 0},
    {"uniqueId": "ocean", "tabId": 0, "name": "skin.ocean", "skinId": "ocean", "cost": 50},
    {"uniqueId": "sunset", "tabId": 0, "name": "skin.sunset", "skinId": "sunset", "cost": 50},
    {"uniqueId": "marble", "tabId": 1, "name": "skin.marble", "skinId": "marble", "cost": 50},
    {"uniqueId": "neon", "tabId": 1, "name": "skin.neon", "skinId": "neon", "cost": 50},
    {"uniqueId": "clear", "tabId": 1, "name": "skin.clear", "skinId": "clear", "cost": 0},
    {"uniqueId": "soon1", "tabId": 1, "isDummy": true, "name": "skinstore.soon"},
    {"uniqueId": "soon2", "tabId": 1, "isDummy": true, "name": "skinstore.soon"},
    {"uniqueId": "soon3", "tabId": 1, "isDummy": true, "name": "skinstore.soon"}
  ],
  "coinsForAdsAmount": 100,
  "currencyForAds": "Coins"
})";

// The store in a game-like scene: the run-long services, the board skins of the shipped content in
// the skin controller, the advert SDK over the simulated Android side, and the page controller with
// the main menu over the map and the store page.
class SkinStoreTest : public ::testing::Test {
protected:
    // Builds the scene from the bottom up. The skin controller has its database and is initialised
    // before the store receives it, and the store has its catalogue and page before its own Init.
    // The pages are initialised last, once menu, store page and store refer to each other.
    void SetUp() override {
        bridge = BootPageServices(engine);
        GameObject* modules = GameObject::Find("Modules");
        modules->AddComponent<AdsManager>();
        InstallShippedTexts(modules, Language::En);
        GameObject::Create("Progress")->AddComponent<MapProgressPin>()->progress = {0, 100, false};

        GameObject* root = GameObject::Create("Game");
        skins = root->AddComponent<SkinController>();
        skins->AddDatabase(LoadPlanksSkinsDatabase(DefaultContentDir()));
        skins->Init();
        GameObject* ui = GameObject::Create("UI");
        auto* controller = ui->AddComponent<UIController>();
        MainMenuAndMap built = BuildMainMenuAndMap(ui, root, DefaultContentDir());
        menu = built.menu;
        map = built.map;
        page = BuildUISkinStore(ui);
        menu->skinsStorePage = page;
        store = root->AddComponent<SkinStoreController>();
        store->database = std::make_shared<SkinStoreDatabase>(ReadSkinStoreDatabase(kCatalogue, "catalogue"));
        store->storeUI = page;
        controller->Init();
        store->Init(skins);
        controller->InitPages();
    }
    // Runs before the fixture's members are destroyed, so the engine still exists here. Static
    // state would otherwise outlive this test and reach the next one in the same process.
    void TearDown() override { LivesSystem::UnloadStatic(); }

    // Advances the engine in steps of 0.02 s. The small tolerance keeps rounding in the summed
    // float from adding a frame: 0.1 s gives five frames, not six.
    void Frames(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Frame(0.02f);
    }
    // Feeds a tap at the centre of the target's rectangle, converted to screen coordinates, so
    // that a press takes the input route instead of calling a handler. The target needs a
    // RectTransform on its own object. The one frame at the end lets the engine process the tap;
    // anything that takes longer needs Frames afterwards.
    void Tap(Component* target) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        engine.input.FeedTap(rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter()));
        engine.Frame(0.02f);
    }
    // The 0.7 s cover the slide-in, so that later taps hit a panel at rest. Tab 0 is not tapped:
    // the page is expected to show it already.
    void Open(int tab = 0) {
        UIController::ShowPage(page);
        Frames(0.7f);
        if (tab != 0) {
            Tap(page->tabs[static_cast<size_t>(tab)]->button);
            Frames(0.1f);
        }
    }
    // Searches all tabs, so it also finds products that the page is not showing. An unknown id
    // records a failure and gives null; the tests dereference the result at once, so they pass ids
    // from kCatalogue only.
    SkinStoreProductContainer* Product(const std::string& id) {
        for (int t = 0; t < store->TabsCount(); ++t)
            for (auto& c : store->GetProducts(store->GetTab(t)))
                if (c.ProductData->uniqueId == id) return &c;
        ADD_FAILURE() << id;
        return nullptr;
    }
    // Sees only the cells in the grid, which are those of the tab on show. Look a cell up again
    // after an action instead of keeping the pointer, because the grid is redrawn when the
    // selection changes.
    UISkinItem* Cell(const std::string& id) {
        for (UISkinItem* item : page->storeGrid->StoreItemsList())
            if (item->Data->ProductData->uniqueId == id) return item;
        ADD_FAILURE() << "no cell " << id;
        return nullptr;
    }
    // Gives the board data behind a product, for comparison by address with what the preview
    // shows. It is null when the product's skin is not a PlankSkinData.
    const PlanksSkinData* BoardOf(const std::string& id) {
        auto* skin = dynamic_cast<const PlankSkinData*>(Product(id)->SkinData);
        return skin ? skin->planksSkinData.get() : nullptr;
    }
    // Asks the skin controller and not the store, so the tests see the selection that the store
    // has really passed on. Index 0 is the database added in SetUp.
    std::string Selected() { return skins->GetSelectedSkin(*skins->databases()[0])->id; }

    // Members are destroyed in reverse order, so the bridge goes before the engine it was booted
    // with.
    Engine engine;
    std::unique_ptr<SimulatedAndroidBridge> bridge;
    // These point to components of the scene built in SetUp; the fixture does not own them and
    // must not delete them.
    SkinController* skins = nullptr;
    SkinStoreController* store = nullptr;
    UISkinStore* page = nullptr;
    UIMainMenu* menu = nullptr;
    MapBehavior* map = nullptr;
};

// Pastel costs 900 and nothing has been bought, so only the gift can have unlocked it. Marble
// stands first in tab "b" but stays locked, because both tabs are of one kind.
TEST_F(SkinStoreTest, OnlyTheFirstTabOfEachKindGivesItsFirstProduct) {
    EXPECT_TRUE(Product("pastel")->IsUnlocked()) << "first product of the first tab";
    EXPECT_FALSE(Product("marble")->IsUnlocked()) << "the second tab of the same kind gives nothing";
    EXPECT_FALSE(Product("night")->IsUnlocked());
    EXPECT_EQ(Selected(), "classic") << "given, not selected";
    EXPECT_FALSE(Product("soon1")->IsUnlocked()) << "a dummy is never unlocked";
    EXPECT_EQ(store->SelectedTabData, store->GetTab(0));
}

// The rows share one store and run in order, so ownership and selection carry over: the dummy row
// expects "pastel" because the row before it selected that skin. Only the balance is set anew for
// each row.
TEST_F(SkinStoreTest, CoinPurchases) {
    struct Case {
        const char* product;
        int coins;
        bool bought;
        bool unlocked;
        int coinsAfter;
        const char* selectedAfter;
    } cases[] = {
        {"night", 299, false, false, 299, "classic"},   // not enough: nothing changes
        {"night", 300, true, true, 0, "night"},         // exactly enough
        {"pastel", 40, true, true, 40, "pastel"},       // owned: selecting costs nothing
        {"soon1", 1000, false, false, 1000, "pastel"},  // a dummy cannot be bought
    };
    Open();
    for (auto& c : cases) {
        CurrencyStore::Set(CurrencyType::Coins, c.coins);
        // The result also counts an owned product as a success: pastel returns true with 40 coins,
        // although its price is 900, and the 40 coins stay.
        EXPECT_EQ(store->BuyProduct(Product(c.product), true, false), c.bought)
            << c.product << " " << c.coins;
        EXPECT_EQ(Product(c.product)->IsUnlocked(), c.unlocked) << c.product;
        EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), c.coinsAfter) << c.product;
        EXPECT_EQ(Selected(), c.selectedAfter) << c.product;
    }
}

// Follows one player through the page: first the cells as they open, then an owned product, three
// locked previews, and a purchase. Each part relies on the selection and balance left by the part
// before.
TEST_F(SkinStoreTest, ATapPreviewsALockedSkinAndOnlyTheSecondPressOnItsPriceButtonBuysIt) {
    CurrencyStore::Set(CurrencyType::Coins, 100);
    Open();
    struct Case {
        const char* product;
        const char* price;
        bool pressable;
    } cases[] = {
        {"classic", "", false},  // owned and selected
        {"pastel", "", true},    // owned
        {"night", "300", true},  // too dear, but it can be looked at (scrolled to)
        {"ocean", "50", true},  {"candy", "FREE", true}, {"forest", "0/3", true},
    };
    // A cell can be pressed unless it is the selected one, whatever the balance: night costs 300
    // against 100 coins and is still pressable. The price text is empty for owned products, "FREE"
    // at cost 0, and a count of watched videos for forest.
    for (auto& c : cases) {
        UISkinItem* cell = Cell(c.product);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->PriceShown(), c.price) << c.product;
        EXPECT_EQ(cell->button->interactable(), c.pressable) << c.product;
        EXPECT_EQ(cell->selectionOutlineImage->gameObject()->activeSelf(),
                  std::string(c.product) == "classic");
    }
    EXPECT_EQ(page->BuyButtonShown(), "") << "no price button while the selected skin shows";
    // Pressing an owned product selects it and moves the outline there.
    Tap(Cell("pastel"));
    EXPECT_EQ(Selected(), "pastel");
    EXPECT_FALSE(Cell("pastel")->button->interactable()) << "the selected product cannot be pressed again";
    EXPECT_TRUE(Cell("classic")->button->interactable());
    Frames(0.1f);  // the redrawn grid lays itself out

    // A tap on a locked skin shows it large, with what it costs; nothing is spent.
    CurrencyStore::Set(CurrencyType::Coins, 40);
    // Ocean has to stay last: its preview is still open after the loop, and the presses on the
    // price button below act on it.
    struct Preview {
        const char* product;
        const char* button;
        bool affordable;
    } previews[] = {{"forest", "WATCH 0/3", true}, {"candy", "GET FREE", true}, {"ocean", "BUY 50", false}};
    for (auto& p : previews) {
        Tap(Cell(p.product));
        EXPECT_EQ(page->previewImage->skin(), BoardOf(p.product)) << p.product;
        EXPECT_EQ(page->BuyButtonShown(), p.button);
        EXPECT_EQ(page->buyButton->IsInteractable(), p.affordable) << p.product;
        EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 40);
        EXPECT_FALSE(Product(p.product)->IsUnlocked());
        EXPECT_EQ(Selected(), "pastel");
    }
    Tap(page->buyButton);
    EXPECT_FALSE(Product("ocean")->IsUnlocked()) << "short of coins, the press buys nothing";
    // Brings the balance to 100 without touching the page, so the button and the price colour must
    // react to the currency change itself. The purchase then leaves 100 - 50 = 50.
    CurrencyStore::Add(CurrencyType::Coins, 60);
    EXPECT_TRUE(page->buyButton->IsInteractable()) << "the price button follows the balance";
    EXPECT_EQ(Cell("ocean")->costText->color(), Cell("ocean")->availableCostColor);
    // The second press, on the price button, buys and selects it.
    Tap(page->buyButton);
    EXPECT_EQ(Selected(), "ocean");
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 50);
    EXPECT_EQ(Cell("ocean")->PriceShown(), "");
    EXPECT_EQ(page->BuyButtonShown(), "") << "bought: the preview is the selected skin";
    // Opening the store again shows the skin in use.
    UIController::HidePage(page);
    // Lets the closing slide finish before the store is opened again.
    Frames(0.7f);
    Open();
    EXPECT_EQ(page->previewImage->skin(), BoardOf("ocean"));
    EXPECT_EQ(page->BuyButtonShown(), "");
}

// The watched column is the running total after the step, so a skipped or unfilled video repeats
// the previous number. Forest needs three, the cost given in kCatalogue.
TEST_F(SkinStoreTest, AVideoProductUnlocksAfterItsThirdWatchedVideoAndInterruptedOnesDoNotCount) {
    Open();
    struct Step {
        SimulatedAds outcome;
        int watched;
    } steps[] = {
        {SimulatedAds::Watch, 1}, {SimulatedAds::Skip, 1}, {SimulatedAds::NoFill, 1},
        {SimulatedAds::Watch, 2}, {SimulatedAds::Skip, 2}, {SimulatedAds::Watch, 3},
    };
    for (auto& s : steps) {
        bridge->SetAdsMode(s.outcome);
        Tap(Cell("forest"));
        // The button is read before the press, so a step that will succeed must still show one
        // video less: the fourth step expects a total of 2 and reads "WATCH 1/3" first.
        ASSERT_EQ(page->BuyButtonShown(),
                  "WATCH " + std::to_string(s.watched - (s.outcome == SimulatedAds::Watch)) + "/3");
        Tap(page->buyButton);
        Frames(0.1f);
        // Reads the count from the save object, so the test covers what is stored and not only
        // what is drawn. The key ends in the product's uniqueId, and its spacing has to match
        // exactly.
        const auto& save = SaveStore::GetSaveObject<SkinSave>("Skin Store Product :forest");
        EXPECT_EQ(save.rewardedVideoWatchedAmount, s.watched) << ToString(s.outcome);
        EXPECT_EQ(Product("forest")->IsUnlocked(), s.watched == 3);
        // After the third video the product is owned and its cell shows no count; that case is
        // checked below the loop.
        if (s.watched < 3) {
            EXPECT_EQ(Cell("forest")->PriceShown(), std::to_string(s.watched) + "/3");
        }
    }
    EXPECT_EQ(Selected(), "forest") << "unlocked and selected with the third";
    EXPECT_EQ(Cell("forest")->PriceShown(), "");
}

// The first report comes from the simulated advert when the purchase is started. The second is
// sent by hand and must find no video waiting for a reward, or a single viewing would count twice.
TEST_F(SkinStoreTest, ASecondCloseReportForOneVideoCountsNothingAndTheStateDumpShowsTheCount) {
    bridge->SetAdsMode(SimulatedAds::Watch);
    Open();
    store->BuyProduct(Product("forest"), true, false);
    Frames(0.1f);
    nlohmann::json closed = {{"isEnded", true}};
    // Sends the message by object and method name with a JSON string. Its isEnded value is true,
    // so the report cannot be ignored merely as an interrupted video.
    engine.SendMessage("AdSDK", "OnRewardAdClose", closed.dump());
    Frames(0.1f);
    EXPECT_EQ(Product("forest")->ProductData->RewardedVideoWatchedAmount(), 1);

    // One video of three neither unlocks nor selects forest, so the dump lists only the gift and
    // the default skin as unlocked, and classic is still in use.
    const auto dump = GameStateDump().Collect();
    EXPECT_EQ(dump["skinStore"]["unlocked"], nlohmann::ordered_json::array({"pastel", "classic"}));
    EXPECT_EQ(dump["skinStore"]["videosWatched"]["forest"], 1);
    EXPECT_EQ(dump["skins"]["Planks Skins"], "classic");
}

// Six products are the limit that fits without scrolling. The catalogue's two tabs lie on either
// side of it, with 7 and 6 products, and dummies take up cells like real products.
TEST_F(SkinStoreTest, SevenProductsScrollInTwoStepsSixDoNotScroll) {
    Open(0);
    EXPECT_EQ(page->storeGrid->StoreItemsList().size(), 7u);
    EXPECT_TRUE(page->IsScrollEnabled());
    EXPECT_EQ(page->ScrollbarSteps(), 2);
    EXPECT_TRUE(page->scrollbarHorizontal->gameObject()->activeSelf());
    // The store is still open here, so this call mainly switches the tab and shows that the
    // scrollbar is hidden again after it was visible.
    Open(1);
    EXPECT_EQ(page->storeGrid->StoreItemsList().size(), 6u);
    EXPECT_FALSE(page->IsScrollEnabled());
    EXPECT_EQ(page->ScrollbarSteps(), 1);
    EXPECT_FALSE(page->scrollbarHorizontal->gameObject()->activeSelf());
    struct Case {
        int products, steps;
    } cases[] = {{0, 1}, {5, 2}, {6, 1}, {7, 2}, {8, 2}, {9, 3}, {12, 4}};
    // ScrollSteps is static and depends on the product count alone, so sizes that no tab has can
    // be tested. Even an empty tab has one step; 7 and 8 products share two, and 9 need three.
    for (auto& c : cases) EXPECT_EQ(UISkinStore::ScrollSteps(c.products), c.steps) << c.products;
}

// The reward is the catalogue's coinsForAdsAmount of 100, so the balance goes from 10 to 110. The
// interrupted video comes first, so that a wrong payment would show against the untouched 10.
TEST_F(SkinStoreTest, CoinsForAVideoFlyTwentyCoinsAndCreditThemOnArrival) {
    CurrencyStore::Set(CurrencyType::Coins, 10);
    Open();
    ASSERT_TRUE(page->coinsForAdsButton->gameObject()->activeSelf());
    bridge->SetAdsMode(SimulatedAds::Skip);
    Tap(page->coinsForAdsButton);
    Frames(0.1f);
    EXPECT_EQ(UICurrencyFly::FlyingCount(), 0);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 10) << "an interrupted video pays nothing";
    EXPECT_TRUE(page->coinsForAdsButton->interactable());

    bridge->SetAdsMode(SimulatedAds::Watch);
    Tap(page->coinsForAdsButton);
    engine.Frame(0.02f);
    EXPECT_EQ(UICurrencyFly::FlyingCount(), UISkinStore::FLYING_COINS);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 10) << "credited on arrival";
    // The button stays locked while coins are in the air and is released once they have landed.
    EXPECT_FALSE(page->coinsForAdsButton->interactable());
    // Waits for the flight to end but for at most 300 frames, or 6 s of game time. If the coins
    // never land, the checks below fail instead of the test hanging.
    for (int i = 0; i < 300 && UICurrencyFly::FlyingCount() > 0; ++i) engine.Frame(0.02f);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 110);
    EXPECT_TRUE(page->coinsForAdsButton->interactable());
    EXPECT_TRUE(Cell("ocean")->button->interactable()) << "the page is refreshed: 50 coins are now there";
}

// Opens the store from the menu, not through Open, and samples the panel both during and after
// each slide.
TEST_F(SkinStoreTest, TheMenuButtonOpensTheStoreWhichSlidesInAndOutAndTheMenuComesBack) {
    map->Show();
    UIController::ShowPage(menu);
    Frames(0.7f);
    ASSERT_TRUE(menu->skinsStoreButton.rect->gameObject()->activeInHierarchy());
    Tap(menu->skinsStoreButton.button);
    Frames(0.1f);
    EXPECT_TRUE(UIController::IsDisplayed(page));
    // About 0.12 s after the tap the panel is still below its resting height. The constant is the
    // position where the open panel comes to rest, as the check after another 0.6 s shows.
    EXPECT_LT(page->storeAnimatedPanelRect->anchoredPosition().y, UISkinStore::startedStorePanelRectPositionY)
        << "still sliding up";
    Frames(0.6f);
    EXPECT_FLOAT_EQ(page->storeAnimatedPanelRect->anchoredPosition().y,
                    UISkinStore::startedStorePanelRectPositionY);
    EXPECT_FALSE(page->IsClosing());

    Tap(page->closeButton);
    Frames(0.1f);
    // While the panel slides out the page reports that it is closing; only after the slide is it
    // no longer displayed, with the panel back at its lower offset.
    EXPECT_TRUE(page->IsClosing());
    Frames(0.7f);
    EXPECT_FALSE(UIController::IsDisplayed(page));
    EXPECT_FLOAT_EQ(page->storeAnimatedPanelRect->anchoredPosition().y, UISkinStore::PANEL_BOTTOM_OFFSET_Y);
    // The menu returns after the store has gone, so it gets some time of its own.
    Frames(0.5f);
    EXPECT_TRUE(UIController::IsDisplayed(menu)) << "the menu comes back when the store has closed";
}

// Each catalogue is meant to fail at the one place its path names, with indices counted from zero.
// In the second row tabId 1 is out of range, because the only tab has index 0; the third has a
// video product that needs no videos, and the fourth an unknown purchase type.
TEST(SkinStoreCatalogueTest, BadCataloguesNameTheirFault) {
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"tabs": [], "products": []})", "/tabs"},
        {R"({"tabs": [{"uniqueId": "a", "name": "n", "backgroundColor": "#FFFFFF", "panelColor": "#FFFFFF",
             "tabActiveColor": "#FFFFFF", "tabDisabledColor": "#FFFFFF", "productBackgroundColor": "#FFFFFF"}],
            "products": [{"uniqueId": "p", "tabId": 1, "name": "n", "skinId": "s"}]})",
         "/products/0/tabId"},
        {R"({"tabs": [{"uniqueId": "a", "name": "n", "backgroundColor": "#FFFFFF", "panelColor": "#FFFFFF",
             "tabActiveColor": "#FFFFFF", "tabDisabledColor": "#FFFFFF", "productBackgroundColor": "#FFFFFF"}],
            "products": [{"uniqueId": "p", "name": "n", "skinId": "s", "purchaseType": "RewardedVideo", "cost": 0}]})",
         "/products/0/cost"},
        {R"({"tabs": [{"uniqueId": "a", "name": "n", "backgroundColor": "#FFFFFF", "panelColor": "#FFFFFF",
             "tabActiveColor": "#FFFFFF", "tabDisabledColor": "#FFFFFF", "productBackgroundColor": "#FFFFFF"}],
            "products": [{"uniqueId": "p", "name": "n", "skinId": "s", "purchaseType": "Gems"}]})",
         "/products/0/purchaseType"},
    };
    for (auto& c : cases) {
        try {
            ReadSkinStoreDatabase(c.json, "store.json");
            // Reached only when the catalogue loads without an exception, which is itself the
            // failure.
            ADD_FAILURE() << c.path << " loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.JsonPath(), c.path) << e.what();
        }
    }
}

// Guards the shipped content with lower limits for skins and purchase kinds, so products can be
// added without changing the test. Only the number of dummies is fixed, at one.
TEST(SkinStoreCatalogueTest, TheShippedCatalogueHasNineBoardSkinsCoinAndVideoProductsAndADummy) {
    SkinStoreDatabase db = LoadSkinStoreDatabase(DefaultContentDir() / "skins" / "skin_store.json");
    auto skins = LoadPlanksSkinsDatabase(DefaultContentDir());
    std::set<std::string> boards;
    // Every real product that is not unlocked by videos adds to coins, free ones included.
    int coins = 0, videos = 0, dummies = 0;
    for (auto& p : db.products) {
        // Dummies are left out before the skin lookup, as they stand for no skin.
        if (p.isDummy) {
            ++dummies;
            continue;
        }
        EXPECT_NE(skins->GetSkin(p.skinId), nullptr) << p.skinId;
        // A set, so two products that offer the same skin count as one board.
        boards.insert(p.skinId);
        (p.purchaseType == PurchaseType::RewardedVideo ? videos : coins) += 1;
    }
    EXPECT_GE(boards.size(), 9u);
    EXPECT_GT(coins, 0);
    EXPECT_GT(videos, 0);
    EXPECT_EQ(dummies, 1);
}

}  // namespace
}  // namespace pinfall
