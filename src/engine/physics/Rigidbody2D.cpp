#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace pinfall {

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// -1 when turning the object's own rotation about z turns it clockwise in the world (it sits in a
// mirror: a 180° rotation about x or y of itself or a parent, or a parent's negative scale).
float MirrorSign(const Transform* t, const Affine2& world) {
    Vec3 s = t->localScale();
    bool worldMirrored = world.Determinant() < 0;
    bool ownScaleMirrored = s.x * s.y < 0;
    return worldMirrored != ownScaleMirrored ? -1.0f : 1.0f;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    dead_ = true;
    DestroyBody();
}

Rigidbody2D* Rigidbody2D::LiveOn(const GameObject* o) {
    // The kept answer of GetComponent first; only an object whose first body is going away needs
    // the look through all its components.
    Rigidbody2D* first = o->GetComponent<Rigidbody2D>();
    if (!first || !first->dead_) return first;
    for (auto& comp : o->components()) {
        auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
        if (rb && !rb->dead_) return rb;
    }
    return nullptr;
}

void Rigidbody2D::Awake() {}

void Rigidbody2D::OnEnable() {
    active_ = true;
    EnsureBody();
    UpdateEnabled();
}

void Rigidbody2D::OnDisable() {
    active_ = false;
    UpdateEnabled();
}

void Rigidbody2D::OnDestroy() {
    dead_ = true;
    active_ = false;
    DestroyBody();
}

int Rigidbody2D::ComputeDepth() const {
    int d = 0;
    for (const GameObject* p = gameObject() ? gameObject()->parent() : nullptr; p; p = p->parent()) ++d;
    return d;
}

b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    if (dead_ || !gameObject()) return nullptr;
    PhysicsWorld& w = PhysicsWorld::Ensure();
    if (w.tearingDown_ || w.locked_) return nullptr;
    Frame2D f = FrameOf(transform());
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position = pinfall::ToB2(f.position);
    def.angle = f.angle;
    def.linearVelocity = pinfall::ToB2(velocity_);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = false;  // UpdateEnabled decides
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w.world_->CreateBody(&def);
    world_ = &w;
    mirrorSign_ = MirrorSign(transform(), f.world);
    depth_ = ComputeDepth();
    w.RegisterBody(this);
    WatchTransform(true);
    ApplyMass();
    // Colliders below may belong to this body now; they re-attach at the next sync.
    std::vector<Collider2D*> colliders;
    gameObject()->GetComponentsInChildren(colliders, true);
    for (Collider2D* c : colliders)
        if (c->activeSlot_ >= 0) {
            c->attachDirty_ = true;
            w.QueueSync(c);
        }
    UpdateEnabled();
    if (pendingForce_.x != 0 || pendingForce_.y != 0 || pendingTorque_ != 0) w.QueueForces(this);
    w.CreateJointsWaitingFor(this);
    return body_;
}

void Rigidbody2D::DestroyBody() {
    if (!body_ || !world_) {
        // Never had a body (an object never activated), yet a joint may name it.
        if (dead_)
            if (PhysicsWorld* w = PhysicsWorld::Current()) w->ForgetBody(this);
        body_ = nullptr;
        world_ = nullptr;
        return;
    }
    PhysicsWorld* w = world_;
    if (body_->IsEnabled())
        for (Collider2D* c : attached_) w->ReportExitsNow(c);
    // Colliders lose their pieces and look for another body (or the static world) at the next sync.
    std::vector<Collider2D*> attached;
    attached.swap(attached_);
    for (Collider2D* c : attached) {
        c->body_ = nullptr;  // before DestroyPieces, so it does not come back to this body's mass
        if (!w->locked_)
            for (b2Fixture* f : c->fixtures_) body_->DestroyFixture(f);
        c->fixtures_.clear();
        c->attachDirty_ = true;
        w->QueueSync(c);
    }
    w->UnregisterBody(this);
    WatchTransform(false);
    if (!w->locked_) w->world_->DestroyBody(body_);  // its joints go too (the listener clears them)
    body_ = nullptr;
    world_ = nullptr;
    w->DeliverEvents();
}

void Rigidbody2D::Detach() {
    body_ = nullptr;
    world_ = nullptr;
    attached_.clear();
    forcesQueued_ = false;
    moveSlot_ = -1;
    bodySlot_ = -1;
    WatchTransform(false);
}

void Rigidbody2D::OnTransformChanged() {
    // The simulation writing an awake body back is not a move to push into it again.
    if (!world_ || (world_->writingBack_ && body_ && body_->IsEnabled())) return;
    world_->NoteMoved(this);
}

bool Rigidbody2D::isSimulating() const {
    return body_ && body_->IsEnabled();
}

void Rigidbody2D::UpdateEnabled() {
    if (!body_ || !world_ || world_->locked_) return;
    bool want = simulated_ && active_;
    if (body_->IsEnabled() == want) return;
    if (want) {
        SyncFromTransform();  // it may have been carried along by its parents meanwhile
        body_->SetEnabled(true);
    } else {
        for (Collider2D* c : attached_) world_->ReportExitsNow(c);
        body_->SetEnabled(false);
        world_->DeliverEvents();
    }
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (useAutoMass_) {
        body_->ResetMassData();
        return;
    }
    // Keep the shape of the inertia the colliders give, scaled to the set mass.
    b2MassData md;
    body_->GetMassData(&md);
    float m = std::max(mass_, 1e-4f);
    float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        float centralI = md.I - md.mass * c2;
        md.I = centralI * (m / md.mass) + m * c2;
    }
    md.mass = m;
    body_->SetMassData(&md);
}

