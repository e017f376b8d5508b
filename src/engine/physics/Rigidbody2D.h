#pragma once
// A simulated 2D body on its scene object. Colliders on the object and on its children (down to the
// next Rigidbody2D) are its shapes; joints pin it to other bodies.
//
// Poses: the body's origin is the object's world position; its angle follows the object's rotation
// about z. After each physics step the body's pose is written to the transform; moving or rotating
// the transform in code (including Transform::RotateAround about a pivot) teleports the body at the
// next step or query. Velocities: board units per second and degrees per second. Forces and torques
// are in Box2D units (mass × units / s², mass × units² / s²).
//
// ForceMode2D::Force adds a continuous force for the next physics step (the way the planks' swing
// torque is applied: the body then keeps the angular velocity it gained); Impulse changes the
// velocity at once. Accumulated force and torque are cleared after each step (totalForce,
// totalTorque read and reset them). Dynamic bodies have mass 1 unless set (useAutoMass takes it from
// the colliders' densities); kinematic bodies move only by their velocity or by code and ignore
// gravity and forces; static bodies do not move in the simulation.
//
// Owned by its scene object; its Box2D body is owned by the PhysicsWorld. "Simulated" off (or the
// object inactive) takes the body and its colliders out of the simulation and the queries, keeping
// its velocities and joints.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class b2Body;

namespace pinfall {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise positive
    void SetAngularVelocity(float degreesPerSecond);

    // Mass in kg-like units; with useAutoMass it is computed from the colliders.
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool autoMass);
    float inertia() const;  // about the centre of mass
    Vec2 worldCenterOfMass() const;

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float linearDamping);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDamping);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // The body's pose in the simulation (may lag a transform moved since the last sync).
    Vec2 position() const;
    float rotation() const;  // degrees

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Force and torque added with ForceMode2D::Force since the last step.
    Vec2 totalForce() const { return pendingForce_; }
    void SetTotalForce(Vec2 f);
    float totalTorque() const { return pendingTorque_; }
    void SetTotalTorque(float t);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The colliders whose pieces are on this body now.
    const std::vector<Collider2D*>& attachedColliders() const { return attached_; }
    // True when the body takes part in the simulation (simulated, object active, world alive).
    bool isSimulating() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    // The first Rigidbody2D on the object that is not going away, or null.
    static Rigidbody2D* LiveOn(const GameObject* o);

    b2Body* EnsureBody();
    void DestroyBody();
    void Detach();  // the world is going away
    void UpdateEnabled();
    void ApplyMass();
    void SyncFromTransform();
    void WriteToTransform();
    const Affine3& ParentWorldToLocal(const Transform& parent);
    void ApplyPendingForces();
    int ComputeDepth() const;

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> attached_;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    bool useAutoMass_ = false;
    bool freezeRotation_ = false;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vec2 velocity_{};            // kept while there is no body
    float angularVelocity_ = 0;  // degrees per second, kept while there is no body

    Vec2 pendingForce_{};
    float pendingTorque_ = 0;
    bool forcesQueued_ = false;
    // The body's pose and the transform's world version when the transform was last found where
    // the body is.
    struct AtRest {
        std::uint32_t worldVersion = 0;
        float angle = 0, x = 0, y = 0;
        bool valid = false;
    } atRest_;
    struct ParentInverse {
        const Transform* parent = nullptr;
        std::uint32_t worldVersion = 0;
        std::uint64_t ownChanges = ~std::uint64_t{0};
        Affine3 inverse{};
    } parentInverse_;
    int moveSlot_ = -1;  // place on the world's list of bodies moved by code
    int bodySlot_ = -1;  // place in the world's list of bodies

    bool active_ = false;   // between OnEnable and OnDisable
    bool dead_ = false;     // OnDestroy ran; colliders no longer attach to it
    float mirrorSign_ = 1;  // -1 when a rotation of the transform about z turns the object clockwise
    int depth_ = 0;
};

}  // namespace pinfall
