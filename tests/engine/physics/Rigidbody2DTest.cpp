/*
 * Builds small 2D scenes, lets physics time pass and compares each body with its transform, its
 * mass figures and the collider queries. Data flows both ways: steps write the body's motion to
 * the transform, while edits made to a transform reach the body at a sync or during the next run.
 * Tests that need clean arithmetic switch gravity off first, and the torque test calls FixedStep
 * itself so that it knows exactly how many steps have passed. The last test builds its own engines
 * and compares two whole runs.
 */
#include "PhysicsTestSupport.h"

namespace pinfall::test {
namespace {

using Rigidbody2DTest = PhysicsTest;

TEST_F(Rigidbody2DTest, DynamicBoxFallsUnderGravityAndItsTransformFollows) {
    // A starting depth other than zero lets the last depth check catch a body that writes 0 into
    // z.
    Rigidbody2D* rb = MakeBox("Box", {0, 5, 0.3f});
    Run(1.0f);
    // Free fall for 1 s: about 4.9 units, about 9.8 units per second.
    EXPECT_NEAR(rb->position().y, 5 - 4.9f, 0.25f);
    // One step of 0.02 s changes the speed by about 0.2, so this tolerance accepts a run that is a
    // step short or long.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.3f);
    EXPECT_FLOAT_EQ(rb->transform()->position().y, rb->position().y);
    EXPECT_FLOAT_EQ(rb->transform()->position().z, 0.3f) << "depth is left alone";
    EXPECT_NEAR(Time::fixedTime(), 1.0f, 0.021f);
}

TEST_F(Rigidbody2DTest, BoxComesToRestOnStaticGround) {
    MakeGround("Ground", {0, 0, 0}, {10, 1});
    Rigidbody2D* rb = MakeBox("Box", {0, 3, 0});
    // The 2-unit drop takes about 0.64 s, which leaves over 2 s for the box to settle.
    Run(3.0f);
    EXPECT_NEAR(rb->position().y, 1.0f, 0.02f);  // ground top 0.5 + half the box
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.01f);
}

TEST_F(Rigidbody2DTest, KinematicBodyIgnoresGravityAndMovesByItsVelocity) {
    Rigidbody2D* rb = MakeBox("Kinematic", {0, 2, 0});
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({1, 0});
    rb->AddForce({0, -100});  // forces do nothing on kinematic bodies
    Run(1.0f);
    EXPECT_NEAR(rb->position().x, 1.0f, 0.03f);
    // Exact equality is possible because nothing may touch y: a dynamic body would have been
    // carried far from 2 by gravity and the force of 100.
    EXPECT_FLOAT_EQ(rb->position().y, 2.0f);
    EXPECT_NEAR(rb->transform()->position().x, rb->position().x, 1e-5f);
}

TEST_F(Rigidbody2DTest, MovingTheTransformInCodeTeleportsTheBody) {
    // Without gravity, any movement below comes from the transform edits.
    World().SetGravity({0, 0});
    Rigidbody2D* rb = MakeBox("Box", {0, 0, 0}, {2, 1});
    Run(0.1f);
    rb->transform()->SetPosition({3, 4, 0});
    rb->transform()->SetEulerAngles({0, 0, 30});
    // Hands the edits to the body without a step, so the next reads show the teleport itself.
    Physics2D::SyncTransforms();
    EXPECT_FLOAT_EQ(rb->position().x, 3.0f);
    EXPECT_FLOAT_EQ(rb->position().y, 4.0f);
    EXPECT_NEAR(rb->rotation(), 30.0f, 1e-4f);
    // Turning about a pivot (as a plank snaps to a screw) moves and turns the body.
    rb->transform()->RotateAround({3, 3}, 90);
    Run(0.05f);
    // From the pivot (3, 3) the body sits at (0, 1). A 90 degree turn makes that (-1, 0), so it
    // lands on (2, 3), and its angle becomes 30 + 90 = 120.
    EXPECT_NEAR(rb->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 120.0f, 1e-3f);
    // The point is 0.9 above the centre. In the box's own axes at 120 degrees that is about (0.78,
    // -0.45), inside the half size (1, 0.5); at the old 30 degrees it would be (0.45, 0.78),
    // outside. A hit therefore proves that the collider turned too.
    EXPECT_TRUE(rb->GetComponent<Collider2D>()->OverlapPoint({2, 3.9f}));
}

TEST_F(Rigidbody2DTest, RotateAroundTurnsAMirroredObjectAboutThePivotToo) {
    GameObject* o = Make("Mirrored", {1, 0, 0});
    o->transform()->SetEulerAngles({0, 180, 0});
    Vec3 localTip{-1, 0, 0};  // world (2, 0) in the mirror
    EXPECT_NEAR(o->transform()->TransformPoint(localTip).x, 2.0f, 1e-5f);
    // The pivot is the object's own position, so only the angle changes. The tip must go from (2,
    // 0) up to (1, 1); a turn about the mirrored object's own z axis would send it down to (1,
    // -1).
    o->transform()->RotateAround({1, 0}, 90);
    Vec3 tip = o->transform()->TransformPoint(localTip);
    EXPECT_NEAR(tip.x, 1.0f, 1e-5f);
    EXPECT_NEAR(tip.y, 1.0f, 1e-5f);
}

TEST_F(Rigidbody2DTest, TorqueAsAContinuousForceActsForOneStep) {
    World().SetGravity({0, 0});
    Rigidbody2D* rb = MakeBox("Plank", {0, 0, 0}, {2, 1});
    // With drag, the second step would slow the plank and the final comparison would fail.
    rb->SetAngularDrag(0);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f) << "mass 1 unless set";
    float inertia = rb->inertia();
    EXPECT_NEAR(inertia, (4.0f + 1.0f) / 12.0f, 1e-4f);
    rb->AddTorque(100);
    EXPECT_FLOAT_EQ(rb->totalTorque(), 100.0f);
    World().FixedStep(0.02f);
    // Torque × time / inertia gives 100 × 0.02 / 0.4167 = 4.8 radians per second, or about 275
    // degrees, the unit angularVelocity reports.
    float expected = 100.0f * 0.02f / inertia * kRad2Deg;
    EXPECT_NEAR(rb->angularVelocity(), expected, expected * 1e-3f);
    EXPECT_FLOAT_EQ(rb->totalTorque(), 0.0f) << "cleared after the step";
    World().FixedStep(0.02f);
    EXPECT_NEAR(rb->angularVelocity(), expected, expected * 1e-3f) << "no further push";
}

