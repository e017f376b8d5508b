/*
 * Plays particle effects by name through a controller and checks where the particles go, how they
 * are drawn and when they end. A test calls Init for the ready-made effects or registers one of
 * its own, with settings that single out one influence. PlayParticle hands back the effect, the
 * test places it, and engine.Frame moves it on by a fixed step. Results are read from the
 * particles or from a render list rebuilt for the purpose.
 */
#include "framework/services/Particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Time.h"

using namespace pinfall;

namespace {

struct ParticlesTest : ::testing::Test {
    Engine engine;
    ParticlesController* particles = nullptr;

    void SetUp() override {
        GameObject::Create("Main Camera")->AddComponent<Camera>();
        particles = GameObject::Create("Game")->AddComponent<ParticlesController>();
    }
    // Counts over the whole list, which equals the number of drawn particles as long as the scene
    // holds no other mesh. The list is rebuilt first, so the count shows the present state.
    int DrawnMeshes() {
        engine.BuildRenderList();
        int n = 0;
        for (const RenderItem* item : engine.renderList().ordered())
            n += item->kind == RenderItem::Kind::Mesh && item->mesh;
        return n;
    }
    // Mean world position of the particles still flying.
    Vec2 Centre(ParticleSystem* ps) {
        // Particle positions are relative to the effect, so they go through its transform before
        // they are averaged. With none alive the result is the origin, which a caller can't tell
        // from a real centre there.
        Vec2 sum;
        int n = 0;
        for (int i = 0; i < ps->settings().count; ++i) {
            if (!ps->ParticleAlive(i)) continue;
            sum += ps->transform()->TransformPoint(Vec3(ps->ParticlePosition(i))).xy();
            ++n;
        }
        return n ? sum / static_cast<float>(n) : Vec2{};
    }
};

TEST_F(ParticlesTest, AConfettiBurstIsDrawnInTheGivenColourAndGoesBackToItsPool) {
    particles->Init();
    ParticleSystem* ps = particles->PlayParticle("Confetti");
    ASSERT_NE(ps, nullptr);
    // Placed and coloured by the caller in the same frame, as a caught plank does.
    ps->transform()->SetPosition({2, -3, -0.02f});
    const Color plank = Color::FromHex("#43AA8B");
    ps->SetStartColor(plank);
    engine.Frame(0.016f);
    const int count = ps->settings().count;
    EXPECT_EQ(ps->aliveCount(), count);
    EXPECT_EQ(DrawnMeshes(), count);
    for (int i = 0; i < count; ++i) {
        Color c = ps->ParticleColor(i);
        // Dividing by the plank's own channels cancels the brightness: a particle at 0.9 of the
        // plank's colour gives 0.9 for red, green and blue alike. This needs a colour with no zero
        // channel.
        EXPECT_NEAR(c.g / plank.g, c.r / plank.r, 0.01f) << "the plank's hue, lighter or darker";
        EXPECT_NEAR(c.b / plank.b, c.r / plank.r, 0.01f);
        EXPECT_LT(Vec2::Distance(ps->ParticlePosition(i), {}), ps->settings().emitRadius + 0.5f);
    }

    // Spent particles stop showing one by one while the rest fly on.
    bool sawSome = false;
    // The cap of 200 frames is 3.2 s; an effect that never ends leaves the loop and fails the
    // checks below instead of hanging.
    for (int i = 0; i < 200 && ps->isPlaying(); ++i) {
        engine.Frame(0.016f);
        EXPECT_EQ(DrawnMeshes(), ps->aliveCount());
        sawSome = sawSome || (ps->aliveCount() > 0 && ps->aliveCount() < count);
    }
    EXPECT_TRUE(sawSome);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->gameObject()->activeSelf());
    EXPECT_EQ(DrawnMeshes(), 0);

    ParticleSystem* again = particles->PlayParticle("Confetti");
    EXPECT_EQ(again, ps) << "the finished effect is reused";
    engine.Frame(0.016f);
    EXPECT_NE(again->ParticleColor(0), Color::FromHex("#000000"));
    EXPECT_EQ(particles->PoolOf("Confetti")->size(), 1u);
}

TEST_F(ParticlesTest, ABurstFliesAlongTheEffectsUpAxis) {
    struct Case {
        float rotationZ;
        Vec2 direction;
    };
    ParticleSettings jet;
    jet.name = "Jet";
    jet.count = 12;
    jet.spreadDegrees = 5;
    jet.gravity = {0, 0};
    jet.lifetimeMin = jet.lifetimeMax = 1;
    particles->RegisterParticle(jet);
    for (Case c : {Case{0, {0, 1}}, Case{90, {-1, 0}}, Case{180, {0, -1}}}) {
        SCOPED_TRACE(c.rotationZ);
        ParticleSystem* ps = particles->PlayParticle("Jet");
        ps->transform()->SetPosition({1, 1, 0});
        ps->transform()->SetRotationZ(c.rotationZ);
        // This is 0.2 s of a 1 s life, so the whole burst is still in the air when its centre is
        // taken.
        for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
        Vec2 moved = Centre(ps) - Vec2{1, 1};
        EXPECT_GT(moved.Length(), 0.5f);
        // A dot product above 0.98 allows about 11 degrees off the axis, which leaves room for the
        // 5 degree spread.
        EXPECT_GT(Vec2::Dot(moved.Normalized(), c.direction), 0.98f);
        ps->Stop();
        ps->gameObject()->SetActive(false);
    }
}

