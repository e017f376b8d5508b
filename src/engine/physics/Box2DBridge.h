#pragma once
// Private to src/engine/physics: the one header that includes Box2D, with the conversions between
// engine values and Box2D ones and the world's Box2D callbacks. Never include it from a public header.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/Math.h"
#include "engine/Object.h"

namespace pinfall {

class PhysicsWorld;
class Collider2D;
class HingeJoint2D;

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// Angle in (-pi, pi].
inline float WrapPi(float a) {
    constexpr float kTwoPi = 6.28318530717958647692f;
    a = std::fmod(a, kTwoPi);
    if (a > kPi) a -= kTwoPi;
    if (a <= -kPi) a += kTwoPi;
    return a;
}

// The rigid frame (translation, angle) of a transform and the remaining linear part (scale,
// mirroring) that the collider pieces take in.
struct Frame2D {
    Vec2 position;
    float angle = 0;  // radians, direction of the local x axis in the world
    Affine2 world;    // the full 2D world matrix
};
inline Frame2D FrameOf(const Transform* t) {
    Frame2D f;
    f.world = t->LocalToWorld().To2D();
    f.position = {f.world.tx, f.world.ty};
    float ax = f.world.a, ay = f.world.c;
    if (ax * ax + ay * ay < 1e-20f) {
        ax = f.world.b;  // x axis squashed away: fall back to the y axis
        ay = f.world.d;
        f.angle = std::atan2(ay, ax) - kPi * 0.5f;
    } else {
        f.angle = std::atan2(ay, ax);
    }
    return f;
}

// Inverse of a rigid transform applied to an affine: R(-angle) * (M - t).
inline Affine2 RelativeTo(const b2Transform& xf, const Affine2& m) {
    float c = xf.q.c, s = xf.q.s;
    Affine2 r;
    r.a = c * m.a + s * m.c;
    r.b = c * m.b + s * m.d;
    r.c = -s * m.a + c * m.c;
    r.d = -s * m.b + c * m.d;
    float dx = m.tx - xf.p.x, dy = m.ty - xf.p.y;
    r.tx = c * dx + s * dy;
    r.ty = -s * dx + c * dy;
    return r;
}

inline bool NearlyEqual(const Affine2& x, const Affine2& y, float eps = 1e-5f) {
    return std::fabs(x.a - y.a) <= eps && std::fabs(x.b - y.b) <= eps && std::fabs(x.c - y.c) <= eps &&
           std::fabs(x.d - y.d) <= eps && std::fabs(x.tx - y.tx) <= eps && std::fabs(x.ty - y.ty) <= eps;
}

// True when the object and all its parents are active and none is being destroyed.
inline bool IsAliveAndActive(const GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (const GameObject* p = o; p; p = p->parent())
        if (p->destroyed()) return false;
    return true;
}

// Box2D's callbacks into the world: the contact filter (layers and ignored pairs), the contact
// listener (trigger counting) and the destruction listener (joints removed with their bodies).
class PhysicsCallbacks final : public b2ContactFilter,
                               public b2ContactListener,
                               public b2DestructionListener {
public:
    explicit PhysicsCallbacks(PhysicsWorld* w) : world(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
    PhysicsWorld* world;
};

inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

}  // namespace pinfall
