/*
 * Tests the page controller, the popup registry, the overlay, the scale and fade animations and
 * the flying currency icons, mainly for when their callbacks run and how often. Pages write to a
 * shared log as their animations start, the controller's events add to it when a page has opened
 * or closed, and the tests compare the resulting order. Time moves only through engine frames, so
 * a test can stop just before an animation ends and look again one frame later. Several tests keep
 * running after the expected callback to catch a second one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/pages/UIAnimations.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIOverlay.h"
#include "framework/pages/UIPage.h"
#include "framework/ui/Button.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UICurrencyFly.h"
#include "framework/ui/UIInput.h"
#include "framework/ui/UIStyle.h"

using namespace pinfall;

namespace {

// A page whose show and hide take a given time (0: it reports at once, inside the call).
struct TimedPage : UIPage {
    // AddPage sets this before a page can be shown; both animation methods use it without a check.
    std::vector<std::string>* log = nullptr;
    float showTime = 0.3f, hideTime = 0.3f;
    int inits = 0;
    void Init() override { ++inits; }
    void PlayShowAnimation() override {
        log->push_back(gameObject()->name() + " show");
        // Reports before the controller's own show call has returned, which is the reentrant case
        // the zero times are there to test.
        if (showTime <= 0) return ReportOpened();
        Tween::DelayedCall(
            showTime, [this] { ReportOpened(); }, gameObject());
    }
    void PlayHideAnimation() override {
        log->push_back(gameObject()->name() + " hide");
        if (hideTime <= 0) return ReportClosed();
        Tween::DelayedCall(
            hideTime, [this] { ReportClosed(); }, gameObject());
    }
};
// Separate types, because the controller's template calls pick a page by its type.
struct GamePage : TimedPage {};
struct PausePage : TimedPage {};

struct Popup : IPopupWindow {
    bool open = false;
    bool IsOpened() const override { return open; }
};

struct PageFixture : ::testing::Test {
    Engine engine;
    std::vector<std::string> log;
    UIController* controller = nullptr;
    GamePage* game = nullptr;
    PausePage* pause = nullptr;

    void SetUp() override {
        auto* root = GameObject::Create("UI");
        root->AddComponent<RectTransform>();
        controller = root->AddComponent<UIController>();
        game = AddPage<GamePage>(root, "game");
        pause = AddPage<PausePage>(root, "pause");
        // Both pages are already attached here, so InitPages can find them. The log subscriptions
        // follow, which keeps setup out of the log.
        controller->Init();
        controller->InitPages();
        controller->pageOpened.Subscribe(
            [this](UIPage* p) { log.push_back(p->gameObject()->name() + " opened"); });
        controller->pageClosed.Subscribe(
            [this](UIPage* p) { log.push_back(p->gameObject()->name() + " closed"); });
    }
    template <typename T>
    T* AddPage(GameObject* root, const char* name) {
        auto* obj = GameObject::Create(name, root);
        obj->AddComponent<RectTransform>()->Stretch();
        auto* p = obj->AddComponent<T>();
        p->log = &log;
        return p;
    }
    void Run(float seconds) {
        // Always advances in whole frames of 0.1 s, so Run(0.3f) makes three. The small margin
        // keeps rounding in the sum from adding a fourth.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Frame(0.1f);
    }
};

}  // namespace

TEST_F(PageFixture, ShowAndHideReportAtTheEndOfTheirAnimations) {
    EXPECT_EQ(game->inits, 1);
    controller->InitPages();
    EXPECT_EQ(game->inits, 1) << "Init runs once";
    EXPECT_FALSE(game->canvas()->enabled()) << "registered pages start hidden";

    UIController::ShowPage<GamePage>();
    EXPECT_TRUE(UIController::IsDisplayed<GamePage>());
    EXPECT_TRUE(game->canvas()->enabled());
    // The opened event must not come before the show animation has reported.
    EXPECT_EQ(log, (std::vector<std::string>{"game show"}));
    Run(0.3f);
    EXPECT_EQ(log.back(), "game opened");

    // Hide with a callback: canvas off, then the callback, then the event, when the hide ends.
    bool canvasOffInCallback = false;
    UIController::HidePage<GamePage>([&] {
        canvasOffInCallback = !game->canvas()->enabled();
        log.push_back("callback");
        // Starts another page while the controller is still finishing the close of the first.
        UIController::ShowPage<PausePage>();  // callbacks may go on to the next page
    });
    EXPECT_FALSE(UIController::IsDisplayed<GamePage>());
    EXPECT_TRUE(game->canvas()->enabled()) << "still animating out";
    Run(0.2f);
    // Two of the three hide frames have passed; the next one ends the animation.
    EXPECT_EQ(log.back(), "game hide");
    Run(0.1f);
    EXPECT_TRUE(canvasOffInCallback);
    // "pause show" stands before "game closed" because the callback runs, and starts the next
    // page, before the closed event goes out.
    EXPECT_EQ(log, (std::vector<std::string>{"game show", "game opened", "game hide", "callback",
                                             "pause show", "game closed"}));
}

TEST_F(PageFixture, HideCallbacksRunOnceWhateverTheState) {
    // A page that reports closed inside its hide animation still runs the callback.
    pause->showTime = pause->hideTime = 0;
    // With both times at 0 the page is fully open when this returns.
    UIController::ShowPage(pause);
    int ran = 0;
    UIController::HidePage(pause, [&] { ++ran; });
    // No frame has run, so the callback came from inside HidePage.
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(pause->canvas()->enabled());
    // Hiding a closed page: nothing to wait for.
    UIController::HidePage(pause, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    // Hiding a page that is closing: the callback joins that close.
    UIController::ShowPage(game);
    Run(0.3f);
    UIController::HidePage(game, [&] { ++ran; });
    // Must not restart the animation or replace the first callback: both wait for the same close.
    UIController::HidePage(game, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    Run(0.3f);
    EXPECT_EQ(ran, 4);
    // Leaves time for a second close report, which would run the callbacks again.
    Run(1.0f);
    EXPECT_EQ(ran, 4);
}

TEST_F(PageFixture, ShowingAgainCancelsAClose) {
    UIController::ShowPage(game);
    Run(0.3f);
    bool ran = false;
    UIController::HidePage(game, [&] { ran = true; });
    Run(0.1f);
    // The hide is 0.1 s old, so its delayed report is still due 0.2 s from now, well within the
    // run that follows.
    UIController::ShowPage(game);
    Run(0.5f);
    // The late closed report of the cancelled hide must not switch the shown page off.
    EXPECT_TRUE(game->canvas()->enabled());
    EXPECT_TRUE(UIController::IsDisplayed(game));
    // A cancelled hide drops its callback instead of running it late.
    EXPECT_FALSE(ran);
    EXPECT_EQ(std::count(log.begin(), log.end(), "game closed"), 0);

    // Disable: closed at once, no animation.
    UIController::DisablePage(game);
    EXPECT_FALSE(game->canvas()->enabled());
    EXPECT_FALSE(UIController::IsDisplayed(game));
    EXPECT_EQ(log.back(), "game closed");
}

TEST_F(PageFixture, PopupRegistryCountsEachWindowOnce) {
    Popup a, b;
    std::vector<std::pair<IPopupWindow*, bool>> changes;
    controller->popupStateChanged.Subscribe([&](IPopupWindow* w, bool open) {
        changes.push_back({w, open});
    });
    EXPECT_FALSE(UIController::IsPopupOpened());
    UIController::OnPopupWindowOpened(&a);
    // A repeated open must neither raise the count nor send an event.
    UIController::OnPopupWindowOpened(&a);
    UIController::OnPopupWindowOpened(&b);
    EXPECT_EQ(UIController::OpenedPopupsCount(), 2);
    UIController::OnPopupWindowClosed(&a);
    EXPECT_TRUE(UIController::IsPopupOpened());
    // A second close report of the same window (a popup's close button pressed twice while it slides
    // out) must not count as the other popup closing.
    UIController::OnPopupWindowClosed(&a);
    EXPECT_TRUE(UIController::IsPopupOpened());
    UIController::OnPopupWindowClosed(&b);
    UIController::OnPopupWindowClosed(&b);
    EXPECT_FALSE(UIController::IsPopupOpened());
    UIController::OnPopupWindowOpened(&a);
    EXPECT_TRUE(UIController::IsPopupOpened());
    // Opening a, opening b, closing a, closing b and opening a again. The three repeated calls
    // send nothing.
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes.front(), (std::pair<IPopupWindow*, bool>{&a, true}));
    {
        // A window destroyed while registered leaves the registry.
        Popup c;
        UIController::OnPopupWindowOpened(&c);
        // c and a; b was closed above.
        EXPECT_EQ(UIController::OpenedPopupsCount(), 2);
    }
    EXPECT_EQ(UIController::OpenedPopupsCount(), 1);
}

TEST_F(PageFixture, OverlayCoversThenCallsBackAndTakesTaps) {
    auto* uiCanvas = controller->GetComponent<Canvas>();
    // The button lies under the overlay. The last tap, at the same point, does reach it, so the
    // missing click before that is the overlay's doing.
    auto b = ui_style::MakeButton(uiCanvas->gameObject(), "under", ButtonStyle::Green);
    int clicks = 0;
    b.button->AddListener([&] { ++clicks; });
    bool covered = false;
    UIOverlay::Show(
        0.3f, [&] { covered = true; }, true);
    EXPECT_TRUE(UIOverlay::IsVisible());
    EXPECT_TRUE(UIInput::IsPointerOverUI({540, 960})) << "the overlay takes taps while it shows";
    Run(0.2f);
    EXPECT_FALSE(covered);
    Run(0.1f);
    EXPECT_TRUE(covered);
    EXPECT_EQ(UIOverlay::Opacity(), 1.0f);
    engine.input.FeedTap({540, 960});
    // A fed tap is handled during the next frame, so the click count is read after it.
    engine.Frame(0.1f);
    // The overlay keeps taking taps after its show has finished, until it is hidden.
    EXPECT_EQ(clicks, 0);
    bool hidden = false;
    UIOverlay::Hide(0.3f, [&] { hidden = true; });
    Run(0.3f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(UIOverlay::IsVisible());
    engine.input.FeedTap({540, 960});
    engine.Frame(0.1f);
    EXPECT_EQ(clicks, 1);
}

TEST(UIAnimationTest, ScalePopsAndFadesFollowTheirContract) {
    Engine engine;
    auto* obj = GameObject::Create("label");
    UIScaleAnimation pop(obj->transform());
    bool shown = false;
    // Grows to 1.1 in 0.5 s after a delay of 0.2 s, then settles at 1.
    pop.Show(1.1f, 0.5f, 0.2f, false, [&] { shown = true; });
    EXPECT_EQ(obj->transform()->localScale().x, 0.0f) << "a pop starts from nothing";
    float peak = 0;
    int frames = 0;
    // The limit of 100 frames ends the test with a failure, not a hang, if the callback never
    // comes.
    while (!shown && frames < 100) {
        engine.Frame(0.01f);
        ++frames;
        peak = std::max(peak, obj->transform()->localScale().x);
    }
    // (0.2 + 0.5) / 0.01 = 70 frames.
    EXPECT_EQ(frames, 70) << "delay + duration";
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    // Exact, so the overshoot must leave no remainder in the final scale.
    EXPECT_EQ(obj->transform()->localScale(), (Vec3{1, 1, 1}));

    bool hidden = false;
    pop.Hide(1.05f, 0.5f, 0, false, [&] { hidden = true; });
    for (int i = 0; i < 50; ++i) engine.Frame(0.01f);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(obj->transform()->localScale(), (Vec3{0, 0, 0}));
    // A new call replaces the running one: its callback never runs.
    int calls = 0;
    pop.Show(1.1f, 0.5f, 0, false, [&] { ++calls; });
    // The immediate form finishes inside the call. Adding 10 instead of 1 tells the callbacks
    // apart: 11 would mean that the replaced one ran as well.
    pop.Show(1.1f, 0, 0, true, [&] { calls += 10; });
    // 0.6 s, longer than the 0.5 s the replaced animation would have needed.
    for (int i = 0; i < 60; ++i) engine.Frame(0.01f);
    EXPECT_EQ(calls, 10);

    UIFadeAnimation fade(obj);
    fade.Hide(0, 0, true);
    EXPECT_EQ(fade.group()->alpha, 0.0f);
    EXPECT_FALSE(fade.group()->blocksRaycasts) << "a faded-out element takes no taps";
    bool faded = false;
    fade.Show(0.3f, 0, false, [&] { faded = true; });
    // Taps are accepted from the start of the fade in, not from its end.
    EXPECT_TRUE(fade.group()->blocksRaycasts);
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_TRUE(faded);
    EXPECT_EQ(fade.group()->alpha, 1.0f);
}

TEST(CurrencyFlyTest, LandsOnceWhenTheLastIconArrives) {
    Engine engine;
    Canvas* canvas = ui_style::MakeCanvas(nullptr, "page");
    auto* from = CreateUIObject("reward", canvas->gameObject());
    auto* to = CreateUIObject("coins", canvas->gameObject());
    to->SetAnchoredPosition({300, 800});
    int landed = 0;
    UICurrencyFly::Spawn(UICurrencyFly::Hash("Coins"), from, to, 10, "", [&] { ++landed; });
    EXPECT_EQ(UICurrencyFly::FlyingCount(), 10);
    int frames = 0;
    while (landed == 0 && frames < 300) {
        engine.Frame(1 / 60.0f);
        ++frames;
        // As long as the callback hasn't run, at least one icon must be in the air; together with
        // the zero count below, this ties the landing to the last icon.
        if (landed == 0) {
            EXPECT_GT(UICurrencyFly::FlyingCount(), 0);
        }
    }
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(UICurrencyFly::FlyingCount(), 0);
    // Two more seconds, in case another icon reports a landing.
    for (int i = 0; i < 120; ++i) engine.Frame(1 / 60.0f);
    EXPECT_EQ(landed, 1);
    // Nothing to fly: the callback runs at once.
    UICurrencyFly::Spawn(UICurrencyFly::Hash("Coins"), from, to, 0, "", [&] { ++landed; });
    // Checked without a frame in between.
    EXPECT_EQ(landed, 2);
    // The target goes away mid-flight: the icons still land (and credit), without touching it.
    UICurrencyFly::Spawn(UICurrencyFly::Hash("Coins"), from, to, 5, "", [&] { ++landed; });
    // One long frame puts the icons on their way before their target is destroyed.
    engine.Frame(0.5f);
    GameObject::Destroy(to->gameObject());
    for (int i = 0; i < 120; ++i) engine.Frame(1 / 60.0f);
    // Five icons add one landing, not five.
    EXPECT_EQ(landed, 3);
    EXPECT_NE(UICurrencyFly::Hash("Coins"), UICurrencyFly::Hash("Gems"));
}
