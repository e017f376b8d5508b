/*
 * Drives the lives indicator through the real LivesSystem and checks what the player would see:
 * count, infinity sign, add button, timer text and the timer's layout. Build creates the indicator
 * under the fixture's menu, then each test changes lives or moves the clock, and the status change
 * has to reach the widgets. The add button depends on a panel being there, so tests that need it
 * call AddPanel before Build.
 */
#include "game/lives/LivesIndicator.h"

#include <string>

#include "LivesUiFixture.h"
#include "framework/ui/Button.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/Text.h"

namespace pinfall {
namespace {

using lives_test::LivesUiTest;

class LivesIndicatorTest : public LivesUiTest {
protected:
    LivesIndicator* Build() {
        indicator = BuildLivesIndicator(menu);
        engine.Frame(0.02f);  // first frame: the add button is set up and the status shown
        return indicator;
    }
    // Looks at the whole parent chain, so a widget under an inactive parent counts as hidden even
    // if it is active itself.
    bool Shown(Component* c) { return c->gameObject()->activeInHierarchy(); }
    std::string Duration() { return indicator->durationText->text(); }
    // A snapshot of the timer's rectangle, to compare with the two layouts the indicator holds:
    // fullTransformData without the add button beside it, defaultTransformData with it.
    RectTransformData DurationLayout() {
        return RectTransformData::Capture(
            indicator->durationText->gameObject()->GetComponent<RectTransform>());
    }

    LivesIndicator* indicator = nullptr;
};

struct IndicatorCase {
    const char* name;
    bool withPanel;
    // Runs after Build, so the row tests an indicator that is already on screen and has to follow
    // the change.
    std::function<void()> arrange;
    bool count, infinity, addButton, wideLayout;
    const char* countText;
    const char* durationText;
};

TEST_F(LivesIndicatorTest, ShowsTheThreeStates) {
    // The rows share one engine and a clock that is never turned back, so their times count from
    // wherever the previous row left it. One life takes 20 minutes: 61 seconds after the loss,
    // 18:59 is left. Likewise 7200 seconds of infinite mode less 30 minutes leaves 01:30:00.
    const IndicatorCase cases[] = {
        {"full", true, [] {}, true, false, false, true, "5", "满！"},
        {"one life pending", true,
         [this] {
             LivesSystem::TakeLife(1);
             Wait(TimeSpan::FromSeconds(61));
         },
         true, false, true, false, "4", "18:59"},
        {"above the maximum", true, [] { LivesSystem::AddLife(3, true); }, true, false, false, true, "8",
         "满！"},
        // Hours are shown once at least one hour is left.
        {"infinite", true,
         [this] {
             LivesSystem::TakeLife(2);
             LivesSystem::EnableInfiniteMode(7200);
             Wait(TimeSpan::FromMinutes(30));
         },
         false, true, false, true, "", "01:30:00"},
        {"infinite, last hour", true,
         [this] {
             LivesSystem::EnableInfiniteMode(3600);
             Wait(TimeSpan::FromSeconds(1));
         },
         false, true, false, true, "", "59:59"},
        // Without the panel there is nothing to add with, and the timer keeps the whole width.
        {"pending, no panel", false, [] { LivesSystem::TakeLife(1); }, true, false, false, true, "4",
         "20:00"},
    };
    for (const IndicatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel stays up from row to row and is built only when missing.
        if (c.withPanel && !panel) AddPanel();
        if (!c.withPanel && panel) {
            GameObject::DestroyImmediate(UIController::Instance()->gameObject());
            // A cleared pointer is what makes a later row with a panel build a new one.
            panel = nullptr;
        }
        Build();
        c.arrange();
        EXPECT_EQ(Shown(indicator->livesCountText), c.count);
        EXPECT_EQ(Shown(indicator->infinityImage), c.infinity);
        EXPECT_EQ(Shown(indicator->addButton), c.addButton);
        // Enabled is not the same as shown: with a panel the button is enabled even at full lives,
        // when it is hidden.
        EXPECT_EQ(indicator->addButtonEnabled(), c.withPanel);
        EXPECT_EQ(DurationLayout(),
                  c.wideLayout ? indicator->fullTransformData : indicator->defaultTransformData);
        // In infinite mode the count is hidden, so its text is not compared.
        if (c.count) {
            EXPECT_EQ(indicator->livesCountText->text(), c.countText);
        }
        EXPECT_EQ(Duration(), c.durationText);

        GameObject::DestroyImmediate(indicator->gameObject());
        // Puts the service back to a first run for the next row. The clock must be set again after
        // the unload, and the blank record must be in the store before Init reads it; otherwise
        // the next row would start from this row's lives instead of 5.
        LivesSystem::UnloadStatic();
        LivesSystem::SetClock([this] { return now; });
        SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY) = LivesSave{};
        LivesSystem::Init(LivesData{});
    }
}

TEST_F(LivesIndicatorTest, TimerCountsDownAndTheButtonGoesWhenTheLifeComes) {
    AddPanel();
    Build();
    LivesSystem::TakeLife(1);
    EXPECT_EQ(Duration(), "20:00");
    EXPECT_TRUE(Shown(indicator->addButton));
    Wait(TimeSpan::FromMinutes(19) + TimeSpan::FromSeconds(30));
    EXPECT_EQ(Duration(), "00:30");
    // 19:30 and 31 seconds make 20:01, one second past the due date, because a life due exactly
    // now still counts as pending.
    Wait(TimeSpan::FromSeconds(31));
    EXPECT_EQ(indicator->livesCountText->text(), "5");
    EXPECT_EQ(Duration(), "满！");
    EXPECT_FALSE(Shown(indicator->addButton));
    EXPECT_EQ(DurationLayout(), indicator->fullTransformData);
}

TEST_F(LivesIndicatorTest, FollowsTheStatusOnlyWhileEnabled) {
    Build();
    indicator->gameObject()->SetActive(false);
    // Leaves 3 lives, but the disabled indicator still reads 5. The next take, once it is enabled
    // again, brings both to 2.
    LivesSystem::TakeLife(2);
    EXPECT_EQ(indicator->livesCountText->text(), "5");
    indicator->gameObject()->SetActive(true);
    LivesSystem::TakeLife(1);
    EXPECT_EQ(indicator->livesCountText->text(), "2");
}

TEST_F(LivesIndicatorTest, AddButtonOpensThePanelWithoutACallback) {
    AddPanel();
    Build();
    LivesSystem::TakeLife(1);
    Tap(indicator->addButton);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_TRUE(UIController::IsPopupOpened());
    Frames(0.4f);
    Tap(panel->closeButton);
    Frames(0.4f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
    // Opening and closing the panel grants nothing: the count is still 4 after the one life taken.
    EXPECT_EQ(LivesSystem::Lives(), 4);
}

TEST_F(LivesIndicatorTest, FadesInAndOut) {
    Build();
    CanvasGroup* group = indicator->canvasGroup();
    ASSERT_NE(group, nullptr);
    indicator->Show();
    // Show drops alpha to 0 at once, before any frame has run; the fade then has to be complete
    // within 0.34 seconds.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Frames(0.34f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    indicator->Hide();
    // Short enough to stop partway through the fade-out, which the next Show has to interrupt.
    Frames(0.16f);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    // Showing again mid-fade restarts from 0, and the old fade no longer pulls it down.
    indicator->Show();
    Frames(0.34f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

}  // namespace
}  // namespace pinfall
