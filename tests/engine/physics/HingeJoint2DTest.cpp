#include "PhysicsTestSupport.h"

namespace pinfall::test {
namespace {

using HingeJoint2DTest = PhysicsTest;

// The ways a plank can be pinned at its left end (world (0, 0)); the plank is 2 × 0.4, centre (1, 0).
enum class Pin {
    WorldAnchorObject,  // a joint object with no body at the pivot, connected to the plank
    PlankHoleAnchor,    // the plank-hole layout: a child of the plank with a static body and the joint
    JointOnPlank,       // the joint on the plank itself, no connected body: pinned to the world
};

struct PinCase {
    const char* name;
    Pin pin;
    bool mirrored;  // the plank turned 180° about y (its local x points left)
};

class HingeSwingTest : public PhysicsTest, public ::testing::WithParamInterface<PinCase> {
protected:
    Rigidbody2D* plank = nullptr;
    BoxCollider2D* box = nullptr;
    HingeJoint2D* joint = nullptr;

    void Build() {
        const PinCase& c = GetParam();
        plank = MakeBox("Plank", {1, 0, -0.01f}, {2, 0.4f}, &box);
        plank->SetAngularDrag(2);  // so it settles within the test
        plank->SetDrag(1.5f);
        float side = c.mirrored ? 1.0f : -1.0f;  // local x of the pivot end
        if (c.mirrored) plank->transform()->SetEulerAngles({0, 180, 0});
        switch (c.pin) {
            case Pin::WorldAnchorObject: {
                joint = Make("Pivot", {0, 0, 0})->AddComponent<HingeJoint2D>();
                joint->SetConnectedBody(plank);
                break;
            }
            case Pin::PlankHoleAnchor: {
                GameObject* hole = Make("Hole", {side, 0, -0.5f}, plank->gameObject());
                hole->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
                joint = hole->AddComponent<HingeJoint2D>();
                joint->SetConnectedBody(plank);
                break;
            }
            case Pin::JointOnPlank: {
                joint = plank->gameObject()->AddComponent<HingeJoint2D>();
                joint->SetAnchor({side, 0});
                break;
            }
        }
    }

