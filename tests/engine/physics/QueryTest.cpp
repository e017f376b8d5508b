/*
 * Checks what point, circle and tap-ray queries find, and how colliders keep up with changes to
 * their shape, transform or scene. Most tests place objects by hand and query at once without
 * running a frame, so the geometry has to follow transform changes without a simulation step.
 * Tables drive the overlap and mirroring cases, with probe points chosen close to edges or on the
 * far side of a mirror. The last test loads real scenes and follows a collider that outlives its
 * physics world.
 */
#include "PhysicsTestSupport.h"

#include <algorithm>

#include "engine/Scene.h"

namespace pinfall::test {
namespace {

using QueryTest = PhysicsTest;

// Sorting makes the comparison independent of the order of the hits, which has its own test.
std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    std::sort(out.begin(), out.end());
    return out;
}

// One query and the names it should find. The radius matters only when circle is set, and what is
// printed if the case fails.
struct OverlapCase {
    const char* what;
    bool circle;  // OverlapCircle, else OverlapPoint
    Vec2 point;
    float radius;
    std::uint32_t mask;
    std::vector<std::string> expected;
};

class OverlapTableTest : public PhysicsTest {
protected:
    void Build() {
        // Circle r 1 at the origin on layer 9 (a plank hole), box 2 × 2 at (3, 0) on layer 11 (a plank),
        // a triangle at (-3, 0) on layer 0, a trigger on the ignore-raycast layer at (0, 3), a disabled
        // collider at (0, -3) and a circle of radius 0.5 scaled by 2 at (0, 6).
        auto* c = Make("Circle", {0, 0, 0})->AddComponent<CircleCollider2D>(1.0f);
        c->SetLayer(9);
        auto* b = Make("Box", {3, 0, -0.02f})->AddComponent<BoxCollider2D>(Vec2{2, 2});
        b->SetLayer(11);
        // In world space the corners are (-3, 0), (-2, 0) and (-3, 1). The probe (-2.4, 0.7) is
        // (0.6, 0.7) locally, and as 0.6 + 0.7 exceeds 1 it lies beyond the slope though still
        // within the bounding box.
        Make("Triangle", {-3, 0, 0})->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {1, 0}, {0, 1}});
        auto* t = Make("Hidden", {0, 3, 0})->AddComponent<CircleCollider2D>(0.5f);
        t->SetTrigger(true);
        t->SetLayer(kIgnoreRaycastLayer);
        Make("Off", {0, -3, 0})->AddComponent<BoxCollider2D>()->SetEnabled(false);
        GameObject* scaled = Make("Scaled", {0, 6, 0});
        scaled->transform()->SetLocalScale({2, 2, 1});
        // Radius 0.5 at scale 2 reaches 1, so the probe 0.9 from the centre hits only if the scale
        // is applied.
        scaled->AddComponent<CircleCollider2D>(0.5f);
    }
};

TEST_F(OverlapTableTest, QueriesRespectMasksAndRadii) {
    Build();
    // 512 + 2048, that is, bit 9 and bit 11.
    const std::uint32_t planks = 2560;  // layers 9 and 11, as the obstruction checker asks
    // The circle ends at x 1 and the box starts at x 2, so a query centred on 1.5 needs a radius
    // of 0.5 to reach either: 0.45 finds nothing and 0.6 finds both. The trigger's lower edge is
    // at y 2.5, so from (0, 2) a radius of 0.6 reaches it but not the circle, whose top is at y 1.
    const OverlapCase cases[] = {
        {"centre of the circle", false, {0, 0}, 0, kAllLayers, {"Circle"}},
        {"inside the circle edge", false, {0.95f, 0}, 0, planks, {"Circle"}},
        {"outside the circle edge", false, {1.05f, 0}, 0, kAllLayers, {}},
        {"circle masked out", false, {0, 0}, 0, LayerBit(11), {}},
        {"box corner", false, {3.95f, 0.95f}, 0, planks, {"Box"}},
        {"past the box", false, {4.05f, 0}, 0, kAllLayers, {}},
        {"triangle inside", false, {-2.8f, 0.2f}, 0, kDefaultRaycastLayers, {"Triangle"}},
        {"triangle beyond its slope", false, {-2.4f, 0.7f}, 0, kAllLayers, {}},
        {"default mask skips ignore-raycast", false, {0, 3}, 0, kDefaultRaycastLayers, {}},
        {"all layers find the trigger", false, {0, 3}, 0, kAllLayers, {"Hidden"}},
        {"disabled collider", false, {0, -3}, 0, kAllLayers, {}},
        {"scaled circle grew", false, {0.9f, 6}, 0, kAllLayers, {"Scaled"}},
        {"gap too small a circle", true, {1.5f, 0}, 0.45f, kAllLayers, {}},
        {"circle reaching both", true, {1.5f, 0}, 0.6f, kAllLayers, {"Box", "Circle"}},
        {"both on the plank layers", true, {1.5f, 0}, 0.6f, planks, {"Box", "Circle"}},
        {"only layer 9", true, {1.5f, 0}, 0.6f, LayerBit(9), {"Circle"}},
        {"circle inside the box", true, {3, 0}, 0.1f, kAllLayers, {"Box"}},
        {"zero radius at the centre", true, {0, 0}, 0, kAllLayers, {"Circle"}},
        {"circle reaching the trigger, default mask", true, {0, 2}, 0.6f, kDefaultRaycastLayers, {}},
        {"circle reaching the trigger, all layers", true, {0, 2}, 0.6f, kAllLayers, {"Hidden"}},
    };
    for (const auto& c : cases) {
        auto found = c.circle ? Physics2D::OverlapCircle(c.point, c.radius, c.mask)
                              : Physics2D::OverlapPoint(c.point, c.mask);
        // The table is const, so a copy is sorted to match the sorted names.
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(found), expected) << c.what;
    }
}

