// The board camera's fit to the screen: refitted whenever the screen changes size or shape, mid-level
// included, with taps landing on what the screen shows.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/CameraScaler.h"
#include "support/game/BoardHarness.h"

using namespace pinfall;

TEST(CameraFitTest, AResizedScreenRefitsTheBoardMidLevelAndTapsLandOnWhatItShows) {
    // Screws near both sides of the widest board the game draws.
    StageData stage;
    stage.holePositions = {Hole(-4.2f, 0, true), Hole(-2.2f, 0, true), Hole(2.2f, 0, true),
                           Hole(4.2f, 0, true), Hole(0, 3)};
    stage.planksData = {StraightPlank(2, -3.2f, 0), StraightPlank(2, 3.2f, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    auto* scaler = h.camera->gameObject()->AddComponent<CameraScaler>();
    h.Settle();

    struct Size {
        int w, h;
        float size;  // the camera's orthographic size that shows 4.8 units either side, or 8
    } sizes[] = {{432, 960, 8 * 4.8f / (8 * 0.45f)},
                 {360, 900, 8 * 4.8f / (8 * 0.4f)},
                 {1080, 1350, 8},
                 {540, 960, 8 * 4.8f / (8 * 0.5625f)}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        h.engine.screenWidth = s.w;
        h.engine.screenHeight = s.h;
        h.Frame();
        EXPECT_NEAR(h.camera->orthographicSize, s.size, 1e-3f);
        EXPECT_GE(h.camera->aspect() * h.camera->orthographicSize, scaler->minWidth - 1e-3f);
        for (float x : {-4.2f, 4.2f}) {
            const Vec2 screen = h.camera->WorldToScreen({x, 0});
            EXPECT_GT(screen.x, 0);
            EXPECT_LT(screen.x, static_cast<float>(s.w)) << "the screw at " << x << " is on screen";
            // A tap on the pixel where the screw is drawn lifts it; a second one puts it back.
            h.engine.input.FeedTap(screen);
            h.Frame();
            ScrewBehavior* lifted = ScrewBehavior::SelectedScrew();
            ASSERT_NE(lifted, nullptr);
            EXPECT_NEAR(lifted->Position().x, x, 0.05f);
            h.engine.input.FeedTap(screen);
            h.Step(0.5f);
            EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
        }
    }
}
