#include "game/ui/UIMainMenu.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "game/data/ContentLoader.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/UIGame.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/ShippedTexts.h"
#include "support/game/GameBootHarness.h"
#include "support/game/PageServices.h"

namespace pinfall {
namespace {

// The menu over the shipped map in a game-like scene: the run-long services, the lives service on a
// fixed clock, the advert SDK over the simulated Android side (videos watched to the end), and a
// page controller with the menu and the add-lives panel. Level starts are the game's own, tested on
// the whole game below.
class UIMainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = BootPageServices(engine);
        InstallShippedTexts(GameObject::Find("Modules"), Language::En);
        pin = GameObject::Create("Progress")->AddComponent<MapProgressPin>();
        pin->progress = {0, 100, false};

        GameObject* root = GameObject::Create("Game");
        GameObject* ui = GameObject::Create("UI");
        auto* controller = ui->AddComponent<UIController>();
        MainMenuAndMap built = BuildMainMenuAndMap(ui, root, DefaultContentDir());
        controller->Init();
        controller->InitPages();
        map = built.map;
        menu = built.menu;
        panel = UIController::GetPage<UIAddLivesPanel>();
    }
    void TearDown() override { LivesSystem::UnloadStatic(); }

    // What the game controller does when the menu opens.
    void OpenMenu(int reached) {
        // Progress is set before the map and menu are shown, so that both open at the level under
        // test.
        pin->progress.maxLevelReached = reached;
        map->Show();
        UIController::ShowPage(menu);
        Frames(0.7f);
    }
    void Frames(float seconds) {
        // The small tolerance absorbs float rounding. 0.7 s is meant to be 35 frames of 0.02 s;
        // without it a sum just short of 0.7 could add a 36th.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Frame(0.02f);
    }
    void TapScreen(Vec2 screen) {
        // A fed tap waits in the input until a frame processes it, hence the single frame after
        // it.
        engine.input.FeedTap(screen);
        engine.Frame(0.02f);
    }
    void Tap(Component* target) {
        auto* rt = target->gameObject()->GetComponent<RectTransform>();
        // Converts the centre of the widget through the canvas that draws it, so the tap passes
        // through normal hit testing and can be blocked by whatever lies on top.
        TapScreen(rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter()));
    }
    Vec2 ScreenOfLevel(int level) {
        // Map slots are world objects, so their position goes through the main camera and not
        // through a canvas. A missing slot fails the test but returns a zero point instead of
        // dereferencing null.
        MapLevelBehavior* slot = map->FindLevel(level);
        EXPECT_NE(slot, nullptr);
        return slot ? Camera::main()->WorldToScreen(slot->button->transform()->position().xy()) : Vec2{};
    }

    Engine engine;
    std::unique_ptr<SimulatedAndroidBridge> bridge;
    MapProgressPin* pin = nullptr;
    MapBehavior* map = nullptr;
    UIMainMenu* menu = nullptr;
    UIAddLivesPanel* panel = nullptr;
};

TEST_F(UIMainMenuTest, PlayButtonNamesTheNextLevelToPlay) {
    struct Case {
        int reached;
        // Progress is a zero-based index and the label is one-based, so a reached index of 36
        // reads LEVEL 37.
        const char* label;
    } cases[] = {{0, "LEVEL 1"}, {36, "LEVEL 37"}};
    for (const auto& c : cases) {
        OpenMenu(c.reached);
        EXPECT_EQ(menu->playButtonText->text(), c.label);
        EXPECT_EQ(map->FindLevel(c.reached)->look(), MapLevelBehavior::Look::Current);
        EXPECT_TRUE(menu->IsPulsing());
        // Menu and map are both closed before the next row, so that each row opens afresh with its
        // own progress.
        UIController::HidePage(menu);
        map->Hide();
        Frames(0.5f);
    }
}

// Whatever page takes the menu's place, the map's slots stop reaching it.
TEST_F(UIMainMenuTest, TheMenuListensToTheMapOnlyWhileItIsShown) {
    OpenMenu(2);
    EXPECT_TRUE(menu->IsListeningToMap());
    UIController::HidePage(menu);
    Frames(0.5f);
    EXPECT_FALSE(menu->IsListeningToMap());
    UIController::ShowPage(menu);
    Frames(0.7f);
    EXPECT_TRUE(menu->IsListeningToMap());
}

TEST_F(UIMainMenuTest, TheStoreButtonWaitsHiddenAndDoesNothingWithoutAStore) {
    OpenMenu(0);
    EXPECT_FALSE(menu->skinsStoreButton.rect->gameObject()->activeSelf());
    // Called directly because a hidden button cannot be tapped.
    menu->SkinsStoreButton();
    EXPECT_TRUE(UIController::IsDisplayed(menu));
    EXPECT_TRUE(map->IsScrollEnabled());
}

