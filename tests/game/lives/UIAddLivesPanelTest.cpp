/*
 * Plays the add-lives panel as a player would: open it, tap a button, let the advert report back,
 * then check the lives, the callback's answers and the slide. A tap on the video button only
 * starts a request. The outcome arrives when the test calls Close or FailToLoad on the fake SDK,
 * so assertions between the two see the waiting state. Slides and timers advance only while a test
 * runs frames.
 */
#include "game/lives/UIAddLivesPanel.h"

#include <optional>
#include <vector>

#include "LivesUiFixture.h"
#include "engine/Log.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Button.h"
#include "framework/ui/Image.h"
#include "framework/ui/Text.h"

namespace pinfall {
namespace {

using lives_test::LivesUiTest;

class UIAddLivesPanelTest : public LivesUiTest {
protected:
    void SetUp() override {
        LivesUiTest::SetUp();
        // Needs the world made by the base SetUp, and must come before the next line because it
        // sets the panel pointer.
        AddPanel();
        panel->lifeRecievedAudio = AudioClip{"life_received"};
    }
    // Opens the panel with a callback that records its answers, and lets the slide finish.
    void Open() {
        UIAddLivesPanel::Show([this](bool added) { answers.push_back(added); });
        Frames(0.4f);
    }
    Vec2 PanelPos() { return panel->panel->anchoredPosition(); }

    // One entry for each call of the callback: empty means it was never called, {false} that it
    // was called once with a no.
    std::vector<bool> answers;
};

TEST_F(UIAddLivesPanelTest, WatchedVideoGivesALifeAboveTheMaximum) {
    Open();
    Tap(panel->button);
    EXPECT_EQ(ads->requests, 1);
    EXPECT_TRUE(panel->IsOpened());  // waiting for the video
    ads->Close(true);
    // The count starts at 5, which the panel shows as full, so the reward takes it past the
    // maximum to 6.
    EXPECT_EQ(LivesSystem::Lives(), 6);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(engine.nullAudio().CountOf("life_received"), 1);
    EXPECT_EQ(panel->livesAmountText->text(), "6");
    Frames(0.4f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(UIController::OpenedPopupsCount(), 0);
}

// The same close report repeated used to add a life each time.
TEST_F(UIAddLivesPanelTest, OneVideoGivesOneLifeHoweverOftenItsCloseIsReported) {
    Open();
    Tap(panel->button);
    LogCapture log;
    for (int i = 0; i < 3; ++i) ads->Close(true);
    EXPECT_EQ(LivesSystem::Lives(), 6);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // one for each report nobody waited for
}

TEST_F(UIAddLivesPanelTest, VideoClosedEarlyGivesNothingAndCallsNothing) {
    LivesSystem::TakeLife(2);
    Open();
    Tap(panel->button);
    ads->Close(false);
    Frames(0.4f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(LivesSystem::Lives(), 3);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(engine.nullAudio().CountOf("life_received"), 0);
}

// A failed load is followed by a close report with false, the same report that shuts the panel in
// the test above. Here the failure came first, so the panel must stay open and the callback must
// wait for the close button.
TEST_F(UIAddLivesPanelTest, FailedAdvertLeavesThePanelOpen) {
    Open();
    Tap(panel->button);
    ads->FailToLoad();
    Frames(0.4f);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(LivesSystem::Lives(), 5);
    Tap(panel->closeButton);
    EXPECT_EQ(answers, std::vector<bool>{false});
    Frames(0.4f);
    EXPECT_FALSE(panel->IsOpened());
}

TEST_F(UIAddLivesPanelTest, WithoutThePageTheAnswerIsNoAtOnce) {
    GameObject::DestroyImmediate(UIController::Instance()->gameObject());
    EXPECT_FALSE(UIAddLivesPanel::Exists());
    std::optional<bool> answer;
    UIAddLivesPanel::Show([&](bool added) { answer = added; });
    // Checked without running a frame, so the callback has to run inside Show. The optional tells
    // a no from a callback that never ran.
    EXPECT_EQ(answer, false);
    UIAddLivesPanel::Show(nullptr);  // and no callback is fine too
}

// A close report that comes after the page is gone (the scene was left meanwhile) changes nothing.
TEST_F(UIAddLivesPanelTest, LateReportAfterThePageIsGoneIsIgnored) {
    Open();
    Tap(panel->button);
    GameObject::DestroyImmediate(UIController::Instance()->gameObject());
    ads->Close(true);
    EXPECT_EQ(LivesSystem::Lives(), 5);
    EXPECT_TRUE(answers.empty());
}

TEST_F(UIAddLivesPanelTest, ShowsCountAndTimerButNotInfiniteMode) {
    Open();
    EXPECT_FALSE(panel->timerObject->activeSelf());
    EXPECT_TRUE(panel->fullObject->activeSelf());

    LivesSystem::TakeLife(1);
    // The whole wait for a life is 20 minutes, so moving the clock by 5 leaves 15:00. Wait also
    // runs 0.3 s of frames, in which the label catches up.
    Wait(TimeSpan::FromMinutes(5));
    EXPECT_EQ(panel->livesAmountText->text(), "4");
    EXPECT_TRUE(panel->timerObject->activeSelf());
    EXPECT_FALSE(panel->fullObject->activeSelf());
    EXPECT_EQ(panel->timeText->text(), "15:00");

    LivesSystem::EnableInfiniteMode(600);
    Wait(TimeSpan::FromSeconds(1));
    EXPECT_EQ(panel->livesAmountText->text(), "4");
    // Infinite mode turned the pending flag off, which is what the panel shows.
    EXPECT_FALSE(panel->timerObject->activeSelf());
    EXPECT_TRUE(panel->fullObject->activeSelf());
}

TEST_F(UIAddLivesPanelTest, SlidesUpOverTheFadingDimAndDownAgain) {
    const Vec2 rest = panel->showPos().xy();
    const Color dim = panel->backColor();
    EXPECT_FLOAT_EQ(dim.a, 0.3f);
    UIAddLivesPanel::Show(nullptr);
    EXPECT_EQ(PanelPos(), panel->hidePos.xy());
    EXPECT_FLOAT_EQ(panel->backgroundImage->color().a, 0);
    EXPECT_TRUE(UIController::IsPopupOpened());  // reported open at once
    // Eight frames of 0.02 s stop partway through the slide; the 0.2 s below brings it to 0.36 s
    // and the end.
    Frames(0.16f);
    EXPECT_GT(PanelPos().y, panel->hidePos.y);
    EXPECT_LT(PanelPos().y, rest.y);
    Frames(0.2f);
    EXPECT_EQ(PanelPos(), rest);
    EXPECT_EQ(panel->backgroundImage->color(), dim);

    UIController::HidePage(panel);
    Frames(0.16f);
    // Still open until the slide has ended.
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_TRUE(UIController::IsPopupOpened());
    Frames(0.2f);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_FALSE(UIController::IsPopupOpened());
    EXPECT_EQ(PanelPos(), panel->hidePos.xy());
    EXPECT_FLOAT_EQ(panel->backgroundImage->color().a, 0);
}

}  // namespace
}  // namespace pinfall
