// Every page and popup of the game scene takes all input within its dimmed area and draws over
// what lies below it, as the shipped game builds them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "framework/pages/UIController.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/Graphic.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIInput.h"
#include "game/GameScene.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/lives/UIAddLivesPanel.h"
#include "game/lives/UILevelQuitPopUp.h"
#include "game/skins/UISkinStore.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "game/ui/UISettings.h"

using namespace pinfall;

namespace {

// The full game scene on a 540 by 960 screen, driven by screen taps and fixed frames of 1/60
// second. It owns the engine, so pages looked up while it runs must not be used after it is gone.
class WholeGame {
public:
    // The order matters: the modules are created before the scene is registered, and the scene
    // must be registered before it can be loaded by name. The closing second brings the first page
    // up.
    WholeGame() {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        GameConfig config;
        config.contentDir = DefaultContentDir();
        CreateGameModules(config);
        GameContent content = LoadGameContent(config.contentDir);
        // A returning player: the game opens on the main menu rather than the first-level tutorial.
        auto data = std::make_shared<GameData>(*content.gameData);
        data->showTutorial = false;
        content.gameData = data;
        RegisterGameScene(engine.scenes, config, content);
        engine.LoadSceneNow("Game");
        Step(1.0f);
    }
    void Step(float seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame, so a product just under a whole
        // number does not lose one; 0.5 seconds gives 30.5 and so 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.0f / 60);
    }
    // Runs just the one frame that takes the tap; callers add a Step for whatever it sets moving.
    void Tap(Vec2 screen) {
        engine.input.FeedTap(screen);
        engine.Frame(1.0f / 60);
    }
    // The centre comes from the rectangle on the component's own object, and the canvas that draws
    // it turns it into screen pixels. The object must therefore have a RectTransform that sits on
    // a canvas.
    static Vec2 CentreOf(Component* c) {
        auto* rt = c->gameObject()->GetComponent<RectTransform>();
        return rt->canvas()->drawingCanvas()->WorldToScreen(rt->WorldCenter());
    }

