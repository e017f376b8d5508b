/*
 * Plays small levels on a board harness from load to completion or failure and checks what
 * follows: stage covers, countdown, sounds, rewards and interstitial requests. Stages that clear
 * themselves stand in for a player, so a test only has to step frames until the game stops being
 * active. Game state is read through static controllers, while the harness view records what the
 * screen was asked to show. One test builds the game page without a board to check its markers and
 * clock.
 */
#include <gtest/gtest.h>

#include "framework/pages/UIController.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UICurrencyPanel.h"
#include "game/data/AdsPacing.h"
#include "game/data/ContentLoader.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/ui/UIGame.h"
#include "support/game/BoardHarness.h"

using namespace pinfall;

namespace {

// A stage that clears itself: one plank with no screw falls as soon as the board settles.
StageData FallingStage(std::optional<float> timerOverride = std::nullopt) {
    StageData s;
    s.holePositions = {Hole(-3, 4), Hole(3, 4)};
    s.planksData = {StraightPlank(2, 0, 0)};
    // With its screws gone nothing holds the plank, so the stage completes without a tap.
    s.planksData[0].screwsPositions.clear();
    // The flag switches the override on; without it the stage takes the game-wide countdown.
    if (timerOverride) s.timerOverride = {true, *timerOverride};
    return s;
}

// A stage that never clears: a plank held by two screws and no free hole.
StageData BlockedStage() {
    StageData s;
    // Both holes are taken, so no screw has anywhere to go and only the countdown can end the
    // level.
    s.holePositions = {Hole(0, 0, true), Hole(2, 0, true)};
    s.planksData = {StraightPlank(2, 1, 0)};
    return s;
}

// Game data with the countdown switched on at the given length, for levels whose stages don't
// override it.
std::shared_ptr<GameData> TimerOn(float seconds) {
    auto d = std::make_shared<GameData>();
    d->gameplayTimer = {true, seconds};
    return d;
}

// The count runs up over the whole life of the harness, so tests take it before the event and
// compare the difference.
int Played(BoardHarness& h, const AudioClip& clip) {
    return h.engine.nullAudio().CountOf(clip.name);
}

// Gives up quietly after maxSeconds at 60 frames a second, 300 frames by default, so callers must
// check the outcome themselves. The condition is tested before each frame, so nothing is stepped
// if it already holds.
void StepUntil(BoardHarness& h, const std::function<bool()>& done, float maxSeconds = 5) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !done(); ++i) h.Frame();
}

}  // namespace

TEST(LevelFlowTest, OneStageLevelCompletesWithoutTheStageCover) {
    BoardHarness h({BoardHarness::OneStage(FallingStage())});
    ASSERT_TRUE(GameController::IsGameActive());
    // Taken before stepping, so that the check below counts just this completion's sound.
    int sounds = Played(h, AudioService::Clips().levelComplete);
    StepUntil(h, [] { return !GameController::IsGameActive(); });
    EXPECT_FALSE(GameController::IsGameActive());
    EXPECT_EQ(h.view.stageCompleteShown, 0);
    EXPECT_FALSE(LevelController::IsRaycastEnabled());
    EXPECT_EQ(Played(h, AudioService::Clips().levelComplete), sounds + 1);
    // Level indexes start at 0, so clearing level 0 makes index 1 the furthest reached.
    EXPECT_EQ(LevelController::MaxReachedLevelIndex(), 1);
}

TEST(LevelFlowTest, ThreeStagesAdvanceWithTheCountdownRefilledPerStage) {
    LevelData level;
    // Only the middle stage overrides the countdown, which shows both that 20 s is applied and
    // that 60 s comes back for the last stage.
    level.stages = {FallingStage(), FallingStage(20.0f), FallingStage()};
    BoardHarness h({level}, TimerOn(60));
    GameplayTimer* timer = LevelController::GetGameplayTimer();
    EXPECT_FLOAT_EQ(timer->MaxTime(), 60);
    EXPECT_EQ(h.view.stages, 3);

    for (int stage = 1; stage < 3; ++stage) {
        // The view counts covers shown, so the count equals the number of stages cleared so far
        // and also the index of the next stage.
        StepUntil(h, [&] { return h.view.stageCompleteShown == stage; });
        ASSERT_EQ(h.view.stageCompleteShown, stage);
        EXPECT_FALSE(timer->IsActive()) << "a cleared stage stops the countdown at once";
        // The countdown is already full again while it stands still, before the next stage sets
        // its own maximum.
        EXPECT_FLOAT_EQ(timer->CurrentTime(), timer->MaxTime());
        // The test plays the part of the cover's animation here: the next stage waits for the
        // report that the screen is hidden.
        h.view.CoverScreen();
        h.Frame();  // the next stage is built one frame later
        EXPECT_TRUE(timer->IsActive());
        EXPECT_FLOAT_EQ(timer->MaxTime(), stage == 1 ? 20.0f : 60.0f)
            << "the override, else the game-wide value";
        EXPECT_EQ(h.view.activeStages.back(), stage);
    }
    StepUntil(h, [] { return !GameController::IsGameActive(); });
    EXPECT_EQ(h.view.stageCompleteShown, 2) << "no cover after the last stage";
}

