/*
 * Checks with falling or overlapping boxes which contacts a filter lets through, whether it is set
 * per collider pair, per layer pair or per group. The tests place objects through the shared
 * fixture, set filters before or between runs, advance the world, and then read positions,
 * velocities or the count of ignored pairs. Ground 1 high centred on y 0 has its top at 0.5, so a
 * box 1 high that is held rests at y 1, while one let through ends well below the ground.
 */
#include "PhysicsTestSupport.h"

namespace pinfall::test {
namespace {

using CollisionFilterTest = PhysicsTest;

TEST_F(CollisionFilterTest, IgnoredPairPassesThroughWhileOthersCollide) {
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {10, 1});
    BoxCollider2D* ghostBox = nullptr;
    Rigidbody2D* ghost = MakeBox("Ghost", {-2, 2, 0}, {1, 1}, &ghostBox);
    Rigidbody2D* solid = MakeBox("Solid", {2, 2, 0});
    Physics2D::IgnoreCollision(ghostBox, ground);
    // The arguments are swapped compared with the call that set the pair, so this also checks that
    // a pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(ground, ghostBox));
    Run(2.0f);
    EXPECT_NEAR(solid->position().y, 1.0f, 0.02f);
    EXPECT_LT(ghost->position().y, -5.0f);
}

TEST_F(CollisionFilterTest, SwitchingIgnoreOnEndsARestingContactAtOnce) {
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {10, 1});
    BoxCollider2D* box = nullptr;
    Rigidbody2D* rb = MakeBox("Box", {0, 1.5f, 0}, {1, 1}, &box);
    Run(1.0f);
    ASSERT_NEAR(rb->position().y, 1.0f, 0.02f);
    Physics2D::IgnoreCollision(box, ground, true);
    // Stepping the world directly gives exactly two steps of 0.02 s, with no frame loop to round
    // them. Reaching -0.3 within 0.04 s takes an average downward acceleration above 7.5, which
    // leaves no room for a contact that still holds the box.
    World().FixedStep(0.02f);
    World().FixedStep(0.02f);
    EXPECT_LT(rb->velocity().y, -0.3f) << "falling from the next step";
}

TEST_F(CollisionFilterTest, SwitchingIgnoreOffSeparatesOverlappingColliders) {
    // Without gravity only a contact can change the gap. The boxes are 1 wide and 0.3 apart, so
    // they overlap by 0.7 and would be pushed apart at once if the pair were not ignored.
    World().SetGravity({0, 0});
    BoxCollider2D *ca = nullptr, *cb = nullptr;
    Rigidbody2D* a = MakeBox("A", {0, 0, 0}, {1, 1}, &ca);
    Rigidbody2D* b = MakeBox("B", {0.3f, 0, 0}, {1, 1}, &cb);
    Physics2D::IgnoreCollision(ca, cb);
    Run(1.0f);
    EXPECT_NEAR(b->position().x - a->position().x, 0.3f, 1e-4f) << "no contact while ignored";
    EXPECT_EQ(World().contactCount(), 0);
    Physics2D::IgnoreCollision(ca, cb, false);
    EXPECT_FALSE(Physics2D::GetIgnoreCollision(ca, cb));
    Run(1.0f);
    EXPECT_GT(b->position().x - a->position().x, 0.98f) << "pushed apart";
}

TEST_F(CollisionFilterTest, IgnoringPersistsWhileCollidersAreDisabled) {
    // The stage loader sets ignored pairs on planks whose colliders are still off.
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {10, 1});
    BoxCollider2D* box = nullptr;
    Rigidbody2D* rb = MakeBox("Box", {0, 2, 0}, {1, 1}, &box);
    box->SetEnabled(false);
    // The pair is stored while the box has its collider off, and enabling it afterwards must not
    // lose the entry.
    Physics2D::IgnoreCollision(box, ground);
    box->SetEnabled(true);
    Run(1.5f);
    EXPECT_LT(rb->position().y, -2.0f);
}