void Rigidbody2D::SyncFromTransform() {
    if (!body_) return;
    Transform* t = transform();
    Frame2D f = FrameOf(t);
    float prev = body_->GetAngle();
    float angle = prev + WrapPi(f.angle - prev);  // keep the body's angle continuous
    body_->SetTransform(pinfall::ToB2(f.position), angle);
    if (body_->GetType() == b2_dynamicBody && body_->IsEnabled()) body_->SetAwake(true);
    mirrorSign_ = MirrorSign(t, f.world);
    int d = ComputeDepth();
    if (d != depth_) {
        depth_ = d;
        world_->bodiesSorted_ = false;
    }
}

void Rigidbody2D::WriteToTransform() {
    Transform* t = transform();
    const float angle = body_->GetAngle();
    const b2Vec2 p = body_->GetPosition();
    // An awake body at rest, under a transform that did not move since it was last found there:
    // the answer below would be the same.
    if (atRest_.valid && atRest_.worldVersion == t->worldVersion() && atRest_.angle == angle &&
        atRest_.x == p.x && atRest_.y == p.y)
        return;
    const Affine3& m = t->LocalToWorld();
    Affine2 w2 = m.To2D();
    float current = std::atan2(w2.c, w2.a);
    float delta = WrapPi(angle - current);
    bool turned = std::fabs(delta) > 1e-7f;
    bool moved = p.x != w2.tx || p.y != w2.ty;
    if (!turned && !moved) {
        atRest_ = {t->worldVersion(), angle, p.x, p.y, true};
        return;
    }
    atRest_.valid = false;
    Vec3 e = t->localEulerAngles();
    if (turned) e.z += mirrorSign_ * delta * kRad2Deg;
    // Its own rotation does not move its origin, so the position is the body's or stays as it was.
    if (!moved) {
        t->SetLocalEulerAngles(e);
        return;
    }
    const Vec3 world{p.x, p.y, m.m[2][3]};
    Transform* parent = t->parent();
    t->SetLocalEulerAnglesAndPosition(e, parent ? ParentWorldToLocal(*parent).Apply(world) : world);
}

const Affine3& Rigidbody2D::ParentWorldToLocal(const Transform& parent) {
    // Kept while the object has the same parent and nothing moved the parent: mostly a plank's
    // board, which stays put while the plank swings and falls.
    ParentInverse& k = parentInverse_;
    const std::uint64_t own = gameObject()->ownChanges();
    if (k.parent != &parent || k.worldVersion != parent.worldVersion() || k.ownChanges != own) {
        k.inverse = parent.WorldToLocal();
        k.parent = &parent;
        k.worldVersion = parent.worldVersion();
        k.ownChanges = own;
    }
    return k.inverse;
}

void Rigidbody2D::ApplyPendingForces() {
    forcesQueued_ = false;
    if (body_ && body_->IsEnabled() && body_->GetType() == b2_dynamicBody) {
        if (pendingForce_.x != 0 || pendingForce_.y != 0)
            body_->ApplyForceToCenter(pinfall::ToB2(pendingForce_), true);
        if (pendingTorque_ != 0) body_->ApplyTorque(pendingTorque_, true);
    }
    pendingForce_ = {};
    pendingTorque_ = 0;
}

// ---------------------------------------------------------------- properties

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    if (body_ && world_ && !world_->locked_) {
        body_->SetType(ToB2(type));
        ApplyMass();
        world_->FindNewContactsNow();
    }
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    UpdateEnabled();
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(pinfall::ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

float Rigidbody2D::mass() const {
    if (world_) world_->SyncTransforms();  // pieces built since the last step count
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = std::max(mass, 1e-4f);
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    useAutoMass_ = autoMass;
    if (body_) {
        body_->ResetMassData();
        ApplyMass();
    }
}

float Rigidbody2D::inertia() const {
    if (world_) world_->SyncTransforms();
    return body_ ? body_->GetInertia() -
                       body_->GetMass() * b2Dot(body_->GetLocalCenter(), body_->GetLocalCenter())
                 : 0.0f;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (world_) world_->SyncTransforms();
    return body_ ? FromB2(body_->GetWorldCenter()) : transform()->position().xy();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float d) {
    drag_ = std::max(0.0f, d);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) {
        body_->SetFixedRotation(freeze);
        ApplyMass();
    }
}

Vec2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform()->position().xy();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform()->rotationZ();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) {
        if (body_) {
            body_->ApplyLinearImpulseToCenter(pinfall::ToB2(force), true);
        } else {
            velocity_ += force / std::max(mass_, 1e-4f);
        }
        return;
    }
    pendingForce_ += force;
    if (world_) world_->QueueForces(this);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) {
        if (body_) body_->ApplyLinearImpulse(pinfall::ToB2(force), pinfall::ToB2(worldPoint), true);
        return;
    }
    pendingForce_ += force;
    pendingTorque_ += Vec2::Cross(worldPoint - worldCenterOfMass(), force);
    if (world_) world_->QueueForces(this);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) {
        if (body_) body_->ApplyAngularImpulse(torque, true);
        return;
    }
    pendingTorque_ += torque;
    if (world_) world_->QueueForces(this);
}

void Rigidbody2D::SetTotalForce(Vec2 f) {
    pendingForce_ = f;
    if (world_ && (f.x != 0 || f.y != 0)) world_->QueueForces(this);
}

void Rigidbody2D::SetTotalTorque(float t) {
    pendingTorque_ = t;
    if (world_ && t != 0) world_->QueueForces(this);
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

}  // namespace pinfall
