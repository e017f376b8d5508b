// Hints on the headless game with the result pages (and the replay offer) up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Camera.h"
#include "framework/services/CurrencyStore.h"
#include "game/board/HoleBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/LevelController.h"
#include "game/flow/LiveBoard.h"
#include "game/flow/StageLoader.h"
#include "game/hints/HintController.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "solver/Solver.h"
#include "support/game/BoardHarness.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall {
namespace {

// One plank on two screws with two free holes well clear of where it swings: solvable.
ResultPagesHarnessOptions OnePlankStage() {
    ResultPagesHarnessOptions o;
    StageData stage;
    stage.holePositions = {Hole(-1, 1, true), Hole(1, 1, true), Hole(-2.5f, -3), Hole(2.5f, -3)};
    stage.planksData = {StraightPlank(2, 0, 1)};
    o.stage = stage;
    o.countdown = 0;
    return o;
}

class HintTest : public ::testing::Test {
protected:
    explicit HintTest(ResultPagesHarnessOptions options = {}) : h(std::move(options)) {}
    ResultPagesHarness h;
    HintController* hints = nullptr;
    std::shared_ptr<const PlankShapeDatabase> shapes = std::make_shared<const PlankShapeDatabase>(
        LoadPlankShapes(std::filesystem::path(PINFALL_CONTENT_DIR) / "skins/plank_shapes.json"));

    void SetUp() override {
        GameObject* root = GameObject::Create("Hints");
        BuildTutorialCanvas(root)->Init();
        hints = root->AddComponent<HintController>();
        hints->shapes = shapes;
        h.Step(1.5f);  // the level is up and the board at rest
    }

    // Frames until the hint is on show or gave an answer, with time for the worker thread.
    void WaitForAnswer() {
        for (int i = 0; i < 600 && (HintController::CurrentPhase() == HintController::Phase::WaitingForRest ||
                                    HintController::CurrentPhase() == HintController::Phase::Solving);
             ++i) {
            h.Frame();
            if (HintController::CurrentPhase() == HintController::Phase::Solving)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// The harness's stage (two planks 2 apart, four screws, one free hole under the board's edge) has no
// safe solution in the model, yet a player clears it (the lower plank first): the hand shows the best
// move of uncertain outcome and says so, and no replay is offered.
TEST_F(HintTest, WithNoSafeWayLeftTheHandShowsTheBestUncertainMoveAndSaysSo) {
    ASSERT_FALSE(solver::SolveStage(LiveStageData(), *shapes).solvable);
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    EXPECT_EQ(HintController::LastOutcome(), HintController::Outcome::ShownUncertain);
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());
    EXPECT_FALSE(h.replayOffer->IsOpened());
    const solver::Move shown = HintController::ShownMove();
    const auto& holes = LevelController::GetStageLoader()->BaseHoles();
    EXPECT_LT(holes[static_cast<size_t>(shown.from)]->Position().y, 0) << "a screw of the lower plank";
    EXPECT_EQ(shown.to, 4) << "into the free hole";
    EXPECT_EQ(HintController::HintsUsed(LevelController::DisplayedLevelIndex()), 1);
}

// The only free hole lies under a plank's middle: no move at all, proven, so the replay is offered.
ResultPagesHarnessOptions NoMoveStage() {
    ResultPagesHarnessOptions o;
    StageData stage;
    stage.holePositions = {Hole(-1, 1, true), Hole(1, 1, true), Hole(0, 1)};
    stage.planksData = {StraightPlank(2, 0, 1)};
    o.stage = stage;
    o.countdown = 0;
    return o;
}

class StuckHintTest : public HintTest {
protected:
    StuckHintTest() : HintTest(NoMoveStage()) {}
};

TEST_F(StuckHintTest, ABoardWithNoMoveLeftOffersTheStageReplay) {
    ASSERT_FALSE(h.replayOffer->IsOpened());
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    EXPECT_EQ(HintController::LastOutcome(), HintController::Outcome::NoSolution);
    EXPECT_TRUE(h.replayOffer->IsOpened());
    EXPECT_FALSE(TutorialCanvasController::IsPointerShown());
    EXPECT_TRUE(HintController::FreeHintLeft());
    EXPECT_EQ(HintController::HintsUsed(LevelController::DisplayedLevelIndex()), 0);
}

class SolvableHintTest : public HintTest {
protected:
    SolvableHintTest() : HintTest(OnePlankStage()) {}
    BaseHoleBehavior* HoleAt(int index) {
        return LevelController::GetStageLoader()->BaseHoles()[static_cast<size_t>(index)];
    }
    void TapWorld(Vec3 at) {
        h.engine.input.FeedTap(Camera::main()->WorldToScreen(at.xy()));
        h.Frame();
    }
    void Play(solver::Move m) {
        TapWorld(HoleAt(m.from)->Position());
        TapWorld(HoleAt(m.to)->Position());
    }
    solver::SolveResult Solve() {
        solver::SolverSettings settings;
        settings.stateCap = HintController::STATE_LIMIT;
        return solver::SolveStage(LiveStageData(), *shapes, settings);
    }
};

TEST_F(SolvableHintTest, ShowsTheSolversFirstSafeMoveOnTheScrewThenOnTheHole) {
    const solver::SolveResult expected = Solve();
    ASSERT_TRUE(expected.solvable);
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    ASSERT_EQ(HintController::CurrentPhase(), HintController::Phase::ShowingScrew);
    EXPECT_EQ(HintController::ShownMove(), expected.moves.front());
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());

    TapWorld(HoleAt(expected.moves.front().from)->Position());  // the hinted screw lifted
    EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::ShowingHole);
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());

