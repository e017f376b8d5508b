/*
 * Drives the main menu and the map beneath it through real taps and checks which level they ask to
 * start, and when. The fixture builds both in a small scene and replaces the menu's start callback
 * with one that appends to a list, so no level is really loaded. A test opens the menu at a given
 * progress, feeds screen taps and advances frames of 0.02 s; the list then shows whether a start
 * was held back, made once or refused. Lives stand between a press and a start: with none left,
 * the add-lives panel comes first. The services must be up before the pages are built, and the
 * static lives state is dropped after each test.
 */
#include "game/ui/UIMainMenu.h"

#include <gtest/gtest.h>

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
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/map/MapBehavior.h"
#include "game/map/MapLevelBehavior.h"
#include "game/map/MapWidgets.h"
#include "publisher/AdSDK.h"
#include "publisher/PublisherConfig.h"
#include "publisher/PublisherScenes.h"
#include "publisher/SimulatedAndroidBridge.h"
#include "support/game/PageServices.h"
#include "support/ShippedTexts.h"

namespace pinfall {
namespace {

// The menu over the shipped map in a game-like scene: the run-long services, the lives service on a
// fixed clock, the advert SDK over the simulated Android side (videos watched to the end), and a
// page controller with the menu and the add-lives panel. Level starts are recorded.
class UIMainMenuTest : public ::testing::Test {
protected:
    // The order matters. The texts are attached to the "Modules" object, which is looked up by
    // name and so has to exist already, and pages can be asked for by type only after the
    // controller has been initialised.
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
        // Takes the place of the real start. It captures the fixture, so it is meant to be called
        // only while the test object lives.
        menu->startLevel = [this](int level) { started.push_back(level); };
    }
    // The lives service keeps static state that outlives the fixture; left loaded, it would carry
    // over into the next test.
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

    // Declared first and therefore destroyed last, after the bridge that was created on it.
    Engine engine;
    std::unique_ptr<SimulatedAndroidBridge> bridge;
    // These pointers own nothing; they refer to components on objects created in the scene.
    MapProgressPin* pin = nullptr;
    MapBehavior* map = nullptr;
    UIMainMenu* menu = nullptr;
    UIAddLivesPanel* panel = nullptr;
    std::vector<int> started;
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

TEST_F(UIMainMenuTest, PlayStartsTheReachedLevelOnceTheOverlayCoversTheScreen) {
    OpenMenu(4);
    Tap(menu->playButton);
    Tap(menu->playButton);  // a second tap during the fade changes nothing
    // The press alone starts nothing: the level is asked for once the fade has covered the menu.
    EXPECT_TRUE(started.empty());
    Frames(0.4f);
    EXPECT_EQ(started, std::vector<int>{4});
    EXPECT_FALSE(UIController::IsDisplayed(menu));
    EXPECT_FALSE(menu->IsListeningToMap());
    EXPECT_FALSE(menu->IsPulsing());
    // A further second gives the extra tap time to show up as a second start, had it been queued.
    Frames(1.0f);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(UIMainMenuTest, TappingAnOpenSlotStartsThatLevelOnlyWhileTheMenuIsOpen) {
    OpenMenu(2);
    // With index 2 reached, slot 1 is an earlier, open level. The recorded start must be the
    // tapped 1 and not the 2 that Play would give.
    TapScreen(ScreenOfLevel(1));
    Frames(0.4f);
    EXPECT_EQ(started, std::vector<int>{1});

    started.clear();
    OpenMenu(2);
    // Only the menu is hidden; the map stays up, so the tap can still land on the slot and it is
    // the menu that must ignore it.
    UIController::HidePage(menu);
    Frames(0.5f);
    TapScreen(ScreenOfLevel(1));
    Frames(0.4f);
    EXPECT_TRUE(started.empty());
}

TEST_F(UIMainMenuTest, WithoutLivesPlayOffersALifeForAVideoFirst) {
    LivesSystem::TakeLife(LivesSystem::Lives());
    ASSERT_EQ(LivesSystem::Lives(), 0);
    OpenMenu(3);

    Tap(menu->playButton);
    Frames(0.4f);
    EXPECT_TRUE(panel->IsOpened());
    // Closing the panel must also drop the pending start, otherwise the level would begin without
    // a life.
    Tap(panel->closeButton);  // closing it starts nothing
    Frames(0.8f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_TRUE(started.empty());

    Tap(menu->playButton);
    Frames(0.4f);
    ASSERT_TRUE(panel->IsOpened());
    Tap(panel->button);  // watched to the end on the simulated device
    Frames(0.8f);
    // The life earned is still there when the start is recorded, so the menu itself charges
    // nothing.
    EXPECT_EQ(LivesSystem::Lives(), 1);
    EXPECT_EQ(started, std::vector<int>{3});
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

}  // namespace
}  // namespace pinfall