TEST_F(ParticlesTest, GravityPullsDownTheScreenHoweverTheEffectIsTurned) {
    ParticleSettings dust;
    dust.name = "Dust";
    dust.count = 8;
    dust.speedMin = dust.speedMax = 0;
    dust.gravity = {0, -10};
    dust.drag = 0;
    dust.lifetimeMin = dust.lifetimeMax = 2;
    particles->RegisterParticle(dust);
    for (float turn : {0.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        ParticleSystem* ps = particles->PlayParticle("Dust");
        ps->transform()->SetRotationZ(turn);
        engine.Frame(0.02f);
        // Measured after one frame, once the particles are out. The next 25 frames last 0.5 s, in
        // which a fall from rest at 10 units per second squared covers about 1.25. If gravity
        // turned with the effect, the 90 degree case would drift sideways and the 180 degree case
        // would rise.
        Vec2 start = Centre(ps);
        for (int i = 0; i < 25; ++i) engine.Frame(0.02f);
        Vec2 moved = Centre(ps) - start;
        EXPECT_LT(moved.y, -1.0f);
        EXPECT_NEAR(moved.x, 0, 0.05f);
        ps->gameObject()->SetActive(false);
    }
}

TEST_F(ParticlesTest, UnknownEffectsAreRefusedAndDelayedOnesWaitInGameTime) {
    particles->Init();
    LogCapture log;
    EXPECT_EQ(particles->PlayParticle("Fireworks"), nullptr);
    EXPECT_TRUE(log.Contains("Fireworks", LogLevel::Warning));

    ParticleSystem* ps = ParticlesController::Play("Tutorial Complete", 0.5f);
    ASSERT_NE(ps, nullptr);
    for (int i = 0; i < 20; ++i) engine.Frame(0.02f);  // 0.4 s
    EXPECT_EQ(ps->aliveCount(), 0);
    Time::setTimeScale(0);
    // These frames would take the wait to 0.8 s, past the 0.5 s delay, if it ran on real time. The
    // 6 frames after the clock resumes bring game time to 0.52 s.
    for (int i = 0; i < 20; ++i) engine.Frame(0.02f);
    EXPECT_EQ(ps->aliveCount(), 0) << "a paused game holds the delay";
    Time::setTimeScale(1);
    for (int i = 0; i < 6; ++i) engine.Frame(0.02f);
    EXPECT_EQ(ps->aliveCount(), ps->settings().count);

    GameObject::Destroy(particles->gameObject());
    engine.Frame(0.02f);
    EXPECT_EQ(ParticlesController::Instance(), nullptr);
    EXPECT_EQ(ParticlesController::Play("Confetti"), nullptr);
}

}  // namespace

// A burst's items count in the frame's digest by what they are made from: the picture changes each
// frame the particles fly and whenever the effect or the camera moves, also with the game's clock
// held, and stands while nothing of that changes.
TEST_F(ParticlesTest, ABurstsPictureChangesWhenItFliesOrMovesAndStandsWhileTheClockIsHeld) {
    particles->Init();
    ParticleSystem* ps = particles->PlayParticle("Confetti");
    ASSERT_NE(ps, nullptr);
    engine.Frame(0.016f);
    auto digest = [&] {
        engine.BuildRenderList();
        return engine.renderList().Digest();
    };
    std::uint64_t last = digest();
    for (int i = 0; i < 5; ++i) {
        engine.Frame(0.016f);
        const std::uint64_t now = digest();
        EXPECT_NE(now, last) << "flying, frame " << i;
        last = now;
    }
    Time::setTimeScale(0);
    // One frame passes with the clock held before the reference is taken, so both digests compared
    // come from held frames. After that one thing changes at a time, with a new reference before
    // it, so a difference has a single cause.
    engine.Frame(0.016f);
    last = digest();
    engine.Frame(0.016f);
    EXPECT_EQ(digest(), last) << "held: nothing moved";
    ps->transform()->SetPosition({1, 0, 0});
    engine.Frame(0.016f);
    EXPECT_NE(digest(), last) << "the effect moved";
    last = digest();
    engine.mainCamera->transform()->SetPosition({0, 2, -10});
    engine.Frame(0.016f);
    EXPECT_NE(digest(), last) << "the camera moved";
    last = digest();
    ps->Stop();
    engine.Frame(0.016f);
    EXPECT_NE(digest(), last) << "stopped";
    Time::setTimeScale(1);
}