TEST_F(QueryTest, ResultsComeOncePerColliderInCreationOrder) {
    auto* poly = Make("Poly", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    // A concave outline is held as several convex pieces, and one query circle can touch more than
    // one of them. The collider must still be listed once, ahead of the box created after it.
    poly->SetPath(0, {{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}});
    auto* under = Make("Under", {0, 0, 0})->AddComponent<BoxCollider2D>(Vec2{5, 5});
    auto found = Physics2D::OverlapCircle({0, -1.5f}, 1.0f, kAllLayers);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], poly);
    EXPECT_EQ(found[1], under);
}

TEST_F(QueryTest, ConcavePolygonHasNoShapeInItsNotch) {
    auto* poly = Make("U", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_GE(poly->pieceCount(), 3);
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({2.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
    // The notch lies between the arms, above y 1. A shape built from the convex hull would wrongly
    // cover this point, while the three probes before it sit in the left arm, the right arm and
    // the base.
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
}

TEST_F(QueryTest, ManyPointConvexPathIsSplitWithinTheVertexLimit) {
    std::vector<Vec2> path;
    // The points run round an ellipse with half axes 1.45 and 0.45, and the first is not repeated
    // at the end. The outline is convex already, so only the number of vertices forces a split.
    for (int i = 0; i < 26; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 26;
        path.push_back({1.45f * std::cos(a), 0.45f * std::sin(a)});
    }
    auto* poly = Make("Plank", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, path);
    EXPECT_GE(poly->pieceCount(), 4);
    // Box2D polygons take at most 8 vertices by default, so a larger piece could not become a
    // shape.
    for (auto& piece : poly->convexPieces()) EXPECT_LE(piece.size(), 8u);
    EXPECT_TRUE(poly->OverlapPoint({1.4f, 0}));
    EXPECT_TRUE(poly->OverlapPoint({0, 0.42f}));
    // This is inside the ellipse's bounding box but outside its curve: (1.4 / 1.45)² + (0.3 /
    // 0.45)² is about 1.38, above 1.
    EXPECT_FALSE(poly->OverlapPoint({1.4f, 0.3f}));
}

struct MirrorCase {
    const char* name;
    Vec3 euler;
    Vec3 scale;
    Vec2 inside, outside;  // world points, for the triangle (0,0) (2,0) (0,1) at the origin
};

class MirrorTest : public PhysicsTest, public ::testing::WithParamInterface<MirrorCase> {};

// Mirroring reverses the winding of the outline, so the pieces must be put right before they can
// serve as shapes. Each case probes a point inside the mirrored triangle and one outside it, first
// without a body and then with one.
TEST_P(MirrorTest, MirroredPolygonIsMirrored) {
    const MirrorCase& c = GetParam();
    GameObject* o = Make("Tri", {0, 0, 0});
    o->transform()->SetEulerAngles(c.euler);
    o->transform()->SetLocalScale(c.scale);
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, {{0, 0}, {2, 0}, {0, 1}});
    EXPECT_TRUE(poly->OverlapPoint(c.inside));
    EXPECT_FALSE(poly->OverlapPoint(c.outside));
    // The same on a body, which then falls as the mirror image.
    auto* rb = o->AddComponent<Rigidbody2D>();
    // The body is added after the collider, which must attach itself to it and keep the mirrored
    // geometry.
    EXPECT_EQ(poly->attachedRigidbody(), rb);
    EXPECT_TRUE(poly->OverlapPoint(c.inside));
    EXPECT_FALSE(poly->OverlapPoint(c.outside));
}

// The inside points are images of local (1.5, 0.1). In AboutYTurned the z turn comes first and
// gives (-0.1, 1.5), then the half turn about y gives (0.1, 1.5). BothAxes flips x and y together,
// which amounts to a half turn in the plane and keeps the winding.
INSTANTIATE_TEST_SUITE_P(
    Mirrors, MirrorTest,
    ::testing::Values(MirrorCase{"Plain", {0, 0, 0}, {1, 1, 1}, {1.5f, 0.1f}, {-1.5f, 0.1f}},
                      MirrorCase{"AboutY", {0, 180, 0}, {1, 1, 1}, {-1.5f, 0.1f}, {1.5f, 0.1f}},
                      MirrorCase{"AboutX", {180, 0, 0}, {1, 1, 1}, {1.5f, -0.1f}, {1.5f, 0.1f}},
                      MirrorCase{"AboutYTurned", {0, 180, 90}, {1, 1, 1}, {0.1f, 1.5f}, {-0.1f, 1.5f}},
                      MirrorCase{"NegativeScale", {0, 0, 0}, {-1, 1, 1}, {-1.5f, 0.1f}, {1.5f, 0.1f}},
                      MirrorCase{"BothAxes", {180, 180, 0}, {1, 1, 1}, {-1.5f, -0.1f}, {1.5f, 0.1f}}),
    [](const auto& info) { return info.param.name; });

TEST_F(QueryTest, GeometryIsRebuiltWhenAPooledObjectIsRescaled) {
    GameObject* o = Make("Pooled", {0, 0, 0});
    auto* c = o->AddComponent<CircleCollider2D>(0.5f);
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    EXPECT_FALSE(c->OverlapPoint({0.8f, 0}));
    o->SetActive(false);  // back to its pool
    // The scale changes while the object is inactive, so activation must not bring back the old
    // shape. The radius grows from 0.5 to 1 and now takes in the probe at 0.8.
    o->transform()->SetLocalScale({2, 2, 1});
    o->SetActive(true);  // taken again for a bigger plank
    EXPECT_TRUE(c->OverlapPoint({0.8f, 0}));
    o->transform()->SetLocalScale({0, 0, 1});  // squashed to nothing in a tween: no pieces, no fault
    EXPECT_EQ(c->pieceCount(), 0);
    EXPECT_FALSE(c->OverlapPoint({0, 0}));
    o->transform()->SetLocalScale({1, 1, 1});
    EXPECT_EQ(c->pieceCount(), 1);
    c->SetRadius(1.0f);
    // Radius 1 around (1, 0) spans x 0 to 2, so 1.9 is inside and -0.5 is outside. Both setters
    // must rebuild the shape without help.
    c->SetOffset({1, 0});
    EXPECT_TRUE(c->OverlapPoint({1.9f, 0}));
    EXPECT_FALSE(c->OverlapPoint({-0.5f, 0}));
}

TEST_F(QueryTest, StaticColliderFollowsItsMovingParent) {
    GameObject* board = Make("Board", {0, 0, 1});
    GameObject* hole = Make("Hole", {1, 0, -0.1f}, board);
    auto* c = hole->AddComponent<CircleCollider2D>(0.3f);
    EXPECT_TRUE(c->OverlapPoint({1, 0}));
    // Only the parent moves, and the hole keeps its local offset of (1, 0). The very next query
    // must find the circle at (1, 2) and no longer at its old place.
    board->transform()->SetPosition({0, 2, 1});
    EXPECT_TRUE(c->OverlapPoint({1, 2}));
    EXPECT_FALSE(c->OverlapPoint({1, 0}));
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
}

TEST_F(QueryTest, TapTargetsAreFoundNearestFirstAlongTheCameraRay) {
    // A screw (z 0) above two planks (z -0.01, -0.02 in front of it) and the board behind.
    auto* screw = Make("Screw", {0, 0, 0})->AddComponent<TapTarget>(0.4f);
    auto* front = Make("Front", {0.1f, 0, -0.02f})->AddComponent<TapTarget>(0.4f);
    auto* back = Make("Back", {0, 0.1f, 1})->AddComponent<TapTarget>(0.4f);
    Make("Away", {3, 0, 0})->AddComponent<TapTarget>(0.4f);
    auto* other = Make("OtherLayer", {0, 0, 0.5f})->AddComponent<TapTarget>(0.4f);
    other->layer = 5;
    Vec3 origin{0.05f, 0.05f, -10};
    // The ray passes within 0.4 of four targets, and the mask removes the one on layer 5. From z
    // -10 the distances are 9.98 for the front, 10 for the screw and 11 for the back.
    auto hits = Physics2D::RaycastTapTargets(origin, {0, 0, 1}, 100, ~LayerBit(5));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].target, front);
    EXPECT_EQ(hits[1].target, screw);
    EXPECT_EQ(hits[2].target, back);
    EXPECT_NEAR(hits[1].distance, 10.0f, 1e-5f);
    EXPECT_NEAR(hits[1].point.z, 0.0f, 1e-6f);
    TapHit nearest;
    // The limit of 9.99 falls between the front at 9.98 and the screw at 10, so only the front is
    // within reach.
    ASSERT_TRUE(Physics2D::RaycastTapTarget(origin, {0, 0, 1}, nearest, 9.99f, kAllLayers));
    EXPECT_EQ(nearest.target, front);
    // Short rays, rays that miss, disabled targets and scaled ones.
    EXPECT_EQ(Physics2D::RaycastTapTargets(origin, {0, 0, 1}, 9.0f).size(), 0u);
    EXPECT_EQ(Physics2D::RaycastTapTargets({1.5f, 0, -10}).size(), 0u);
    front->SetEnabled(false);
    EXPECT_EQ(Physics2D::RaycastTapTargets(origin, {0, 0, 1}, 100, ~LayerBit(5)).size(), 2u);
    // Scaling by 4 widens the screw's radius from 0.4 to 1.6, enough for a ray at x 1.5 that found
    // nothing before.
    screw->transform()->SetLocalScale({4, 4, 1});
    EXPECT_EQ(Physics2D::RaycastTapTargets({1.5f, 0, -10}).front().target, screw);
    EXPECT_EQ(Physics2D::RaycastTapTargets({0, 0, 5}).size(), 0u) << "behind the ray origin";
}

