/*
 * Checks that a trigger reports one enter and one exit per collider, however the overlap begins or
 * ends: falling through, disabling, deactivating, destroying, ignoring or rebuilding. A
 * TriggerRecorder on the trigger's object collects the reports, and the tests compare its counts
 * before and after each change. Where a test reads the count with no Run in between, the report
 * has to arrive inside the call that ended the overlap. The world's pair count shows whether a
 * finished overlap was forgotten.
 */
#include "PhysicsTestSupport.h"

namespace pinfall::test {
namespace {

using TriggerTest = PhysicsTest;

enum class Shape { Circle, Box, ConcavePolygon };

struct PassCase {
    const char* name;
    Shape shape;
};

// Runs the same fall once per shape, so a collider made of several pieces must report just like a
// simple one.
class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPassTest, BodyFallingThroughEntersOnceAndExitsOnce) {
    GameObject* catcher = Make("Catcher", {0, 0, 0});
    catcher->AddComponent<BoxCollider2D>(Vec2{4, 2})->SetTrigger(true);
    auto* recorder = catcher->AddComponent<TriggerRecorder>();
    GameObject* faller = Make("Faller", {0, 3, 0});
    auto* rb = faller->AddComponent<Rigidbody2D>();
    Collider2D* collider = nullptr;
    switch (GetParam().shape) {
        case Shape::Circle:
            collider = faller->AddComponent<CircleCollider2D>(0.3f);
            break;
        case Shape::Box:
            collider = faller->AddComponent<BoxCollider2D>(Vec2{1.5f, 0.5f});
            break;
        case Shape::ConcavePolygon: {
            auto* poly = faller->AddComponent<PolygonCollider2D>();
            // A U shape, 2 wide and 1 high with a notch in its top edge. Being concave, it has to
            // be split into convex pieces, each of which could touch the trigger separately.
            poly->SetPath(0, {{-1, -0.5f},
                              {1, -0.5f},
                              {1, 0.5f},
                              {0.5f, 0.5f},
                              {0.5f, 0},
                              {-0.5f, 0},
                              {-0.5f, 0.5f},
                              {-1, 0.5f}});
            EXPECT_GE(poly->pieceCount(), 2) << "several pieces, one report";
            collider = poly;
            break;
        }
    }
    Run(3.0f);
    // The trigger's lower edge is at -1, so below -4 each of these shapes has left it completely.
    // ASSERT stops here if the fall was too short, as the exit count would then mean nothing.
    ASSERT_LT(rb->position().y, -4.0f);
    ASSERT_EQ(recorder->enters(), 1);
    ASSERT_EQ(recorder->exits(), 1);
    EXPECT_TRUE(recorder->reports[0].enter);
    for (auto& r : recorder->reports) {
        // Reports must name the collider component and its body, not a piece of it.
        EXPECT_EQ(r.other, collider);
        EXPECT_EQ(r.body, rb);
    }
    EXPECT_EQ(World().triggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerPassTest,
                         ::testing::Values(PassCase{"Circle", Shape::Circle}, PassCase{"Box", Shape::Box},
                                           PassCase{"ConcavePolygon", Shape::ConcavePolygon}),
                         [](const auto& info) { return info.param.name; });

class TriggerInsideTest : public PhysicsTest {
protected:
    // The body starts at the trigger's centre and, without gravity, stays there. The run at the
    // end delivers the first enter, so each test begins with one enter and no exit.
    TriggerInsideTest() {
        World().SetGravity({0, 0});
        GameObject* area = Make("Area", {0, 0, 0});
        trigger = area->AddComponent<BoxCollider2D>(Vec2{4, 4});
        trigger->SetTrigger(true);
        recorder = area->AddComponent<TriggerRecorder>();
        body = MakeBox("Inside", {0, 0, 0}, {1, 1}, &box);
        Run(0.1f);
    }
    BoxCollider2D* trigger = nullptr;
    TriggerRecorder* recorder = nullptr;
    Rigidbody2D* body = nullptr;
    BoxCollider2D* box = nullptr;
};

TEST_F(TriggerInsideTest, DisablingTheColliderInsideReportsTheExitAtOnce) {
    ASSERT_EQ(recorder->enters(), 1);
    box->SetEnabled(false);
    EXPECT_EQ(recorder->exits(), 1) << "before any further step";
    Run(0.1f);
    EXPECT_EQ(recorder->exits(), 1);
    box->SetEnabled(true);
    Run(0.1f);
    // Enabling again while still inside counts as a new entry.
    EXPECT_EQ(recorder->enters(), 2);
}

TEST_F(TriggerInsideTest, DeactivatingTheBodysObjectReportsTheExit) {
    body->gameObject()->SetActive(false);
    EXPECT_EQ(recorder->exits(), 1);
    // The name can be read only if the report comes while the object is still usable.
    EXPECT_EQ(recorder->reports.back().otherName, "Inside");
    body->gameObject()->SetActive(true);
    Run(0.1f);
    EXPECT_EQ(recorder->enters(), 2);
}

TEST_F(TriggerInsideTest, DestroyingTheObjectInsideReportsTheExitWhileItIsStillThere) {
    GameObject::DestroyImmediate(body->gameObject());
    ASSERT_EQ(recorder->exits(), 1);
    EXPECT_EQ(recorder->reports.back().otherName, "Inside");
    EXPECT_EQ(World().triggerPairCount(), 0u);
    Run(0.2f);
    // One enter and one exit in all; the later steps must not report the destroyed object again.
    EXPECT_EQ(recorder->reports.size(), 2u);
}

TEST_F(TriggerInsideTest, DestroyingTheTriggerLeavesNothingBehind) {
    GameObject::DestroyImmediate(trigger->gameObject());
    EXPECT_EQ(World().triggerPairCount(), 0u);
    Run(0.2f);
    // The recorder went with the trigger, so it can't be read here. At speed 5 the body covers 2.5
    // units and crosses the old edge at x = 2, where a leftover pair would be touched.
    body->SetVelocity({5, 0});
    Run(0.5f);
}

TEST_F(TriggerInsideTest, RescalingOrRetypingInsideDoesNotReportAgain) {
    // Pooled objects are re-scaled in Init; their pieces are rebuilt but they never left.
    body->transform()->SetLocalScale({1.5f, 1.5f, 1});
    Run(0.1f);
    // Changes type and back before the next step, with the body still inside.
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetBodyType(RigidbodyType2D::Dynamic);
    Run(0.1f);
    // The scaled box is 1.5 wide in an area of 4, so the overlap never ended.
    EXPECT_EQ(recorder->enters(), 1);
    EXPECT_EQ(recorder->exits(), 0);
}

TEST_F(TriggerInsideTest, IgnoringTheTriggerEndsTheReportAndUnignoringStartsIt) {
    // The colliders still overlap; ignoring the pair must end the report by itself.
    Physics2D::IgnoreCollision(trigger, box);
    Run(0.1f);
    EXPECT_EQ(recorder->exits(), 1);
    Physics2D::IgnoreCollision(trigger, box, false);
    Run(0.1f);
    EXPECT_EQ(recorder->enters(), 2);
}

// A handler that destroys the body that entered, as a catcher removing what it caught might.
class DestroyOnEnter : public Component {
public:
    // Destroys at once, so the other object is already gone when later handlers on the same object
    // would get their turn.
    void OnTriggerEnter2D(Collider2D* other) override { GameObject::DestroyImmediate(other->gameObject()); }
};

TEST_F(TriggerTest, HandlerMayDestroyTheOtherObjectDuringTheReport) {
    GameObject* area = Make("Area", {0, 0, 0});
    area->AddComponent<BoxCollider2D>(Vec2{4, 2})->SetTrigger(true);
    area->AddComponent<DestroyOnEnter>();
    auto* recorder = area->AddComponent<TriggerRecorder>();  // after the destroyer: gets nothing stale
    // A and B start at the same height and reach the trigger together, so one is destroyed while
    // the other's report may still be waiting.
    MakeBox("A", {-1, 2, 0}, {0.5f, 0.5f});
    MakeBox("B", {1, 2, 0}, {0.5f, 0.5f});
    Run(1.5f);
    EXPECT_EQ(recorder->enters(), 0);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}

TEST_F(TriggerTest, StaticTriggerIgnoresStaticColliders) {
    GameObject* area = Make("Area", {0, 0, 0});
    area->AddComponent<BoxCollider2D>(Vec2{4, 4})->SetTrigger(true);
    auto* recorder = area->AddComponent<TriggerRecorder>();
    // The wall overlaps the area fully, so an empty list comes from both being static, not from
    // distance.
    MakeGround("Wall", {0, 0, 0}, {1, 1});
    Run(0.2f);
    EXPECT_TRUE(recorder->reports.empty());
}

}  // namespace
}  // namespace pinfall::test