    Engine engine;
};

// A graphic is drawn when it and every canvas from it up to the one that draws it are on.
bool IsDrawn(Graphic* g) {
    if (!g->isActiveAndEnabled()) return false;
    // Climbs from the graphic through its parents, passing over objects without a canvas. A
    // disabled canvas on the way hides the graphic; an enabled one that draws itself settles the
    // answer, and those above it are not asked.
    for (GameObject* o = g->gameObject(); o; o = o->parent()) {
        auto* c = o->GetComponent<Canvas>();
        if (!c) continue;
        if (!c->enabled()) return false;
        if (c->drawsItself()) return true;
    }
    // The top was reached without meeting a canvas that draws, so nothing puts the graphic on the
    // screen.
    return false;
}

// The root counts as being under itself, and a null object gives false.
bool IsUnder(GameObject* o, GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Every point of a grid over the screen hits something of `root` first (topmost in the drawing and
// for taps); returns the number of points that did not.
int PointsNotTakenBy(const WholeGame& g, GameObject* root, std::string& first) {
    int missed = 0;
    for (int iy = 0; iy < 16; ++iy) {
        for (int ix = 0; ix < 9; ++ix) {
            // The half steps put each point in the middle of its cell. On 540 by 960 the cells are
            // 60 by 60 pixels, so the points run from (30, 30) to (510, 930).
            Vec2 p{(ix + 0.5f) * g.engine.screenWidth / 9.0f, (iy + 0.5f) * g.engine.screenHeight / 16.0f};
            UIHit hit = UIInput::Raycast(p);
            // A point where the raycast finds no graphic counts as missed too, just like one taken
            // by something outside the root.
            if (hit.graphic && IsUnder(hit.graphic->gameObject(), root)) continue;
            // Every miss is counted, but only the first is described, as the count is still 0 when
            // it is tested.
            if (missed++ == 0)
                first = hit.graphic ? hit.graphic->gameObject()->name() + " at " + std::to_string(p.x) +
                                          ", " + std::to_string(p.y)
                                    : "nothing";
        }
    }
    return missed;
}

void ExpectTakesAllInput(const WholeGame& g, const char* what, GameObject* root) {
    std::string first;
    // The points are counted before the message is put together, so the first miss is already
    // filled in when it prints. EXPECT lets the remaining cases run after a failure.
    EXPECT_EQ(PointsNotTakenBy(g, root, first), 0) << what << ": first point taken by " << first;
}

}  // namespace

// One game runs through all the steps, first on the menu and then in a level, so each step has to
// leave the screen as the next one expects it.
TEST(PopupInputTest, EveryPageAndPopupTakesAllInputUnderItsDimmedArea) {
    WholeGame g;
    ASSERT_TRUE(UIController::IsDisplayed<UIMainMenu>());
    UIMainMenu* menu = UIMainMenu::Instance();
    // The play button names the level; the shared level label stays off the map's slots.
    Text* label = UILevelNumberText::levelNumberText();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(UILevelNumberText::IsDisplayed());
    // Either way of being out of sight will do: not drawn at all, or shrunk to less than a
    // hundredth of its size.
    EXPECT_TRUE(!IsDrawn(label) || label->transform()->lossyScale().x < 0.01f) << "drawn over the map";
    EXPECT_EQ(label->text(), "LEVEL 1") << "named for the level it will show";

    // The add-lives panel over the menu, as Play offers it to a player out of lives: the LEVEL button
    // under it takes no tap.
    UIAddLivesPanel* addLives = UIController::GetPage<UIAddLivesPanel>();
    // The number is kept so that the same lives can be given back afterwards; without them, Play
    // would offer this panel again instead of starting the level further down.
    const int lives = LivesSystem::Lives();
    LivesSystem::TakeLife(lives);
    g.Tap(WholeGame::CentreOf(menu->playButton));
    g.Step(0.5f);
    ASSERT_TRUE(UIController::IsDisplayed(addLives));
    ExpectTakesAllInput(g, "add-lives panel over the menu", addLives->gameObject());
    g.Tap(WholeGame::CentreOf(menu->playButton));
    g.Step(0.5f);
    EXPECT_FALSE(LevelController::IsLevelLoaded()) << "the LEVEL button under the panel started a level";
    EXPECT_TRUE(UIController::IsDisplayed(addLives));
    g.Tap(WholeGame::CentreOf(addLives->closeButton));
    g.Step(0.5f);
    LivesSystem::AddLife(lives, false);

    // The pages the menu's buttons open, closed by their own close buttons.
    auto* settings = UIController::GetPage<UISettings>();
    auto* store = UIController::GetPage<UISkinStore>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(store, nullptr);
    const struct {
        const char* button;
        UIPage* page;
        Button* close;
    } menuPages[] = {{"Settings Button", settings, settings->closeButton},
                     {"Skins Store Button", store, store->closeButton}};
    for (const auto& p : menuPages) {
        SCOPED_TRACE(p.button);
        // The button is looked up by name among what is shown, so each turn must end back on the
        // menu, as its last assertion checks.
        RectTransform* button = UIInput::FindShown(p.button);
        ASSERT_NE(button, nullptr);
        g.Tap(WholeGame::CentreOf(button));
        g.Step(0.5f);
        ASSERT_TRUE(UIController::IsDisplayed(p.page));
        ExpectTakesAllInput(g, "a page over the menu", p.page->gameObject());
        g.Tap(WholeGame::CentreOf(p.close));
        g.Step(0.7f);
        ASSERT_TRUE(UIController::IsDisplayed(menu));
    }

    g.Tap(WholeGame::CentreOf(menu->playButton));
    g.Step(1.5f);
    ASSERT_TRUE(LevelController::IsLevelLoaded());

    // The root is a function so that it is asked for after open has run, not while the table is
    // being built.
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<GameObject*()> root;
        std::function<void()> close;
    };
    UIPause* pause = UIController::GetPage<UIPause>();
    UIGame* inGame = UIGame::Instance();
    ReplayPopupBehavior* replayOffer =
        inGame->gameObject()->GetComponentInChildren<ReplayPopupBehavior>(true);
    // The in-game pages and popups reached by their buttons, and closed by theirs.
    auto tap = [&g](Component* c) {
        // The centre is worked out at the moment of the tap, so the target's page must already be
        // in place. The half second after it lets one tap follow another within a case.
        g.Tap(WholeGame::CentreOf(c));
        g.Step(0.5f);
    };
    const Case cases[] = {
        {"pause page", [&] { tap(inGame->pauseButton); }, [pause] { return pause->gameObject(); },
         [&] { tap(pause->continueButton); }},
        {"quit confirmation over the pause page",
         [&] {
             tap(inGame->pauseButton);
             tap(pause->quitButton);
         },
         [pause] { return pause->levelQuitPopUp->gameObject(); },
         [&] {
             // Closed from the top down, because the confirmation takes the taps meant for the
             // pause page below it.
             tap(pause->levelQuitPopUp->closeSmallButton);
             tap(pause->continueButton);
         }},
        {"settings over the pause page",
         [&] {
             tap(inGame->pauseButton);
             // If no such button is shown, nothing is tapped, the settings page stays closed and
             // the input check reports the case as failed.
             if (RectTransform* button = UIInput::FindShown("Settings Button")) tap(button);
         },
         [settings] { return settings->gameObject(); },
         [&] {
             tap(settings->closeButton);
             tap(pause->continueButton);
         }},
        {"replay offer", [&] { tap(inGame->replayButton); },
         [replayOffer] { return replayOffer->gameObject(); }, [&] { tap(replayOffer->exitButton); }},
        {"stage-complete cover", [] { UIGame::Instance()->ShowStageComplete(nullptr); },
         [] { return UIGame::Instance()->stageCompletePopup->gameObject(); }, [] {}},
        {"complete page",
         [] {
             // The stage-complete case before this one closes nothing, so the game page is still
             // up and is disabled here before the complete page is shown.
             UIController::DisablePage<UIGame>();
             UIController::ShowPage<UIComplete>();
         },
         [] { return UIController::GetPage<UIComplete>()->gameObject(); },
         [] { UIController::DisablePage<UIComplete>(); }},
        {"failed page", [] { UIController::ShowPage<UIGameOver>(); },
         [] { return UIController::GetPage<UIGameOver>()->gameObject(); }, [] {}},
        {"add-lives panel over the failed page", [] { UIAddLivesPanel::Show(nullptr); },
         [addLives] { return addLives->gameObject(); },
         [addLives] {
             // Clears two pages: the failed page was left open by its own case because this panel
             // is tested on top of it.
             UIController::HidePage(addLives);
             UIController::DisablePage<UIGameOver>();
         }},
    };
    // The cases run in table order and some build on the one before, so moving one can break its
    // neighbours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        g.Step(0.4f);
        ExpectTakesAllInput(g, c.name, c.root());
        c.close();
        // A full second lets the closing finish, so that nothing left over takes the next case's
        // taps.
        g.Step(1.0f);
    }
}