TEST_F(CollisionFilterTest, LayerMatrixKeepsLayersApart) {
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {10, 1});
    ground->SetLayer(9);
    BoxCollider2D *c11 = nullptr, *c0 = nullptr;
    Rigidbody2D* onLayer11 = MakeBox("Layer11", {-2, 2, 0}, {1, 1}, &c11);
    Rigidbody2D* onLayer0 = MakeBox("Layer0", {2, 2, 0}, {1, 1}, &c0);
    c11->SetLayer(11);
    // The rule is set as (9, 11) and read back as (11, 9), so the matrix has to be symmetric. It
    // comes after the colliders exist and must still apply to them.
    Physics2D::IgnoreLayerCollision(9, 11);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(11, 9));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 9));
    Run(2.0f);
    EXPECT_LT(onLayer11->position().y, -5.0f);
    EXPECT_NEAR(onLayer0->position().y, 1.0f, 0.02f);
}

TEST_F(CollisionFilterTest, DifferentGroupsPassThroughAndGroupZeroCollidesWithAll) {
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {12, 1});
    ground->SetCollisionGroup(1);
    BoxCollider2D *same = nullptr, *other = nullptr, *none = nullptr, *later = nullptr;
    Rigidbody2D* inSame = MakeBox("Same", {-4, 2, 0}, {1, 1}, &same);
    Rigidbody2D* inOther = MakeBox("Other", {-1.5f, 2, 0}, {1, 1}, &other);
    // This box is given no group, so it stands for group zero and must land on ground of group 1.
    // The boxes are at least 2.5 apart and 1 wide, so they do not touch one another.
    Rigidbody2D* inNone = MakeBox("None", {1.5f, 2, 0}, {1, 1}, &none);
    Rigidbody2D* moved = MakeBox("Later", {4, 2, 0}, {1, 1}, &later);
    same->SetCollisionGroup(1);
    other->SetCollisionGroup(2);
    later->SetCollisionGroup(1);
    Run(1.0f);
    EXPECT_NEAR(inSame->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(inNone->position().y, 1.0f, 0.02f);
    EXPECT_LT(inOther->position().y, -2.0f);
    ASSERT_NEAR(moved->position().y, 1.0f, 0.02f);
    later->SetCollisionGroup(3);  // a resting contact ends with the change
    Run(1.0f);
    EXPECT_LT(moved->position().y, -2.0f);
    // Groups filter without adding entries to the list of ignored pairs.
    EXPECT_EQ(World().ignoredPairCount(), 0u);
}

TEST_F(CollisionFilterTest, DestroyingAColliderDropsItsIgnoredPairs) {
    BoxCollider2D* ground = MakeGround("Ground", {0, 0, 0}, {10, 1});
    std::vector<BoxCollider2D*> boxes;
    for (int i = 0; i < 3; ++i) {
        BoxCollider2D* c = nullptr;
        MakeBox("Box", {static_cast<float>(i) * 2, 3, 0}, {1, 1}, &c);
        boxes.push_back(c);
        Physics2D::IgnoreCollision(c, ground);
    }
    Physics2D::IgnoreCollision(boxes[0], boxes[1]);
    // Three pairs with the ground plus one between two boxes. Destroying box 0 drops its ground
    // pair and the box pair, leaving 2, and destroying the ground drops those.
    EXPECT_EQ(World().ignoredPairCount(), 4u);
    GameObject::DestroyImmediate(boxes[0]->gameObject());
    EXPECT_EQ(World().ignoredPairCount(), 2u);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(boxes[1], ground));
    GameObject::DestroyImmediate(ground->gameObject());
    EXPECT_EQ(World().ignoredPairCount(), 0u);
    Physics2D::IgnoreCollision(boxes[1], boxes[2], false);  // nothing to drop: fine
    Run(0.2f);
}

}  // namespace
}  // namespace pinfall::test