TEST_F(UIMainMenuTest, SideButtonsSlideBetweenTheirRestAndTheRightEdge) {
    UIMainMenuButton& side = menu->skinsStoreButton;
    auto x = [&] { return side.rect->anchoredPosition().x; };
    // Saved before anything moves, as the place to which a shown button has to return.
    const float rest = side.savedRectPosX;
    EXPECT_EQ(side.rectXPosBehindOfTheScreen, menu->STORE_AD_RIGHT_OFFSET_X);

    side.Show(false);
    // Show places the button at the edge at once and slides in from there, so its first position
    // is exact.
    EXPECT_EQ(x(), menu->STORE_AD_RIGHT_OFFSET_X);
    // The extra 0.05 s lets the last frame of the slide fall inside the wait.
    Frames(side.showHideDuration + 0.05f);
    EXPECT_FLOAT_EQ(x(), rest);
    side.Hide(false);
    Frames(side.showHideDuration + 0.05f);
    EXPECT_FLOAT_EQ(x(), menu->STORE_AD_RIGHT_OFFSET_X);
    // A slide cut short stays where the new call puts the button.
    side.Show(false);
    Frames(0.1f);
    side.Hide(true);
    EXPECT_EQ(x(), menu->STORE_AD_RIGHT_OFFSET_X);
    // Waits out a full slide: if the interrupted one were still alive, it would have pulled the
    // button away from the edge by now.
    Frames(side.showHideDuration);
    EXPECT_EQ(x(), menu->STORE_AD_RIGHT_OFFSET_X);
}

// ---------------------------------------------------------------- starting a level, in the whole game

// The game booted headless as a player who reached `reached`, on the main menu; level loads counted.
class MenuLevelStartTest : public ::testing::Test {
protected:
    void Boot(int reached) {
        std::ofstream(game.savePath()) << fmt::format(
            R"({{"format": 1, "records": {{"TUTORIAL:FirstLevel": {{"isFinished": true}},
                "level": {{"MaxReachedLevelIndex": {0}, "DisplayLevelIndex": {0}}}}}}})",
            reached);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(UIController::IsDisplayed<UIMainMenu>());
        game.Step(1.0f);  // the menu's own opening
        LevelController::LevelLoaded().Add([this] { ++loads; });
    }
    // The displayed level in play, or -1 while none is.
    int Playing() const {
        return UIController::IsDisplayed<UIGame>() && LevelController::IsLevelLoaded()
                   ? LevelController::DisplayedLevelIndex()
                   : -1;
    }

    GameBootHarness game;
    int loads = 0;
};

TEST_F(MenuLevelStartTest, PlayStartsTheReachedLevelOnceTheOverlayCoversTheScreen) {
    Boot(4);
    ASSERT_TRUE(game.Tap("Play Button"));
    game.Tap("Play Button");  // a second tap during the fade changes nothing
    EXPECT_EQ(loads, 0);
    game.Step(1.0f);
    EXPECT_EQ(Playing(), 4);
    EXPECT_FALSE(UIController::IsDisplayed<UIMainMenu>());
    EXPECT_FALSE(UIMainMenu::Instance()->IsListeningToMap());
    EXPECT_FALSE(UIMainMenu::Instance()->IsPulsing());
    game.Step(1.0f);
    EXPECT_EQ(loads, 1);
}

// The menu and the map need the number of levels only; a level's file is read when it starts.
TEST_F(MenuLevelStartTest, TheBootedGameReadsOnlyTheLevelItStarts) {
    Boot(36);
    const LevelDatabase& levels = *LevelController::Database();
    EXPECT_EQ(levels.LevelsRead(), 0);
    ASSERT_TRUE(game.Tap("Play Button"));
    game.Step(1.0f);
    ASSERT_EQ(Playing(), 36);
    EXPECT_EQ(levels.LevelsRead(), 1);
    EXPECT_EQ(LevelController::Level(), levels.GetLevel(36));
}

TEST_F(MenuLevelStartTest, TappingAnOpenSlotStartsThatLevelOnlyWhileTheMenuIsOpen) {
    Boot(2);
    MapLevelBehavior* slot = MapBehavior::Instance()->FindLevel(1);
    ASSERT_NE(slot, nullptr);
    const Vec2 at = Camera::main()->WorldToScreen(slot->button->transform()->position().xy());
    // The store over the map: the menu steps aside and the slot under the store takes no tap.
    ASSERT_TRUE(game.Tap("Skins Store Button"));
    game.Step(1.0f);
    ASSERT_TRUE(UIController::IsDisplayed<UISkinStore>());
    ASSERT_FALSE(UIController::IsDisplayed<UIMainMenu>());
    game.engine.input.FeedTap(at);
    game.Step(1.0f);
    EXPECT_EQ(loads, 0);

    // Closed, the menu comes back with the map.
    game.Tap(UIController::GetPage<UISkinStore>()->closeButton);
    game.Step(1.0f);
    ASSERT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    game.engine.input.FeedTap(at);
    game.Step(1.0f);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(loads, 1);
}

TEST_F(MenuLevelStartTest, WithoutLivesPlayOffersALifeForAVideoFirst) {
    Boot(3);
    LivesSystem::TakeLife(LivesSystem::Lives());
    ASSERT_EQ(LivesSystem::Lives(), 0);
    auto* panel = UIController::GetPage<UIAddLivesPanel>();
    ASSERT_NE(panel, nullptr);

    ASSERT_TRUE(game.Tap("Play Button"));
    game.Step(0.5f);
    EXPECT_TRUE(panel->IsOpened());
    game.Tap(panel->closeButton);  // closing it starts nothing
    game.Step(1.0f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(loads, 0);

    ASSERT_TRUE(game.Tap("Play Button"));
    game.Step(0.5f);
    ASSERT_TRUE(panel->IsOpened());
    game.Tap(panel->button);  // watched to the end on the simulated device
    game.Step(1.5f);
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace pinfall
