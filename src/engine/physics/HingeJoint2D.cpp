/*
 * Keeps one b2RevoluteJoint in step with the component's settings. Enabling, or changing a body or
 * an anchor, leads to CreateJoint, which registers with the world and calls MakeJoint; when that
 * makes nothing, the component goes on the world's waiting list and PhysicsWorld calls MakeJoint
 * again later. Limits are changed on the live joint, while other settings are read only when it is
 * made. joint_ can also be cleared from outside, when Box2D removes the joint with a body, so it
 * is tested before use.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace pinfall {

HingeJoint2D::~HingeJoint2D() {
    Cleanup();
}

PhysicsWorld* HingeJoint2D::EnsureWorld() {
    if (!world_) PhysicsWorld::Ensure().RegisterJoint(this);
    return world_;
}

void HingeJoint2D::OnEnable() {
    active_ = true;
    EnsureWorld();
    CreateJoint();
}

void HingeJoint2D::OnDisable() {
    active_ = false;
    DestroyJoint();
}

void HingeJoint2D::OnDestroy() {
    active_ = false;
    Cleanup();
}

// Runs from OnDestroy and again from the destructor; the second run finds both pointers null. The
// joint goes first, because DestroyJoint needs world_, which UnregisterJoint clears.
void HingeJoint2D::Cleanup() {
    DestroyJoint();
    if (world_) world_->UnregisterJoint(this);
    world_ = nullptr;
    connected_ = nullptr;
}

// Called by the world's destructor. It leaves the Box2D joint alone, since deleting the b2World
// frees it, and keeps active_, so a later Rebuild can register with a new world.
void HingeJoint2D::Detach() {
    waiting_ = false;
    joint_ = nullptr;
    world_ = nullptr;
    connected_ = nullptr;
}

Rigidbody2D* HingeJoint2D::attachedRigidbody() const {
    return gameObject() ? Rigidbody2D::LiveOn(gameObject()) : nullptr;
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* rb) {
    if (rb && rb->dead_) rb = nullptr;
    if (rb == connected_) return;
    connected_ = rb;
    if (rb) EnsureWorld();
    Rebuild();
}

void HingeJoint2D::SetAnchor(Vec2 localPoint) {
    anchor_ = localPoint;
    Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 point) {
    connectedAnchor_ = point;
    Rebuild();
}

void HingeJoint2D::SetEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    Rebuild();
}

void HingeJoint2D::SetUseLimits(bool on) {
    if (useLimits_ == on) return;
    useLimits_ = on;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(on);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    // Box2D requires lower <= upper, so swapped arguments are put in order: SetLimits(30, -10)
    // stores -10 and 30.
    lower_ = std::min(lowerDegrees, upperDegrees);
    upper_ = std::max(lowerDegrees, upperDegrees);
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->SetLimits(lower_ * kDeg2Rad, upper_ * kDeg2Rad);
}

void HingeJoint2D::Rebuild() {
    // A disabled component just keeps its new settings; CreateJoint reads them at the next enable.
    if (!joint_ && !active_) return;
    DestroyJoint();
    CreateJoint();
}

void HingeJoint2D::DestroyJoint() {
    if (joint_ && world_ && !world_->locked_ && !world_->tearingDown_) world_->world_->DestroyJoint(joint_);
    joint_ = nullptr;
}

void HingeJoint2D::CreateJoint() {
    if (joint_ || !active_) return;
    PhysicsWorld* w = EnsureWorld();
    if (!w) return;
    MakeJoint(*w);
    if (!joint_) w->NoteJointWaiting(this);
}

void HingeJoint2D::MakeJoint(PhysicsWorld& world) {
    PhysicsWorld* w = &world;
    if (w->locked_ || w->tearingDown_) return;
    w->SyncTransforms();  // anchors are measured against current body poses
    Rigidbody2D* own = attachedRigidbody();
    b2Body* a = own ? own->EnsureBody() : w->ground_;
    b2Body* b = connected_ ? connected_->EnsureBody() : w->ground_;
    if (!a || !b) return;
    // Box2D does not accept a joint between a body and itself. Both sides are the ground when
    // neither body exists.
    if (a == b) {
        Log::Warning("[Physics] HingeJoint2D on \"{}\" has nothing to pin: {}", gameObject()->name(),
                     own ? "its connected body is its own body" : "no body of its own and no connected body");
        return;
    }
    Vec2 worldA = transform()->TransformPoint(Vec3(anchor_, 0)).xy();
    Vec2 worldB;
    if (autoConfigure_) {
        if (connected_) {
            Transform* ct = connected_->transform();
            connectedAnchor_ = ct->InverseTransformPoint(Vec3(worldA, ct->position().z)).xy();
        } else {
            connectedAnchor_ = worldA;
        }
        // Both anchors start at the same world point, so the new joint does not pull the bodies
        // together.
        worldB = worldA;
    } else {
        worldB = connected_ ? connected_->transform()->TransformPoint(Vec3(connectedAnchor_, 0)).xy()
                            : connectedAnchor_;
    }
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(ToB2(worldA));
    def.localAnchorB = b->GetLocalPoint(ToB2(worldB));
    // The present difference counts as zero: with the own body at 10 degrees and the connected one
    // at 40, jointAngle starts at 0, not 30.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision_;
    def.enableLimit = useLimits_;
    def.lowerAngle = lower_ * kDeg2Rad;
    def.upperAngle = upper_ * kDeg2Rad;
    // Lets SayGoodbye find this component from the b2Joint.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = w->world_->CreateJoint(&def);
    // Box2D does not wake bodies when a joint is created, and sleeping ones would not answer to
    // it.
    a->SetAwake(true);
    b->SetAwake(true);
}

float HingeJoint2D::jointAngle() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * kRad2Deg : 0.0f;
}

Vec2 HingeJoint2D::worldAnchor() const {
    if (joint_) return FromB2(joint_->GetAnchorA());
    return transform()->TransformPoint(Vec3(anchor_, 0)).xy();
}

Vec2 HingeJoint2D::worldConnectedAnchor() const {
    if (joint_) return FromB2(joint_->GetAnchorB());
    if (connected_) return connected_->transform()->TransformPoint(Vec3(connectedAnchor_, 0)).xy();
    return connectedAnchor_;
}

}  // namespace pinfall