TEST(LevelFlowTest, CountdownRunningOutFailsOnceAndALateCompletionIsIgnored) {
    BoardHarness h({BoardHarness::OneStage(BlockedStage())}, TimerOn(1));
    int failed = Played(h, AudioService::Clips().levelFailed);
    int completed = Played(h, AudioService::Clips().levelComplete);
    // A little over the 1 s countdown, so it has run out whatever the rounding of the frame times.
    h.Step(1.1f);
    EXPECT_FALSE(GameController::IsGameActive());
    EXPECT_FALSE(LevelController::IsRaycastEnabled());
    EXPECT_EQ(Played(h, AudioService::Clips().levelFailed), failed + 1);
    // The game is no longer active, so this must neither play the completion sound nor turn the
    // failure into a win.
    GameController::OnLevelCompleted();  // the same moment's completion report
    EXPECT_EQ(Played(h, AudioService::Clips().levelComplete), completed);
}

// A first completion pays the full base. A replay pays the given percentage rounded to the nearest
// ten, with halves going to the even ten: 50 at 50% is 25 and pays 20, while 70 at 50% is 35 and
// pays 40. With replay rewards disabled it pays 0.
TEST(LevelFlowTest, ReplayRewardFollowsTheFormula) {
    struct Case {
        int base;
        bool first;
        bool enabled;
        int percent;
        int coins;
    } cases[] = {
        {50, true, true, 20, 50},  {0, true, true, 20, 0},    {50, false, true, 20, 10},
        {50, false, true, 50, 20}, {70, false, true, 50, 40}, {100, false, true, 25, 20},
        {80, false, false, 50, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(LevelReward(c.base, c.first, c.enabled, c.percent), c.coins)
            << c.base << " " << c.first << " " << c.percent;
}

TEST(LevelFlowTest, SecondCompletionPaysTheReplayShareAndExactlyOneCheckerRuns) {
    BoardHarness h({BoardHarness::OneStage(FallingStage())});
    StepUntil(h, [] { return !GameController::IsGameActive(); });
    // The completion has just been recorded, yet the reward still has to be that of a first clear.
    EXPECT_EQ(LevelController::GetCurrentLevelReward(), 50);
    // Loading three times in a row without a frame between must not leave the earlier loads'
    // completion checkers running, or one clear could be reported several times.
    for (int i = 0; i < 3; ++i) GameController::LoadLevel(0);
    h.Frame();
    EXPECT_EQ(LevelController::RunningCheckers(), 1);
    // The share is fixed when the level loads: 10 is what the formula gives for 50 coins at 20%.
    // It must be the same after this run completes.
    EXPECT_EQ(LevelController::GetCurrentLevelReward(), 10) << "cleared on load: the replay share";
    StepUntil(h, [] { return !GameController::IsGameActive(); });
    EXPECT_EQ(LevelController::GetCurrentLevelReward(), 10);
}

TEST(UIGameTest, StageMarkersAndClockTexts) {
    Engine engine;
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<UIController>();
    UIGame* page = BuildUIGame(ui);
    page->SpawnLevelStages(3);
    // Three M's for three stages, with an S between neighbours.
    EXPECT_EQ(page->stagePanel.Layout(), "MSMSM");
    // A frame has to pass before the rectangles are read, so that the layout has placed them.
    engine.Frame(0.016f);
    // The row of three stays between the clock and the coins.
    const Rect clock = page->gameplayTimer->background->rectTransform()->WorldRect();
    const Rect coins = page->coinsPanel->GetComponent<RectTransform>()->WorldRect();
    const Rect first = page->stagePanel.stages().front()->GetComponent<RectTransform>()->WorldRect();
    const Rect last = page->stagePanel.stages().back()->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GT(first.x, clock.x + clock.w);
    EXPECT_LT(last.x + last.w, coins.x);
    // Activating stage 1 must add to stage 0's colour and not replace it, so both calls are
    // needed.
    page->SetActiveStage(0);
    page->SetActiveStage(1);
    auto& stages = page->stagePanel.stages();
    EXPECT_TRUE(stages[0]->IsActiveColor());
    EXPECT_TRUE(stages[1]->IsActiveColor()) << "earlier markers keep their colour";
    EXPECT_FALSE(stages[2]->IsActiveColor());
    // Spawning again must also remove the three markers of the earlier call.
    page->SpawnLevelStages(1);
    EXPECT_EQ(page->stagePanel.Layout(), "") << "a one-stage level shows no markers";

    EXPECT_EQ(TimerVisualiser::Format(SpanOfSeconds(75.4)), "01:15");
    // The clock has no hours: 3725 s is 1 h 2 min 5 s and shows as 02:05.
    EXPECT_EQ(TimerVisualiser::Format(SpanOfSeconds(3725)), "02:05");
}

TEST(LevelFlowTest, InterstitialRulesCountFromThePlayersLevel) {
    AdsSettings settings;
    settings.interstitialFirstLevel = 3;
    BoardHarness h({BoardHarness::OneStage(FallingStage()), BoardHarness::OneStage(FallingStage()),
                    BoardHarness::OneStage(FallingStage())});
    // The manager must exist before the loads below, as each load is expected to leave a request
    // in its list.
    GameObject::Create("Ads")->AddComponent<AdsManager>(settings);
    for (int level = 0; level < 3; ++level) {
        GameController::LoadLevel(level);
        ASSERT_FALSE(AdsManager::Requests().empty());
        const AdsManager::Request& asked = AdsManager::Requests().back();
        // Requests carry the player's level, counted from 1, while LoadLevel takes an index from
        // 0.
        EXPECT_EQ(asked.level, level + 1);
        // Comparing the two conditions checks both directions: levels 1 and 2 must be refused for
        // this reason, and level 3 must not be.
        EXPECT_EQ(asked.decision == InterstitialDecision::BeforeFirstLevel, level + 1 < 3)
            << "level " << level + 1;
        StepUntil(h, [] { return !GameController::IsGameActive(); });
    }
}

// The shipped pacing for a fresh install: no interstitial before the eleventh level, then the first
// one as a level starts, and none again within three minutes, however quickly levels go.
TEST(LevelFlowTest, TheShippedPacingKeepsTheFirstTenLevelsFreeThenAllowsOneEveryThreeMinutes) {
    const AdsSettings pacing = LoadAdsPacing(DefaultContentDir());
    EXPECT_EQ(pacing.interstitialFirstLevel, 11);
    EXPECT_EQ(pacing.interstitialMinInterval, 180);
    // Thirteen levels cover each outcome: ten before the first allowed level, the eleventh that
    // shows one, and two more that come too soon after it.
    std::vector<LevelData> levels(13, BoardHarness::OneStage(FallingStage()));
    BoardHarness h(levels);
    GameObject::Create("Ads")->AddComponent<AdsManager>(pacing);
    int shown = 0;
    AdsManager::SetInterstitialHandler([&] { ++shown; });
    for (int level = 0; level < 13; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level + 1);
        GameController::LoadLevel(level);
        // Index 10 is the player's level 11. The later levels clear themselves within seconds, far
        // inside the 180 s interval.
        const InterstitialDecision expected = level < 10    ? InterstitialDecision::BeforeFirstLevel
                                              : level == 10 ? InterstitialDecision::Shown
                                                            : InterstitialDecision::TooSoonAfterLast;
        EXPECT_EQ(AdsManager::Requests().back().decision, expected);
        StepUntil(h, [] { return !GameController::IsGameActive(); });
    }
    // The handler's own count confirms that the refused requests showed nothing.
    EXPECT_EQ(shown, 1);
    // The reader must refuse a negative interval, and also the key interstitialEvery, instead of
    // ignoring them.
    EXPECT_THROW(ReadAdsPacing(R"({"interstitialMinInterval": -1})", "ads.json"), ContentError);
    EXPECT_THROW(ReadAdsPacing(R"({"interstitialEvery": 3})", "ads.json"), ContentError);
}