    // The box corners as the transform places them against the pieces in the world: the two agree
    // whatever the body did.
    void ExpectTransformMatchesBody() {
        std::vector<std::vector<Vec2>> outlines;
        box->GetWorldOutlines(outlines);
        ASSERT_EQ(outlines.size(), 1u);
        for (Vec2 local : {Vec2{-1, -0.2f}, Vec2{1, -0.2f}, Vec2{1, 0.2f}, Vec2{-1, 0.2f}}) {
            Vec2 w = plank->transform()->TransformPoint(Vec3(local, 0)).xy();
            float best = 1e9f;
            for (Vec2 v : outlines[0]) best = std::min(best, Dist(v, w));
            EXPECT_LT(best, 1e-3f) << "corner " << local.x << "," << local.y;
        }
    }
};

TEST_P(HingeSwingTest, PlankSwingsAboutThePivotAndSettlesHangingDown) {
    Build();
    ExpectTransformMatchesBody();
    float minX = 1e9f, maxRadiusError = 0;
    for (int f = 0; f < 60 * 12; ++f) {
        engine.Frame(1.0f / 60.0f);
        Vec2 c = plank->transform()->position().xy();
        minX = std::min(minX, c.x);
        maxRadiusError = std::max(maxRadiusError, std::fabs(c.Length() - 1.0f));
    }
    EXPECT_TRUE(joint->isJointActive());
    EXPECT_LT(maxRadiusError, 0.02f) << "the centre stays on its circle about the pivot";
    EXPECT_LT(minX, -0.1f) << "it swings past the bottom";
    Vec2 c = plank->transform()->position().xy();
    EXPECT_NEAR(c.x, 0.0f, 0.02f);
    EXPECT_NEAR(c.y, -1.0f, 0.02f);
    EXPECT_NEAR(Dist(joint->worldAnchor(), {0, 0}), 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(plank->transform()->position().z, -0.01f);
    ExpectTransformMatchesBody();
    if (GetParam().pin == Pin::PlankHoleAnchor) {
        // The anchor body stayed at the pivot although it is a child of the swinging plank.
        Vec2 hole = plank->transform()->GetChild(0)->position().xy();
        EXPECT_LT(Dist(hole, {0, 0}), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pins, HingeSwingTest,
                         ::testing::Values(PinCase{"WorldAnchorObject", Pin::WorldAnchorObject, false},
                                           PinCase{"PlankHoleAnchor", Pin::PlankHoleAnchor, false},
                                           PinCase{"JointOnPlank", Pin::JointOnPlank, false},
                                           PinCase{"MirroredPlankHoleAnchor", Pin::PlankHoleAnchor, true},
                                           PinCase{"MirroredJointOnPlank", Pin::JointOnPlank, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HingeJoint2DTest, TwoHingesHoldABodyFast) {
    Rigidbody2D* plank = MakeBox("Plank", {0, 0, 0}, {3, 0.5f});
    for (float x : {-1.0f, 1.0f}) {
        auto* j = Make("Pin", {x, 0, 0})->AddComponent<HingeJoint2D>();
        j->SetConnectedBody(plank);
    }
    plank->AddTorque(100);
    Run(3.0f);
    EXPECT_LT(plank->position().Length(), 0.01f);
    EXPECT_NEAR(plank->rotation(), 0.0f, 0.5f);
    EXPECT_EQ(World().jointCount(), 2);
}

TEST_F(HingeJoint2DTest, DisablingDestroysTheJointAndEnablingMakesItWhereThingsAre) {
    Rigidbody2D* plank = MakeBox("Plank", {1, 0, 0}, {2, 0.4f});
    auto* joint = Make("Pivot", {0, 0, 0})->AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(plank);
    EXPECT_EQ(World().jointCount(), 1);
    joint->SetEnabled(false);
    EXPECT_EQ(World().jointCount(), 0);
    EXPECT_FALSE(joint->isJointActive());
    Run(0.5f);
    EXPECT_LT(plank->position().y, -1.0f) << "free, it falls";
    // Put it back and pin it where it is now: it hangs from the new place.
    Vec2 now = plank->position();
    joint->transform()->SetPosition(Vec3(now - Vec2{1, 0}, 0));
    plank->SetVelocity({0, 0});
    plank->SetAngularVelocity(0);
    joint->SetEnabled(true);
    EXPECT_EQ(World().jointCount(), 1);
    EXPECT_LT(Dist(joint->worldAnchor(), joint->worldConnectedAnchor()), 1e-4f);
    Run(3.0f);
    EXPECT_LT(Dist(joint->worldAnchor(), now - Vec2{1, 0}), 0.02f);
    EXPECT_LT(Dist(plank->position(), now - Vec2{1, 0}), 1.05f);
}

TEST_F(HingeJoint2DTest, DeactivatingTheObjectRemovesTheJoint) {
    Rigidbody2D* plank = MakeBox("Plank", {1, 0, 0}, {2, 0.4f});
    GameObject* pivot = Make("Pivot", {0, 0, 0});
    pivot->AddComponent<HingeJoint2D>()->SetConnectedBody(plank);
    pivot->SetActive(false);
    EXPECT_EQ(World().jointCount(), 0);
    pivot->SetActive(true);
    EXPECT_EQ(World().jointCount(), 1);
}

TEST_F(HingeJoint2DTest, DestroyingTheConnectedBodyClearsTheJoint) {
    Rigidbody2D* plank = MakeBox("Plank", {1, 0, 0}, {2, 0.4f});
    auto* joint = Make("Pivot", {0, 0, 0})->AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(plank);
    Run(0.1f);
    GameObject::DestroyImmediate(plank->gameObject());
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_FALSE(joint->isJointActive());
    EXPECT_EQ(World().jointCount(), 0);
    Run(0.1f);
    joint->SetEnabled(false);
    joint->SetEnabled(true);  // nothing to pin: a warning, no joint
    EXPECT_EQ(World().jointCount(), 0);
}

TEST_F(HingeJoint2DTest, AJointWithNothingToPinWaitsForItsObjectsBody) {
    // Joints elsewhere in the world must not be taken for this one, nor it for them.
    Rigidbody2D* other = MakeBox("Other", {5, 0, 0}, {2, 0.4f});
    Make("Other Pivot", {4, 0, 0})->AddComponent<HingeJoint2D>()->SetConnectedBody(other);
    GameObject* plank = Make("Plank", {1, 0, 0});
    plank->AddComponent<BoxCollider2D>(Vec2{2, 0.4f});
    auto* joint = plank->AddComponent<HingeJoint2D>();
    joint->SetAnchor({-1, 0});
    EXPECT_FALSE(joint->isJointActive());  // no body of its own, none connected: nothing to pin
    EXPECT_EQ(World().jointCount(), 1);
    plank->AddComponent<Rigidbody2D>();
    EXPECT_TRUE(joint->isJointActive());
    EXPECT_EQ(World().jointCount(), 2);
    Run(1.0f);
    // Pinned at its left end: it swings down about (0, 0) instead of falling.
    Vec2 anchor = joint->worldAnchor();
    EXPECT_NEAR(anchor.x, 0.0f, 1e-3f);
    EXPECT_NEAR(anchor.y, 0.0f, 1e-3f);
    EXPECT_LT(plank->transform()->position().y, -0.3f);
    EXPECT_GT(plank->transform()->position().y, -1.01f);
}

TEST_F(HingeJoint2DTest, DestroyingABodyThatNeverSimulatedClearsTheJointToo) {
    GameObject* pooled = Make("Pooled", {1, 0, 0});
    pooled->SetActive(false);  // a pool template, never active
    auto* rb = pooled->AddComponent<Rigidbody2D>();
    auto* joint = Make("Pivot", {0, 0, 0})->AddComponent<HingeJoint2D>();
    joint->SetEnabled(false);
    joint->SetConnectedBody(rb);
    GameObject::DestroyImmediate(pooled);
    EXPECT_EQ(joint->connectedBody(), nullptr);
    joint->SetEnabled(true);
    EXPECT_FALSE(joint->isJointActive());
}

TEST_F(HingeJoint2DTest, DestroyingTheJointsOwnBodyClearsTheJoint) {
    Rigidbody2D* plank = MakeBox("Plank", {1, 0, 0}, {2, 0.4f});
    GameObject* hole = Make("Hole", {-1, 0, 0}, plank->gameObject());
    auto* anchor = hole->AddComponent<Rigidbody2D>();
    anchor->SetBodyType(RigidbodyType2D::Static);
    auto* joint = hole->AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(plank);
    EXPECT_EQ(World().jointCount(), 1);
    hole->RemoveComponent(anchor);
    EXPECT_FALSE(joint->isJointActive());
    EXPECT_EQ(World().jointCount(), 0);
    Run(0.1f);
    GameObject::DestroyImmediate(plank->gameObject());
    Run(0.1f);
}

TEST_F(HingeJoint2DTest, ChangingTheConnectedBodyRepinsIt) {
    Rigidbody2D* a = MakeBox("A", {1, 0, 0}, {2, 0.4f});
    Rigidbody2D* b = MakeBox("B", {1, 3, 0}, {2, 0.4f});
    auto* joint = Make("Pivot", {0, 0, 0})->AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(a);
    joint->SetConnectedBody(b);
    EXPECT_EQ(World().jointCount(), 1);
    Run(1.0f);
    EXPECT_LT(a->position().y, -3.0f) << "A fell";
    EXPECT_LT(Dist(joint->worldConnectedAnchor(), {0, 0}), 0.05f) << "B is held at the pivot";
}

}  // namespace
}  // namespace pinfall::test