TEST_F(QueryTest, TapTargetsAtOneDepthComeInTheOrderTheyWereEnabled) {
    TapTarget* t[4];
    for (int i = 0; i < 4; ++i) t[i] = Make("Stacked", {0, 0, 0})->AddComponent<TapTarget>(0.4f);
    // Off and on again: the second goes last, whatever place it had in the world's list.
    t[1]->SetEnabled(false);
    t[1]->SetEnabled(true);
    // Deactivating the object takes its target out of the results as disabling the target would,
    // leaving 2, 3 and then the re-enabled 1.
    t[0]->gameObject()->SetActive(false);
    auto hits = Physics2D::RaycastTapTargets({0, 0, -10});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].target, t[2]);
    EXPECT_EQ(hits[1].target, t[3]);
    EXPECT_EQ(hits[2].target, t[1]);
}

TEST_F(QueryTest, WorldBelongsToItsSceneAndGoesWithIt) {
    Collider2D* survivor = nullptr;
    // The builder runs on each load of the scene, so the second load points survivor at a new
    // collider.
    engine.scenes.Register("Game", [&](Scene& scene) {
        PhysicsWorld::Create(scene);
        GameObject* keep = GameObject::Create("Keep");
        survivor = keep->AddComponent<CircleCollider2D>();
        keep->AddComponent<Rigidbody2D>();
        keep->AddComponent<TapTarget>();
        // Keeps this object, with its collider, body and tap target, when the scene is replaced;
        // the rest goes with the scene.
        keep->DontDestroyOnLoad();
        auto* box = GameObject::Create("Box")->AddComponent<BoxCollider2D>();
        auto* ball = GameObject::Create("Ball")->AddComponent<CircleCollider2D>();
        Physics2D::IgnoreCollision(box, ball);
        auto* rb = GameObject::Create("Plank")->AddComponent<Rigidbody2D>();
        GameObject::Create("Pin")->AddComponent<HingeJoint2D>()->SetConnectedBody(rb);
    });
    engine.scenes.Register("Other", [](Scene&) {});
    engine.LoadSceneNow("Game");
    // Current can return null, which is how the test later sees that the world is gone.
    PhysicsWorld* w = PhysicsWorld::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->scene(), engine.scenes.active());
    EXPECT_EQ(w->ignoredPairCount(), 1u);
    EXPECT_EQ(w->jointCount(), 1);
    Run(0.1f);
    engine.LoadSceneNow("Other");
    EXPECT_EQ(PhysicsWorld::Current(), nullptr) << "torn down with the scene";
    Run(0.1f);
    // The surviving collider went inert; it comes back in the next world when re-enabled.
    Vec2 at = survivor->transform()->position().xy();
    // The position is read back and not assumed, since the object has a body and may have moved
    // during the run. With its world gone the collider finds nothing even at its own centre.
    EXPECT_FALSE(survivor->OverlapPoint(at));
    survivor->SetEnabled(false);
    survivor->SetEnabled(true);
    EXPECT_TRUE(survivor->OverlapPoint(at));
    // A second load has to build a fresh world, and stepping it shows that nothing left from the
    // first one gets in the way.
    engine.LoadSceneNow("Game");
    Run(0.1f);
}

}  // namespace
}  // namespace pinfall::test
