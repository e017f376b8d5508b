#pragma once
// A hinge (revolute joint) that pins a connected body at an anchor, so it can only turn about it.
//
// The joint's own body is the Rigidbody2D on its object; with none, the joint pins the connected
// body to the static world at the anchor's world position as it was when the joint was enabled. With
// no connected body, the own body is pinned to the world instead. anchor is in the local space of
// the joint's object; connectedAnchor in that of the connected body's object (a world point when
// there is no connected body) and, while autoConfigureConnectedAnchor is set, it is taken from the
// anchor's world position when the joint is made.
//
// Box2D 2.4 joints have no enable flag: enabling the component creates the b2RevoluteJoint and
// disabling it (or deactivating the object) destroys it. Changing the connected body or anchors of
// an enabled joint rebuilds it. Destroying either body removes the joint and clears connectedBody.
// Owned by its scene object; the Box2D joint by the PhysicsWorld.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"

class b2Joint;

namespace pinfall {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D : public Component {
public:
    HingeJoint2D() = default;
    ~HingeJoint2D() override;

    Rigidbody2D* connectedBody() const { return connected_; }
    void SetConnectedBody(Rigidbody2D* rb);
    Vec2 anchor() const { return anchor_; }
    void SetAnchor(Vec2 localPoint);
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 point);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool on) { autoConfigure_ = on; }
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    // Angle limits in degrees, relative to the pose when the joint was made.
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    void SetLimits(float lowerDegrees, float upperDegrees);

    // The own body (null: the static world).
    Rigidbody2D* attachedRigidbody() const;
    // True while a Box2D joint exists.
    bool isJointActive() const { return joint_ != nullptr; }
    // Angle of the connected body relative to the own body since the joint was made, in degrees.
    float jointAngle() const;
    // The anchor's world position on the own body and on the connected body (equal when settled).
    Vec2 worldAnchor() const;
    Vec2 worldConnectedAnchor() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class PhysicsCallbacks;

    PhysicsWorld* EnsureWorld();
    void CreateJoint();
    void MakeJoint(PhysicsWorld& world);
    void DestroyJoint();
    void Rebuild();
    void Cleanup();
    void Detach();

    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    Rigidbody2D* connected_ = nullptr;
    Vec2 anchor_{};
    Vec2 connectedAnchor_{};
    bool active_ = false;  // between OnEnable and OnDisable
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    bool useLimits_ = false;
    float lower_ = 0, upper_ = 0;
    std::uint64_t serial_ = 0;  // order of coming to the world
    bool waiting_ = false;      // on the world's list of joints waiting for a body
};

}  // namespace pinfall
