/*
 * Checks the tutorial overlay on its own, without booting the game: lifting an element out of its
 * parent, the placeholder left behind, the fade, the pointer and the way back. The fixture builds
 * a small page and then the overlay, and the tests drive it through the controller's static
 * functions. Frames are stepped only where the fade or the placeholder's removal needs time, and
 * the layout is applied by hand before positions are compared.
 */
#include "game/tutorial/TutorialCanvasController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/LayoutGroup.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

namespace pinfall {
namespace {

// A bar of three buttons in a row under a page canvas, and the overlay above it.
struct OverlayFixture : ::testing::Test {
    Engine engine;
    TutorialCanvasController* overlay = nullptr;
    RectTransform* bar = nullptr;
    HorizontalLayoutGroup* layout = nullptr;
    std::vector<RectTransform*> buttons;

    void SetUp() override {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        Canvas* page = ui_style::MakeCanvas(nullptr, "Page");
        bar = CreateUIObject("Bar", page->gameObject());
        bar->SetSize({900, 200});
        layout = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
        // Three buttons of 180 with two gaps of 40 take 620 of the bar's 900, which leaves 140 on
        // either side. The buttons therefore start at 140, 360 and 580 from the bar's left edge.
        layout->spacing = 40;
        layout->childAlignment = LayoutAlign::MiddleCenter;
        for (int i = 0; i < 3; ++i) {
            auto* b = ui_style::MakeImage(bar->gameObject(), "Button", {180, 180}, Color::White());
            buttons.push_back(b->rectTransform());
        }
        layout->Apply();
        overlay = BuildTutorialCanvas(nullptr);
        overlay->Init();
    }
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) engine.Frame(1.0f / 60.0f);
    }
};

TEST_F(OverlayFixture, LiftedButtonLeavesAPlaceholderAndComesBackAsItWas) {
    RectTransform* lifted = buttons[1];
    const Rect before = lifted->WorldRect();
    // This button shows whether the placeholder holds the gap. With only two children the row
    // would be 400 wide and this one would start at 470 instead of 580.
    const Rect neighbour = buttons[2]->WorldRect();
    // Scale and tilt are set to unusual values so that their return can be checked. They alter the
    // button's edges, so only its centre is compared with the rect measured before.
    lifted->transform()->SetLocalScale({1.1f, 1.1f, 1});
    lifted->transform()->SetLocalEulerAngles({0, 0, 5});
    TutorialCanvasController::ActivateTutorialCanvas(lifted, /*createDummy=*/true, /*fadeImage=*/true);
    layout->Apply();
    // Two buttons and the placeholder; after the reset the count is three again, but with the real
    // button back in its slot.
    ASSERT_EQ(bar->transform()->childCount(), 3);
    EXPECT_EQ(bar->transform()->GetChild(1)->gameObject()->name(), "[TUTORIAL DUMMY]");
    EXPECT_EQ(buttons[2]->WorldRect().x, neighbour.x) << "the other buttons keep their places";
    EXPECT_NEAR(lifted->WorldCenter().x, before.x + before.w / 2, 0.01f) << "lifted in place";
    EXPECT_TRUE(TutorialCanvasController::IsShowing());

    TutorialCanvasController::ResetTutorialCanvas();
    Step(0.1f);  // the placeholder goes at the end of the frame
    layout->Apply();
    ASSERT_EQ(bar->transform()->childCount(), 3);
    EXPECT_EQ(lifted->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(lifted->transform()->parent(), bar->transform());
    EXPECT_EQ(lifted->size().x, 180);
    EXPECT_EQ(lifted->transform()->localScale().x, 1.1f);
    EXPECT_EQ(lifted->transform()->localEulerAngles().z, 5);
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    EXPECT_TRUE(TutorialCanvasController::ActiveTransformCases().empty());
}

TEST_F(OverlayFixture, SecondLiftWhileTheFadeShowsDoesNotRestartIt) {
    CanvasGroup* fade = overlay->fadeCanvasGroup;
    TutorialCanvasController::ActivateTutorialCanvas(buttons[0], false, true);
    Step(0.15f);
    const float halfway = fade->alpha;
    ASSERT_GT(halfway, 0.2f);
    TutorialCanvasController::ActivateTutorialCanvas(buttons[1], false, true);
    // No frame has passed since the second lift, so a restarted fade would show here as a
    // different alpha.
    EXPECT_EQ(fade->alpha, halfway);
    Step(0.3f);
    EXPECT_EQ(fade->alpha, 1);
}

TEST_F(OverlayFixture, ResetWithNothingLiftedStillHidesFadeHandAndOverlay) {
    TutorialCanvasController::ActivatePointer({0, 0, 0}, TutorialCanvasController::POINTER_SHOW_PU);
    EXPECT_TRUE(TutorialCanvasController::IsPointerShown());
    // Switched on by hand with nothing lifted, so the reset can't rely on a lifted element to find
    // out that the fade needs hiding.
    overlay->fadeCanvasGroup->gameObject()->SetActive(true);
    TutorialCanvasController::ResetTutorialCanvas();
    EXPECT_FALSE(TutorialCanvasController::IsPointerShown());
    EXPECT_FALSE(overlay->fadeCanvasGroup->gameObject()->activeSelf());
    EXPECT_FALSE(TutorialCanvasController::IsShowing());
    // A case reset twice does nothing the second time.
    TutorialCanvasController::TransformCase c(buttons[0]);
    c.Reset();
    c.Reset();
    EXPECT_EQ(buttons[0]->transform()->GetSiblingIndex(), 0);
}

}  // namespace
}  // namespace pinfall