    TapWorld(HoleAt(expected.moves.front().to)->Position());  // and moved: the hand goes
    EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::Idle);
    EXPECT_FALSE(TutorialCanvasController::IsPointerShown());
}

TEST_F(SolvableHintTest, ATapElsewhereEndsTheHintAndTheSameBoardShowsItAgainForNothing) {
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    ASSERT_EQ(HintController::CurrentPhase(), HintController::Phase::ShowingScrew);
    TapWorld({3.5f, 5.5f, 0});
    EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::Idle);
    EXPECT_FALSE(TutorialCanvasController::IsPointerShown());
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::ShowingScrew);
    EXPECT_EQ(HintController::HintsUsed(LevelController::DisplayedLevelIndex()), 1);
}

// The first hint of a level is free, the next one must be bought; a request on a swinging board
// waits for it to come to rest before the solver looks.
TEST_F(SolvableHintTest, TheFreeHintThenAPaidOneAfterTheBoardComesToRest) {
    const int level = LevelController::DisplayedLevelIndex();
    ASSERT_TRUE(HintController::FreeHintLeft());
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    ASSERT_EQ(HintController::LastOutcome(), HintController::Outcome::Shown);
    EXPECT_EQ(HintController::HintsUsed(level), 1);
    EXPECT_FALSE(HintController::FreeHintLeft());
    Play(HintController::ShownMove());  // the plank now swings on its other screw

    EXPECT_FALSE(HintController::Request());  // nothing left to use
    CurrencyStore::Set(CurrencyType::Coins, HintController::PRICE - 1);
    EXPECT_FALSE(HintController::BuyWithCoins());
    EXPECT_EQ(HintController::PaidCredits(), 0);
    CurrencyStore::Set(CurrencyType::Coins, HintController::PRICE + 5);
    h.Frame();
    ASSERT_FALSE(BoardAtRest());
    ASSERT_TRUE(HintController::BuyWithCoins());
    EXPECT_EQ(ResultPagesHarness::Coins(), 5);
    int waited = 0;
    for (; !BoardAtRest() && waited < 600; ++waited) {
        EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::WaitingForRest);
        h.Frame();
    }
    EXPECT_GT(waited, 5);
    EXPECT_EQ(HintController::CurrentPhase(), HintController::Phase::WaitingForRest);
    WaitForAnswer();
    ASSERT_EQ(HintController::LastOutcome(), HintController::Outcome::Shown);
    EXPECT_EQ(HintController::ShownMove(), Solve().moves.front());
    EXPECT_EQ(HintController::HintsUsed(level), 2);
    EXPECT_EQ(HintController::PaidCredits(), 0);
}

}  // namespace
}  // namespace pinfall
