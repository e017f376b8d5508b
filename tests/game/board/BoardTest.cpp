/*
 * Builds small stages by hand, plays them with taps and stepped frames, and compares the
 * selection, the screws, the planks, the sounds and the counters with the rules of the board. A
 * StageData goes into a BoardHarness, which loads it; tests that tap then call Settle, because the
 * board ignores taps until its physics is let go. Base holes are looked up by their place in
 * holePositions and planks in ascending layer order, so reordering a stage's holes or changing a
 * layer moves the indices the checks use. Time passes only through Step, Frame and Settle, which
 * makes each delay exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/pages/UIController.h"
#include "framework/pool/Pool.h"
#include "framework/services/AudioService.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/skins/PlanksSkinData.h"
#include "support/game/BoardHarness.h"

using namespace pinfall;

namespace {

// A length-2 plank along y = 0 from x = 0 to 2, with holes at 0, 1 and 2.
PlankLevelData ThreeHolePlank(float y = 0, int layer = 0) {
    // Hole offsets are measured from the plank's centre at x = 1, so -1, 0 and 1 land on the board
    // at 0, 1 and 2.
    return PlankLevelData(PlankType::Normal_size_2, layer, {1, y, 0}, {0, 0, 0}, {1, 1, 1},
                          {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
}

// Looks a screw up by where it stands now, within 0.05, skipping inactive ones; null means that no
// screw is there. To follow a screw through a move, fetch it first and keep the pointer, since its
// old place finds nothing afterwards.
ScrewBehavior* ScrewAt(BoardHarness& h, Vec2 p) {
    for (auto* s : h.Screws())
        if (s->gameObject()->activeSelf() && Vec2::Distance(s->Position().xy(), p) < 0.05f) return s;
    return nullptr;
}

// The count runs from the start of the harness and is not reset by reading it, so a test compares
// it with the total so far or with a value noted earlier.
int Played(BoardHarness& h, const AudioClip& clip) {
    return h.engine.nullAudio().CountOf(clip.name);
}

}  // namespace

TEST(ScrewSelectionTest, TapSelectsTapAgainPutsBackTapAnotherSwitches) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(0, 3)};
    // The arguments are the length and the centre: length 2 around x = 1 puts the end holes on the
    // two screws at x = 0 and x = 2, and the middle has no hole.
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    ScrewBehavior* a = ScrewAt(h, {0, 0});
    ScrewBehavior* b = ScrewAt(h, {2, 0});
    std::vector<std::string> events;
    a->Selected.Add([&] { events.push_back("A selected"); });
    a->Deselected.Add([&] { events.push_back("A deselected"); });
    b->Selected.Add([&] { events.push_back("B selected"); });

    const auto& clips = AudioService::Clips();
    h.Tap({0, 0});
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), a);
    EXPECT_EQ(Played(h, clips.screwPick), 1);
    // About 0.14 from the screw's centre and still a hit: the tap only has to land on the screw,
    // not on its exact position.
    h.Tap({0.1f, 0.1f});  // on the same screw again
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
    EXPECT_EQ(Played(h, clips.screwPlace), 1);

    h.Tap({0, 0});
    h.Tap({2, 0});
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), b);
    // One entry per change over the four taps: select, put back, select, then the switch. In the
    // switch A is deselected before B is selected, so at no time do two screws count as lifted.
    EXPECT_EQ(events, (std::vector<std::string>{"A selected", "A deselected", "A selected", "A deselected",
                                                "B selected"}));

    // A tap on the bare board keeps the selection.
    h.Tap({3, 4});
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), b);
}

TEST(ScrewSelectionTest, ALiftedScrewRaisesItsHeadWithTheGlowAndSitsBackWhenPutBack) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    ScrewBehavior* screw = ScrewAt(h, {0, 0});
    auto* pose = screw->visuals->gameObject()->GetComponent<ScrewAnimCallbackHandler>();
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(pose->head, nullptr);
    ASSERT_NE(pose->glow, nullptr);
    ASSERT_EQ(pose->headParts.size(), 4u);
    // Lift runs from 0 (seated) to 1 (raised): at 1 the head sits 0.10 higher and is drawn at 1.14
    // times its size. The head's parts must stay opaque throughout, as only the glow fades in and
    // out.
    auto expectPose = [&](float lift, float glowAlpha) {
        EXPECT_NEAR(pose->head->localPosition().y, 0.10f * lift, 1e-5f);
        EXPECT_NEAR(pose->head->localScale().x, 1.0f + 0.14f * lift, 1e-5f);
        EXPECT_NEAR(pose->glow->color().a, glowAlpha, 1e-5f);
        for (SpriteRenderer* part : pose->headParts) EXPECT_EQ(part->color().a, 1.0f);
    };
    expectPose(0, 0);
    h.Tap({0, 0});
    // Leaves the lift animation time to reach its end pose; checked right after the tap, the head
    // would still be on its way.
    h.Step(0.3f);
    expectPose(1, 0.55f);
    h.Tap({0, 0});
    h.Step(0.3f);
    expectPose(0, 0);
}

TEST(MoveRuleTest, AlignedStackAcceptsAtExactlyTheAlignmentDistanceOnly) {
    // The limit of 0.1 is inclusive: a base hole 0.1 from the plank's hole takes the screw, one
    // 0.1001 away does not. Float rounding in the distance must not tip the first case over.
    struct Case {
        float baseHoleX;
        bool moves;
    } cases[] = {{-0.1f, true}, {-0.1001f, false}};
    for (auto& c : cases) {
        StageData stage;
        // The plank's free hole sits at x = 0 exactly; the target base hole c.baseHoleX off it.
        stage.holePositions = {Hole(c.baseHoleX, 0), Hole(1, 0, true), Hole(2, 0, true), Hole(0, 3, true)};
        stage.planksData = {PlankLevelData(PlankType::Normal_size_2, 0, {1, 0, 0}, {0, 0, 0}, {1, 1, 1},
                                           {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}})};
        BoardHarness h({BoardHarness::OneStage(stage)});
        h.Settle();
        ScrewBehavior* mover = ScrewAt(h, {0, 3});
        h.Tap({0, 3});
        ASSERT_EQ(ScrewBehavior::SelectedScrew(), mover);
        h.Tap({c.baseHoleX, 0});
        if (c.moves) {
            // The screw lands on the base hole, not on the plank's hole 0.1 away. No step is
            // needed before this check, as the position is the target from the moment of the tap
            // and only the flight takes time.
            EXPECT_NEAR(mover->Position().x, c.baseHoleX, 1e-6f);
            // Plank holes come first in the list and the base hole last, and both are marked
            // taken. The next check relies on that order.
            ASSERT_EQ(mover->ConnectedHoles().size(), 2u) << "the plank hole and the base hole";
            EXPECT_NE(dynamic_cast<PlankHoleBehavior*>(mover->ConnectedHoles()[0]), nullptr);
            EXPECT_TRUE(mover->ConnectedHoles()[0]->IsActive());
            EXPECT_TRUE(h.Holes()[0]->IsActive());
        } else {
            EXPECT_NEAR(mover->Position().y, 3, 1e-6f) << "rejected: the screw stays";
            EXPECT_EQ(ScrewBehavior::SelectedScrew(), mover) << "and stays selected";
            EXPECT_FALSE(h.Holes()[0]->IsActive());
        }
    }
}

TEST(MoveRuleTest, APlankOverTheHoleWithoutAHoleThereBlocksTheMove) {
    StageData stage;
    // The plank covers the base hole at (1, 0) with its middle, where it has no hole.
    stage.holePositions = {Hole(0, 0, true), Hole(1, 0), Hole(2, 0, true), Hole(0, 3, true), Hole(2, 3)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    ScrewBehavior* mover = ScrewAt(h, {0, 3});
    // The first tap lifts the screw and the second names a target. After the refusal it is still
    // lifted, so the later tap on (2, 3) moves it without another selecting tap.
    h.Tap({0, 3});
    h.Tap({1, 0});
    EXPECT_NEAR(mover->Position().y, 3, 1e-6f);
    // An uncovered hole takes it.
    h.Tap({2, 3});
    EXPECT_NEAR(mover->Position().x, 2, 1e-6f);
    EXPECT_NEAR(mover->Position().y, 3, 1e-6f);
}

TEST(MoveRuleTest, EveryShippedShapeTakesAScrewInEachOfItsHolesAndTheStuckCheckSeesItFree) {
    // Planks of several colliders (the C, the ring, the L, ...) meet a hole's test circle with two of
    // them where a seam runs through the hole: they are still one plank over the hole.
    const PlankShapeDatabase shapes = LoadPlankShapes(DefaultContentDir() / "skins" / "plank_shapes.json");
    for (const PlankShapeData& shape : shapes.shapes) {
        if (shape.holeSlots.size() < 3) continue;  // two screws hold it, a third hole stays free
        for (size_t free = 0; free < shape.holeSlots.size(); ++free) {
            SCOPED_TRACE(testing::Message() << PlankTypeName(shape.type) << " hole " << free);
            StageData stage;
            std::vector<Float3> offsets;
            for (size_t k = 0; k < shape.holeSlots.size(); ++k) {
                // The plank is placed at the origin, unturned and at scale 1, so a slot's local
                // coordinates are board coordinates too, and each base hole lies exactly under its
                // slot. Every base hole but the free one gets a screw.
                const Float2 p = shape.holeSlots[k];
                offsets.push_back({p.x, p.y, 0});
                stage.holePositions.push_back(Hole(p.x, p.y, k != free));
            }
            stage.holePositions.push_back(Hole(0, -4.5f, true));  // the screw that moves
            stage.planksData = {PlankLevelData(shape.type, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, offsets)};
            BoardHarness h({BoardHarness::OneStage(stage)});
            h.Settle();
            // Base holes were added in slot order, so the slot's number is also the index of the
            // base hole under it, and of the plank's own hole further down.
            BaseHoleBehavior* target = h.Holes()[free];
            // Has to be asked before the tap, which fills the hole. The stuck check and the tap
            // each decide whether a hole can be used, and a difference between them would show the
            // indicator while a move is left.
            EXPECT_TRUE(LevelController::IsBaseHoleFree(*target)) << "the stuck check";
            ScrewBehavior* mover = ScrewAt(h, {0, -4.5f});
            h.Tap({0, -4.5f});
            const Float2 at = shape.holeSlots[free];
            h.Tap({at.x, at.y});
            EXPECT_TRUE(target->IsActive()) << "the tap";
            ASSERT_EQ(mover->ConnectedHoles().size(), 2u);
            EXPECT_EQ(mover->ConnectedHoles()[0], h.Planks()[0]->Holes()[free]);
        }
    }
}

TEST(MoveRuleTest, ACPlankWithItsOnlyFreeHoleOpenShowsNoStuckIndicator) {
    StageData stage;
    // Screws in two of the C's three holes; its third hole, over a seam of its colliders, is the only
    // free base hole of the board.
    stage.holePositions = {Hole(-1, 0, true), Hole(0, 1, true), Hole(0, -1), Hole(3, 3, true)};
    stage.planksData = {PlankLevelData(PlankType::Custom_size_C, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                                       {{-1, 0, 0}, {0, 1, 0}, {0, -1, 0}})};
    BoardHarness h({BoardHarness::OneStage(stage)});
    // Four seconds go past the moment, about three seconds in, when a blocked board shows the
    // indicator.
    h.Step(4.0f);
    EXPECT_EQ(h.view.indicatorShown, 0);
    // A hide call proves that the check ran and found a free hole; without it, a check that never
    // started would pass as well.
    EXPECT_GT(h.view.indicatorHidden, 0);
}

TEST(MoveRuleTest, TwoPlanksOverAHoleTakeTheScrewOnlyWhenBothHaveAHoleLinedUpThere) {
    // A lower plank along y = 0 and an upper one along x = 1 cross over the base hole at (1, 0).
    struct Case {
        bool lowerHole, upperHole;
        bool moves;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lower " << c.lowerHole << " upper " << c.upperHole);
        StageData stage;
        stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(1, -1, true),
                               Hole(1, 1, true), Hole(1, 0),       Hole(-3, 3, true)};
        // Both planks are centred on (1, 0). The lower one has its ends at (0, 0) and (2, 0); the
        // upper one, turned by 90 degrees, has them at (1, -1) and (1, 1). A middle hole is added
        // third and so has index 2 in its plank.
        std::vector<Float3> lower = {{-1, 0, 0}, {1, 0, 0}}, upper = {{-1, 0, 0}, {1, 0, 0}};
        if (c.lowerHole) lower.push_back({0, 0, 0});
        if (c.upperHole) upper.push_back({0, 0, 0});
        stage.planksData = {
            PlankLevelData(PlankType::Normal_size_2, 0, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, lower),
            PlankLevelData(PlankType::Normal_size_2, 1, {1, 0, 0}, {0, 0, 90}, {1, 1, 1}, upper)};
        BoardHarness h({BoardHarness::OneStage(stage)});
        h.Settle();
        ScrewBehavior* mover = ScrewAt(h, {-3, 3});
        h.Tap({-3, 3});
        h.Tap({1, 0});
        EXPECT_EQ(h.Holes()[4]->IsActive(), c.moves);
        // Once a move succeeds the hole is filled and no longer free, so this line tells something
        // only for a refused move, where it requires the stuck check to call the hole blocked too.
        EXPECT_EQ(LevelController::IsBaseHoleFree(*h.Holes()[4]) || c.moves, c.moves)
            << "the stuck check agrees";
        if (!c.moves) continue;
        ASSERT_EQ(mover->ConnectedHoles().size(), 3u) << "both plank holes and the base hole";
        // Planks are listed by rising layer, so index 1 is the upper one. The screw's own list
        // runs the other way, from the top plank down to the base hole.
        EXPECT_EQ(mover->ConnectedHoles()[0], h.Planks()[1]->Holes()[2]) << "the upper plank's first";
        EXPECT_EQ(mover->ConnectedHoles()[1], h.Planks()[0]->Holes()[2]);
        EXPECT_EQ(mover->ConnectedHoles()[2], h.Holes()[4]);
    }
}

TEST(MoveRuleTest, ATapOnACoveredHoleOffTheBaseBoardIsRefused) {
    // Beyond the board's edge nothing lies under the hole: the tap finds the plank and the hole only.
    StageData stage;
    stage.holePositions = {Hole(4.5f, -1, true), Hole(4.5f, 1, true), Hole(4.5f, 0), Hole(0, 3, true)};
    // Turned by 90 degrees around (4.5, 0), the plank has its end holes on the screws at y = -1
    // and y = 1, while its solid middle covers the target.
    stage.planksData = {StraightPlank(2, 4.5f, 0, 90)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    h.Tap({0, 3});
    ASSERT_NE(ScrewBehavior::SelectedScrew(), nullptr);
    h.Tap({4.5f, 0});
    EXPECT_EQ(Played(h, AudioService::Clips().denied), 1);
    EXPECT_FALSE(h.Holes()[2]->IsActive());
}

TEST(PlankStateTest, ThreeScrewsOutOneByOneHoldSwingThenFallAndTheCatchCountsOnce) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(1, 0, true), Hole(2, 0, true),
                           Hole(-2, 4),      Hole(0, 4),       Hole(2, 4)};
    stage.planksData = {ThreeHolePlank()};
    // A second stage keeps the level going after the plank is cleared.
    StageData next;
    next.holePositions = {Hole(0, 0, true), Hole(2, 0, true)};
    next.planksData = {StraightPlank(2, 1, 0)};
    LevelData level;
    level.stages = {stage, next};
    BoardHarness h({level});
    h.Settle();
    PlankBehavior* plank = h.Planks()[0];
    Rigidbody2D* rb = plank->Rigidbody();

    // Lifts a screw and sends it off at once; the caller steps time afterwards if the flight has
    // to end first.
    auto move = [&](Vec2 from, Vec2 to) {
        h.Tap(from);
        h.Tap(to);
    };
    move({2, 0}, {-2, 4});
    // Two screws are left and still fix the plank, so it stays kinematic. With the next one gone
    // it turns on a single screw and has to be dynamic.
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    h.Step(0.3f);
    move({1, 0}, {0, 4});
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(rb->totalTorque(), 0.0f) << "the swing starts one frame later";
    h.Frame();
    // Only the size of the push is fixed, so the sign is dropped; the swing may start either way.
    EXPECT_FLOAT_EQ(std::fabs(rb->totalTorque()), PlankBehavior::SWING_TORQUE);
    h.Step(0.5f);
    EXPECT_FALSE(plank->IsFlying());

    h.Tap({0, 0});  // the pivot screw, wherever the swing has taken the plank it stays at its hole
    h.Tap({2, 4});
    h.Frame();
    // A plank counts as flying as soon as no screw holds it, before it has moved at all. The
    // torque must be cleared at the same time, or the plank would spin as it falls.
    EXPECT_TRUE(plank->IsFlying());
    EXPECT_EQ(rb->totalTorque(), 0.0f) << "a free plank gets no swing";

    int sounds = Played(h, AudioService::Clips().plankComplete);
    // The limit of 300 frames, five seconds, makes a plank that is never caught fail at the next
    // line instead of hanging the test.
    for (int i = 0; i < 300 && !plank->IsBeingDisabled(); ++i) h.Frame();
    ASSERT_TRUE(plank->IsBeingDisabled()) << "caught below the board";
    EXPECT_EQ(LevelController::StageId(), 1) << "counted at once: the stage is cleared";
    EXPECT_TRUE(plank->gameObject()->activeSelf()) << "removed only after the delay";
    // Splits the clearing delay in two: nothing is heard 0.2 s after the catch, and by 0.35 s the
    // sound has played once. The stage counter does not wait for this and has already gone up.
    h.Step(0.2f);
    EXPECT_EQ(Played(h, AudioService::Clips().plankComplete), sounds);
    h.Step(0.15f);
    EXPECT_EQ(Played(h, AudioService::Clips().plankComplete), sounds + 1);
    EXPECT_EQ(h.view.stageCompleteShown, 1);

    // Behind the cover the next stage is built one frame later.
    h.view.CoverScreen();
    h.Frame();
    // The one plank listed belongs to the second stage, so the fallen plank of the first is no
    // longer on the board.
    EXPECT_EQ(h.Planks().size(), 1u);
    EXPECT_EQ(h.view.activeStages.back(), 1);
}

TEST(PlankStateTest, APlankOfManyCollidersFallingIntoTheCatcherCountsOnce) {
    // A ring of sixteen colliders falls on its own; a plank held fast keeps the stage going.
    StageData stage;
    // The ring's centre is (0, 2), so its right hole lies on the screw at (1, 2), the only one
    // that holds it. The two screws at x = 3.5 belong to the other plank.
    stage.holePositions = {Hole(1, 2, true), Hole(3.5f, -3, true), Hole(3.5f, -1, true), Hole(3, 4)};
    stage.planksData = {PlankLevelData(PlankType::Custom_size_Donut, 0, {0, 2, 0}, {0, 0, 0}, {1, 1, 1},
                                       {{1, 0, 0}, {-1, 0, 0}}),
                        StraightPlank(2, 3.5f, -2, 90)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    h.Tap({1, 2});
    h.Tap({3, 4});
    // Both planks are on layer 0, and the order within a layer is not relied on here, so the ring
    // is found by its type.
    PlankBehavior* ring =
        h.Planks()[0]->Data()->plankType == PlankType::Custom_size_Donut ? h.Planks()[0] : h.Planks()[1];
    for (int i = 0; i < 400 && !ring->IsBeingDisabled(); ++i) h.Frame();
    ASSERT_TRUE(ring->IsBeingDisabled()) << "caught";
    // Waits past the clearing delay, so that a second count made late, by another of the ring's
    // colliders, would show up in the counter.
    h.Step(0.5f);
    EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
    EXPECT_EQ(LevelController::StageId(), 0) << "the other plank is still on the board";
}

TEST(PlankStateTest, APlankHangingOnOneScrewTurnsSoItsHoleMeetsAScrewMovingIn) {
    // Held at its middle (its centre of mass) and turned 4 degrees: its right hole lies 0.07 off the
    // base hole at (1, 0), within the alignment distance.
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(1, 0), Hole(0, 3, true)};
    // Turned by 4 degrees, the right hole is at about (0.998, 0.070), which is 0.07 from (1, 0)
    // and inside the limit of 0.1. Hanging from its centre of mass, the plank has no pull from
    // gravity to turn it while the board settles.
    stage.planksData = {PlankLevelData(PlankType::Normal_size_2, 0, {0, 0, 0}, {0, 0, 4}, {1, 1, 1},
                                       {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}})};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    PlankBehavior* plank = h.Planks()[0];
    ASSERT_NEAR(plank->transform()->rotationZ(), 4, 0.5f);
    h.Tap({0, 3});
    h.Tap({1, 0});
    ASSERT_TRUE(h.Holes()[1]->IsActive());
    // At once, before any physics step pulls on the joint.
    EXPECT_NEAR(plank->transform()->rotationZ(), 0, 1.5f);
    // On an arm of length 1, 0.03 is about 1.7 degrees, so the plank must really have turned:
    // untouched, the hole would still be 0.07 away.
    EXPECT_LT(Vec2::Distance(plank->Holes()[2]->Position().xy(), {1, 0}), 0.03f);
}

TEST(StageLoaderTest, TheBoardHoldsStillForItsFirstFifthOfASecond) {
    // A plank with no screw at all: it falls once the physics is let go.
    StageData stage;
    stage.holePositions = {Hole(3, 3, true)};
    stage.planksData = {StraightPlank(2, 0, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    PlankBehavior* plank = h.Planks()[0];
    // Stays inside the freeze of 0.2 s; the step of 0.1 s further down then crosses its end. In
    // between, the plank's body is not simulated and the global physics step is a different one,
    // which has to be restored or everything would run at the wrong rate.
    h.Step(0.15f);
    EXPECT_EQ(Time::fixedDeltaTime(), StageLoader::FREEZE_STEP);
    EXPECT_NEAR(plank->Position().y, 0, 1e-4f) << "held";
    EXPECT_FALSE(plank->Rigidbody()->simulated());
    h.Step(0.1f);
    EXPECT_TRUE(plank->Rigidbody()->simulated());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f) << "the physics step is given back";
    h.Step(0.3f);
    EXPECT_LT(plank->Position().y, -0.1f) << "and then it falls";
}

TEST(PlankStateTest, ASwingOnOneScrewSettlesInAboutASecondAndAHalf) {
    // A long plank (the slowest swing) let go at one end from level.
    StageData stage;
    stage.holePositions = {Hole(-1, 0, true), Hole(2, 0, true), Hole(0, 4)};
    stage.planksData = {StraightPlank(3, 0.5f, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    PlankBehavior* plank = h.Planks()[0];
    Rigidbody2D* rb = plank->Rigidbody();
    h.Tap({2, 0});
    h.Tap({0, 4});
    h.Step(2.0f);
    // Tracks the lowest and highest angle over one further second. A single reading could catch a
    // plank still rocking just as it passes the vertical.
    float low = rb->rotation(), high = low;
    for (int i = 0; i < 60; ++i) {
        h.Frame();
        low = std::min(low, rb->rotation());
        high = std::max(high, rb->rotation());
    }
    EXPECT_NEAR(std::fabs(low), 90, 5) << "it hangs straight down";
    EXPECT_LT(high - low, 5) << "still rocking two seconds after the screw left";
    EXPECT_FALSE(plank->IsFlying()) << "and it hangs on, as before";

    // Let go, it falls as freely as ever: the swing's damping goes with the last screw.
    const float drag = rb->drag();
    // The last screw goes into the hole at (2, 0) that the first one left. That hole is uncovered
    // by now, since the plank hangs straight down at x = -1.
    h.Tap({-1, 0});
    h.Tap({2, 0});
    h.Frame();
    EXPECT_TRUE(plank->IsFlying());
    EXPECT_LT(rb->drag(), drag);
}

TEST(PlankStateTest, SameLayerPlanksCollideOtherLayersPassThrough) {
    for (int upperLayer : {0, 1}) {
        // Both rounds use the same drop and differ only in the short plank's layer, so the layer
        // alone decides whether it lands on the long plank or passes it.
        StageData stage;
        // A long plank held by screws at its ends; a short one dropped onto its middle.
        stage.holePositions = {Hole(-1, 0, true), Hole(3, 0, true)};
        stage.planksData = {
            StraightPlank(4, 1, 0, 0, 0),
            PlankLevelData(PlankType::Normal_size_1, upperLayer, {1, 1.6f, 0}, {0, 0, 0}, {1, 1, 1}, {})};
        BoardHarness h({BoardHarness::OneStage(stage)});
        h.Step(1.5f);
        PlankBehavior* dropped = nullptr;
        for (auto* p : h.Planks())
            if (p->Data() && p->Data()->plankType == PlankType::Normal_size_1) dropped = p;
        ASSERT_NE(dropped, nullptr);
        if (upperLayer == 0) {
            EXPECT_GT(dropped->Position().y, 0.5f) << "rests on the plank of its own layer";
            // Resting is only a stage on the way: a plank without screws is tipped off in the end,
            // so that it can be caught and counted.
            h.Step(2.0f);
            EXPECT_FALSE(dropped->gameObject()->activeSelf()) << "but with no screw it leaves the board";
        } else {
            EXPECT_LT(dropped->Position().y, -3.0f) << "falls through a plank of another layer";
        }
    }
}

// A plank with no screw that comes to rest on screw heads, however well balanced, is tipped off and
// caught within a second and a half of landing, as it would fall in real life.
TEST(PlankStateTest, APlankWithNoScrewRestingOnScrewHeadsLeavesTheBoard) {
    struct Case {
        const char* name;
        float pinnedFrom;  // a plank of another layer pinned from here to 2 units right
        float x;           // where the loose plank falls, centred
    } cases[] = {{"balanced on one screw head", 0, 0},
                 {"lying across two screw heads", -1, 0},
                 {"balanced on the right of the board", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageData stage;
        stage.holePositions = {Hole(c.pinnedFrom, 0, true), Hole(c.pinnedFrom + 2, 0, true)};
        // The pinned plank is on layer 1 and the loose one on layer 0, so the two pass through
        // each other and only the screw heads can stop the fall. In the first case the loose plank
        // spans x = -1 to 1, with one head at 0 under its centre.
        stage.planksData = {
            StraightPlank(2, c.pinnedFrom + 1, 0, 0, 1),
            PlankLevelData(PlankType::Normal_size_2, 0, {c.x, 0.9f, 0}, {0, 0, 0}, {1, 1, 1}, {})};
        BoardHarness h({BoardHarness::OneStage(stage)});
        PlankBehavior* loose = nullptr;
        for (auto* p : h.Planks())
            if (p->Data() && p->Data()->screwsPositions.empty()) loose = p;
        ASSERT_NE(loose, nullptr);
        h.Step(0.5f);
        ASSERT_GT(loose->Position().y, 0.3f) << "it has landed on the screws";
        // Flying means held by no screw, not moving: a plank lying still on the heads is flying
        // too.
        ASSERT_TRUE(loose->IsFlying());
        // A negative value stands for not yet left and also ends the loop once a time is set.
        // Below y = -0.5 the plank is past the screws at y = 0, and the frame number over 60 gives
        // the seconds.
        float leftAt = -1;
        for (int i = 0; i < 4 * 60 && leftAt < 0; ++i) {
            h.Frame();
            if (loose->Position().y < -0.5f) leftAt = static_cast<float>(i) / 60.0f;
        }
        EXPECT_GE(leftAt, 0.0f) << "still on the board 4 s later";
        EXPECT_LT(leftAt, 1.5f);
        h.Step(2.5f);
        EXPECT_FALSE(loose->gameObject()->activeSelf()) << "caught and cleared";
        EXPECT_EQ(LevelController::DestroyedPlanksCounter(), 1);
    }
}

TEST(ObstructionTest, IndicatorShowsOnTheSixthBlockedTestAndHidesWhenAHoleFrees) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    // Both base holes are filled, so the board is blocked from the start. The tests come about
    // half a second apart, which puts the sixth near 3 s, between this step and the next.
    h.Step(2.9f);
    EXPECT_EQ(h.view.indicatorShown, 0);
    h.Step(0.2f);
    EXPECT_EQ(h.view.indicatorShown, 1);
    h.Step(2.0f);
    EXPECT_EQ(h.view.indicatorShown, 1) << "once per blocked period";
    EXPECT_EQ(LevelController::RunningCheckers(), 1);

    // An uncovered extra hole gives a move again. The step of 0.55 s is just long enough for one
    // more test to notice it.
    LevelController::PlaceAdditionalBaseHole({0, 4, 0});
    h.Step(0.55f);
    EXPECT_FALSE(h.view.indicatorVisible);
    EXPECT_EQ(h.Holes().size(), 3u);
}

TEST(StageLoaderTest, UnloadReturnsEverythingAndARebuildKeepsTheLayerOrder) {
    StageData stage;
    stage.holePositions = {Hole(-2, 0, true), Hole(0, 0, true), Hole(2, 0, true),
                           Hole(-2, 3, true), Hole(2, 3, true), Hole(0, 4)};
    // Given with layers 2, 0, 1, 0 and built in the order 0, 0, 1, 2. The rebuild must come out in
    // the same order, although its planks are then taken from the pools.
    stage.planksData = {StraightPlank(2, -1, 0, 0, 2), StraightPlank(2, 1, 0, 0, 0),
                        StraightPlank(4, 0, 3, 0, 1), StraightPlank(2, 1, 0, 0, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    auto layers = [&] {
        std::vector<int> out;
        for (auto* p : h.Planks()) out.push_back(p->Layer());
        return out;
    };
    std::vector<int> first = layers();
    EXPECT_EQ(first, (std::vector<int>{0, 0, 1, 2}));
    // Half played: the screw at (-2, 3) moved into the free hole at (0, 4) and lifted again.
    ScrewBehavior* moved = ScrewAt(h, {-2, 3});
    h.Tap({-2, 3});
    h.Tap({0, 4});
    h.Step(0.4f);
    ASSERT_NEAR(moved->Position().y, 4, 1e-4f) << "the screw really moved";
    // Leaves the screw lifted, so the unload has a selection to clear. A pointer kept in the
    // selection would otherwise refer to a screw already back in the pool.
    h.Tap({0, 4});
    ASSERT_EQ(ScrewBehavior::SelectedScrew(), moved);

    // Both lists are copied before the unload, because the collision pairs have to be checked on
    // objects that have left the board by then.
    std::vector<ScrewBehavior*> screws = h.Screws();
    std::vector<PlankBehavior*> planks = h.Planks();
    h.Loader().UnloadStage(false);
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr) << "deselected before the screws go";
    // Pooled screws forget the planks they held: pairs left ignored would pile up build after build.
    std::vector<Collider2D*> plankColliders;
    for (PlankBehavior* plank : planks) plank->gameObject()->GetComponentsInChildren(plankColliders, true);
    for (ScrewBehavior* screw : screws)
        for (Collider2D* c : plankColliders)
            EXPECT_FALSE(Physics2D::GetIgnoreCollision(screw->screwCollider, c));
    for (const char* pool :
         {"Screw", "Base Hole", "Plank Hole", "Base Board", "Normal_size_2", "Normal_size_4"}) {
        ASSERT_NE(Pool::Find(pool), nullptr) << pool;
        EXPECT_EQ(Pool::Find(pool)->activeCount(), 0u) << pool;
    }
    h.Loader().UnloadStage(false);  // nothing loaded: nothing happens

    // The pool's size counts idle screws as well as those in use, so it grows only when a new one
    // has to be created.
    size_t screwsBefore = Pool::Find("Screw")->size();
    h.Loader().LoadStage(*LevelController::Stage());
    EXPECT_EQ(layers(), first);
    EXPECT_EQ(Pool::Find("Screw")->size(), screwsBefore) << "the rebuild reuses pooled screws";
    h.Settle();
    ASSERT_NE(ScrewAt(h, {-2, 3}), nullptr) << "the rebuilt board starts as authored";
    EXPECT_EQ(ScrewAt(h, {0, 4}), nullptr);
    EXPECT_FALSE(h.Holes()[5]->IsActive());
    EXPECT_EQ(ScrewAt(h, {-2, 3})->ConnectedHoles().size(), 2u) << "in its hole of the long plank again";
}

TEST(StageLoaderTest, AScrewTakesThePlankHolesWithinTheAlignmentDistanceOnEitherSideOfTheCentreLines) {
    // The screw stands in the base hole at `at`; the plank's left end hole lies `off` from it.
    struct Case {
        Vec2 at, off;
        bool pinned;
    } cases[] = {
        {{0.02f, 0.5f}, {-0.07f, 0}, true},        // across x = 0
        {{0.5f, -0.03f}, {0, 0.09f}, true},        // across y = 0
        {{0.03f, 0.03f}, {-0.06f, -0.06f}, true},  // across both
        {{-0.31f, 0.5f}, {0.099f, 0}, true},       // across a cell line away from zero
        {{0.02f, 0.5f}, {-0.12f, 0}, false},       // too far
    };
    for (const Case& c : cases) {
        StageData stage;
        stage.holePositions = {Hole(c.at.x, c.at.y, true),
                               Hole(c.at.x + c.off.x + 2, c.at.y + c.off.y, true)};
        // The centre is one unit right of the left hole, which puts that hole exactly at the given
        // offset. The second base hole, two units right, carries the other end.
        stage.planksData = {StraightPlank(2, c.at.x + c.off.x + 1, c.at.y + c.off.y)};
        BoardHarness h({BoardHarness::OneStage(stage)});
        ScrewBehavior* screw = ScrewAt(h, c.at);
        ASSERT_NE(screw, nullptr);
        SCOPED_TRACE(testing::Message()
                     << "at " << c.at.x << "," << c.at.y << " off " << c.off.x << "," << c.off.y);
        ASSERT_EQ(screw->ConnectedHoles().size(), c.pinned ? 2u : 1u);
        // A screw placed by the loader lists its base hole first and then the plank's hole, the
        // reverse of the order after a tapped move.
        EXPECT_EQ(screw->ConnectedHoles()[0], h.Holes()[0]);
        if (c.pinned) {
            EXPECT_EQ(screw->ConnectedHoles()[1], h.Planks()[0]->Holes()[0]);
        }
    }
}

TEST(TapGateTest, TapsWhileTheStageSettlesDoNothing) {
    // The plank covers the hole at (1, 0) without a hole there; in the first fifth of a second its
    // body is not in the physics' queries yet.
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(1, 0), Hole(2, 0, true), Hole(0, 3, true)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    // Tapped without Settle on purpose. While the plank's body is missing from the queries the
    // covered hole looks open, so the taps have to be ignored as a whole.
    h.Tap({0, 3});
    h.Tap({1, 0});
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
    EXPECT_FALSE(h.Holes()[1]->IsActive()) << "no screw went into the covered hole";
    h.Settle();
    h.Tap({0, 3});
    EXPECT_NE(ScrewBehavior::SelectedScrew(), nullptr) << "once settled, taps count";
}

TEST(TapGateTest, TapsDuringAPopupOrAFlightDoNothing) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(0, 3, true), Hole(2, 3)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();

    struct Popup : IPopupWindow {
        bool IsOpened() const override { return true; }
    } popup;
    UIController::OnPopupWindowOpened(&popup);
    h.Tap({0, 3});
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
    // Has to come before the next taps, which would otherwise be ignored as well; it also keeps a
    // pointer to this local object from staying registered.
    UIController::OnPopupWindowClosed(&popup);

    ScrewBehavior* mover = ScrewAt(h, {0, 3});
    h.Tap({0, 3});
    h.Tap({2, 3});
    ASSERT_TRUE(mover->IsFlying());
    // The flying screw already has its target position, so this tap hits it. If it counted, the
    // screw would be put back in mid-flight; it must stay selected until it lands.
    h.Tap({2, 3});  // on the screw in flight
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), mover);
    h.Step(0.3f);
    EXPECT_FALSE(mover->IsFlying());
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr) << "the flight ends deselected";
}

TEST(ScrewSelectionTest, ScrewTappedDuringAnotherOnesFlightStaysSelectedAndTheNextHoleTapMovesIt) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(0, 3, true), Hole(2, 3)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    ScrewBehavior* a = ScrewAt(h, {0, 3});
    ScrewBehavior* b = ScrewAt(h, {0, 0});
    const auto& clips = AudioService::Clips();

    h.Tap({0, 3});
    h.Tap({2, 3});
    ASSERT_TRUE(a->IsFlying());
    h.Tap({0, 0});  // B, while A is still on its way
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), b);
    EXPECT_EQ(Played(h, clips.screwPlace), 1) << "A is put back once, when B takes the selection";
    // A's landing normally clears the selection, but by now the selection belongs to B. The
    // landing may only undo its own screw, or the player's new choice would be lost.
    h.Step(0.4f);
    ASSERT_FALSE(a->IsFlying());
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), b) << "A's landing leaves B selected";
    EXPECT_EQ(Played(h, clips.screwPlace), 1) << "and plays no second place sound";

    h.Tap({0, 3});  // the hole A left
    EXPECT_TRUE(b->IsFlying());
    EXPECT_NEAR(b->Position().x, 0, 0.01f);
    EXPECT_NEAR(b->Position().y, 3, 0.01f);
    h.Step(0.4f);
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), nullptr);
    // The second place sound is B's own, on landing: one for each screw moved.
    EXPECT_EQ(Played(h, clips.screwPlace), 2);
}

TEST(ScrewSelectionTest, ATapOnACoveredHoleShakesTheLiftedScrewWithTheDeniedSoundAndKeepsIt) {
    StageData stage;
    // The base hole at (1, 0) lies under the plank's middle, where the plank has no hole.
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(1, 0), Hole(0, 3, true), Hole(2, 3)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    h.Settle();
    ScrewBehavior* a = ScrewAt(h, {0, 3});
    const auto& clips = AudioService::Clips();

    h.Tap({2, 3});  // nothing lifted: a free hole is no refusal
    EXPECT_EQ(Played(h, clips.denied), 0);
    h.Tap({0, 3});
    h.Tap({1, 0});
    EXPECT_EQ(Played(h, clips.denied), 1);
    EXPECT_TRUE(a->IsShaking());
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), a);
    EXPECT_NEAR(a->Position().y, 3, 0.01f) << "the screw stays where it is";
    // Long enough for the shake to end. It only shows the refusal, so the selection must outlast
    // it and the player can try another hole without lifting the screw again.
    h.Step(0.5f);
    EXPECT_FALSE(a->IsShaking());
    EXPECT_EQ(ScrewBehavior::SelectedScrew(), a);
}

TEST(ScrewHighlightTest, AHighlightedScrewBreathesAndStopsWhenTheHighlightGoes) {
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(0, 3, true)};
    stage.planksData = {StraightPlank(2, 1, 0)};
    auto data = std::make_shared<GameData>();
    data->highlightBreathingEffect = true;
    BoardHarness h({BoardHarness::OneStage(stage)}, data);
    h.Settle();
    ScrewBehavior* screw = ScrewAt(h, {0, 3});
    ASSERT_NE(screw->shadowSpriteRenderer, nullptr);
    Color resting = screw->shadowSpriteRenderer->color();

    screw->Highlight();
    std::vector<float> alphas;
    // Twelve samples over 1.2 s. Any two different alphas prove that the glow moves, so the check
    // does not depend on its speed or its depth.
    for (int i = 0; i < 12; ++i) {
        h.Step(0.1f);
        alphas.push_back(screw->shadowSpriteRenderer->color().a);
    }
    EXPECT_NE(*std::min_element(alphas.begin(), alphas.end()),
              *std::max_element(alphas.begin(), alphas.end()))
        << "the glow breathes";

    screw->Unhighlight();
    h.Step(0.1f);
    EXPECT_EQ(screw->shadowSpriteRenderer->color(), resting);
    // A breathing effect that was not stopped would overwrite the restored colour on a later
    // frame, which one check right after the reset could miss.
    h.Step(0.5f);
    EXPECT_EQ(screw->shadowSpriteRenderer->color(), resting) << "no breathing once the highlight is gone";
    screw->Highlight();
    h.Step(0.25f);
    EXPECT_NE(screw->shadowSpriteRenderer->color(), resting) << "and it comes back with the next highlight";
}

TEST(PlankColourTest, PlanksOfOneLayerTakeDistinctPaletteColoursUnlessTheSkinKeepsOnePerLayer) {
    PlanksSkinData skin;
    for (const char* c : {"#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#00FFFF"})
        skin.layerColors.push_back(Color::FromHex(c));
    // The arguments are the layer, the plank's number within the layer and the level. With five
    // colours in the palette, results past the last one wrap around to the first.
    EXPECT_EQ(skin.GetPlankColor(0, 0, 0), skin.layerColors[0]);
    EXPECT_EQ(skin.GetPlankColor(0, 1, 0), skin.layerColors[3]) << "the second plank of layer 0";
    EXPECT_EQ(skin.GetPlankColor(0, 0, 1), skin.layerColors[1]) << "the next level starts elsewhere";
    EXPECT_EQ(skin.GetPlankColor(1, 2, 4), skin.layerColors[0]) << "the palette repeats";
    skin.colorPerPlank = false;
    // With one colour per layer the plank's number no longer counts: the second plank of layer 0
    // gets colour 0 again, where it had colour 3 before.
    EXPECT_EQ(skin.GetPlankColor(0, 1, 0), skin.layerColors[0]);
    EXPECT_EQ(skin.GetPlankColor(1, 0, 0), skin.layerColors[1]);

    // On the board, with the shipped classic skin: two planks of one layer differ.
    StageData stage;
    stage.holePositions = {Hole(0, 0, true), Hole(2, 0, true), Hole(0, 2, true), Hole(2, 2, true)};
    stage.planksData = {StraightPlank(2, 1, 0), StraightPlank(2, 1, 2)};
    BoardHarness h({BoardHarness::OneStage(stage)});
    ASSERT_EQ(h.Planks().size(), 2u);
    EXPECT_NE(h.Planks()[0]->GetColor(), h.Planks()[1]->GetColor());
}
