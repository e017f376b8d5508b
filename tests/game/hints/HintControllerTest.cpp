// Hints on the headless game with the result pages (and the replay offer) up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/data/ContentLoader.h"
#include "game/flow/LevelController.h"
#include "game/flow/LiveBoard.h"
#include "game/hints/HintController.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/ReplayPopupBehavior.h"
#include "solver/Solver.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall {
namespace {

class HintTest : public ::testing::Test {
protected:
    ResultPagesHarness h;
    HintController* hints = nullptr;
    std::shared_ptr<const PlankShapeDatabase> shapes = std::make_shared<const PlankShapeDatabase>(
        LoadPlankShapes(std::filesystem::path(PINFALL_CONTENT_DIR) / "skins/plank_shapes.json"));

    void SetUp() override {
        GameObject* root = GameObject::Create("Hints");
        BuildTutorialCanvas(root);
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

// The harness's stage (two planks, four screws, one free hole under the board's edge) has no safe
// solution in the solver's model: the hint says so and offers the stage replay, and costs nothing.
TEST_F(HintTest, NoSafeSolutionOffersTheStageReplay) {
    ASSERT_FALSE(solver::SolveStage(LiveStageData(), *shapes).solvable);
    ASSERT_FALSE(h.replayOffer->IsOpened());
    ASSERT_TRUE(HintController::Request());
    WaitForAnswer();
    EXPECT_EQ(HintController::LastOutcome(), HintController::Outcome::NoSolution);
    EXPECT_TRUE(h.replayOffer->IsOpened());
    EXPECT_FALSE(TutorialCanvasController::IsPointerShown());
    EXPECT_TRUE(HintController::FreeHintLeft());
    EXPECT_EQ(HintController::HintsUsed(LevelController::DisplayedLevelIndex()), 0);
}

}  // namespace
}  // namespace pinfall