TEST_F(Rigidbody2DTest, SettingMassScalesInertiaAndAutoMassUsesDensity) {
    Rigidbody2D* rb = MakeBox("Box", {0, 0, 0}, {2, 2});
    rb->SetMass(3);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    // Mass × (width² + height²) / 12 = 3 × 8 / 12 = 2.
    EXPECT_NEAR(rb->inertia(), 3.0f * 8.0f / 12.0f, 1e-4f);
    // Auto mass overrides the 3 set above; the mass is read after a sync.
    rb->SetUseAutoMass(true);
    Physics2D::SyncTransforms();
    EXPECT_NEAR(rb->mass(), 4.0f, 1e-4f);  // area 4 × density 1
}

TEST_F(Rigidbody2DTest, UnsimulatedBodyStaysPutAndIsNotFound) {
    Rigidbody2D* rb = MakeBox("Box", {0, 5, 0});
    rb->SetSimulated(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(rb->transform()->position().y, 5.0f);
    EXPECT_TRUE(Physics2D::OverlapPoint({0, 5}, kAllLayers).empty());
    rb->SetSimulated(true);
    Run(0.5f);
    // Half a second of free fall is about 1.2 units, so the box should be near 3.8.
    EXPECT_LT(rb->transform()->position().y, 4.5f);
    EXPECT_EQ(Physics2D::OverlapPoint(rb->position(), kAllLayers).size(), 1u);
}

TEST_F(Rigidbody2DTest, ChildColliderShapesItsParentsBody) {
    World().SetGravity({0, 0});
    Rigidbody2D* rb = MakeBox("Body", {0, 0, 0});
    GameObject* arm = Make("Arm", {2, 0, 0}, rb->gameObject());
    auto* armBox = arm->AddComponent<BoxCollider2D>();
    Make("OtherArm", {-2, 0, 0}, rb->gameObject())->AddComponent<BoxCollider2D>();  // keeps the centre at 0
    EXPECT_EQ(armBox->attachedRigidbody(), rb);
    rb->SetAngularVelocity(90);
    rb->SetAngularDrag(0);
    Run(1.0f);
    // A quarter turn carries the arm from (2, 0) to (0, 2), in the world and in the queries.
    EXPECT_NEAR(arm->transform()->position().x, 0.0f, 0.05f);
    EXPECT_NEAR(arm->transform()->position().y, 2.0f, 0.05f);
    EXPECT_TRUE(armBox->OverlapPoint({0, 2}));
    // The body's own box and the two arms.
    EXPECT_EQ(rb->attachedColliders().size(), 3u);
}

TEST_F(Rigidbody2DTest, LargeFixedStepFreezesTheSimulationUntilRestored) {
    Rigidbody2D* rb = MakeBox("Box", {0, 5, 0});
    Run(0.2f);
    float y = rb->position().y;
    long long steps = World().stepCount();
    double fixedTime = Time::fixedTime();
    float saved = Time::fixedDeltaTime();
    // A step of 10 s is longer than the 2 s run below, so no step comes due.
    Time::setFixedDeltaTime(10);  // as the stage loader does while building
    Run(2.0f);
    EXPECT_EQ(World().stepCount(), steps);
    EXPECT_FLOAT_EQ(rb->position().y, y);
    EXPECT_FLOAT_EQ(rb->transform()->position().y, y);
    EXPECT_DOUBLE_EQ(Time::fixedTime(), fixedTime);
    Time::setFixedDeltaTime(saved);
    Run(0.2f);
    EXPECT_GT(World().stepCount(), steps);
    EXPECT_LT(rb->position().y, y);
    // About 2.4 s have been run, 2 s of them without a step, yet the fixed clock must be back
    // within about one step of the frame clock.
    EXPECT_NEAR(Time::fixedTime(), Time::time(), 0.021);
}

TEST_F(Rigidbody2DTest, SameInputsGiveTheSameGame) {
    auto simulate = [] {
        // A fresh engine for each call keeps the first run's state out of the second.
        Engine e;
        e.renderEnabled = false;
        GameObject::Create("Ground")->AddComponent<BoxCollider2D>(Vec2{10, 1});
        std::vector<Rigidbody2D*> bodies;
        for (int i = 0; i < 6; ++i) {
            GameObject* o = GameObject::Create("Box");
            // Offset columns and growing tilts make the boxes collide and tumble, where a change
            // in solving order would show. Box 4, for example, starts at (0.3, 6.4), tilted by 40
            // degrees.
            o->transform()->SetPosition(
                {0.3f * static_cast<float>(i % 3), 2.0f + 1.1f * static_cast<float>(i), 0});
            o->transform()->SetEulerAngles({0, 0, 10.0f * static_cast<float>(i)});
            bodies.push_back(o->AddComponent<Rigidbody2D>());
            o->AddComponent<BoxCollider2D>(Vec2{1.5f, 0.5f});
        }
        for (int f = 0; f < 180; ++f) e.Frame(1.0f / 60.0f);
        std::vector<float> out;
        for (auto* rb : bodies) {
            out.push_back(rb->position().x);
            out.push_back(rb->position().y);
            out.push_back(rb->rotation());
        }
        return out;
    };
    // Compared without a tolerance on purpose: a difference in the last bit is already a failure.
    EXPECT_EQ(simulate(), simulate());
}

}  // namespace
}  // namespace pinfall::test
