#pragma once
// The 2D physics world of a scene: one Box2D world with its bodies, collider pieces and joints.
//
// Ownership: the world belongs to the scene it was created for and is deleted by that scene's
// onUnload, after the scene's objects are gone. Components (Rigidbody2D, Collider2D and its kinds,
// HingeJoint2D, TapTarget) register with the current world when they first need it; the world owns
// every Box2D object. When the world goes, components still registered (objects kept across scene
// loads) are detached and go inert.
//
// Stepping: the world is a FixedStepper of the engine, so it steps once per due fixed step on scaled
// time with Time.fixedDeltaTime. A step (1) pushes transforms moved by code into bodies (teleport)
// and rebuilds collider geometry whose scale, offset or size changed, (2) applies forces and torques
// added since the last step, (3) runs Box2D, (4) writes body poses back to transforms, parents
// before children, and (5) delivers trigger enter / exit reports. Nothing allocates per step once
// the scene is built.
//
// Units: board units, seconds of scaled game time, degrees at the API (radians inside Box2D).
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/physics/FlatMap64.h"
#include "engine/physics/Physics2D.h"

class b2World;
class b2Body;

namespace pinfall {

class Scene;
class Rigidbody2D;
class Collider2D;
class HingeJoint2D;
class TapTarget;
class PhysicsCallbacks;

struct PhysicsSettings {
    Vec2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
};

class PhysicsWorld final : public FixedStepper {
public:
    // Creates the world of a scene (the scene deletes it when unloaded); returns the existing one
    // when that scene already has a world.
    static PhysicsWorld& Create(Scene& scene, const PhysicsSettings& settings = {});
    // The world of the current engine, or null.
    static PhysicsWorld* Current();
    // The current world, created for the active scene when there is none.
    static PhysicsWorld& Ensure();

    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene* scene() const { return scene_; }

    // One physics step of dt seconds (the engine calls it; tests may too).
    void FixedStep(float dt) override;
    // Only the Box2D step, without transform sync, write-back or reports (benchmark baseline).
    void StepSimulationOnly(float dt);
    // Pushes transforms moved by code, pending geometry and filter changes into Box2D.
    void SyncTransforms();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    const PhysicsSettings& settings() const { return settings_; }
    void SetIterations(int velocity, int position);

    // Layer collision matrix; symmetric, all true by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    std::uint32_t LayerCollisionMask(int layer) const;

    // Per-pair ignoring (see Physics2D::IgnoreCollision).
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    size_t ignoredPairCount() const { return ignoredPairs_.size(); }

    // Queries; the out-parameter forms clear and reuse the vector (no allocation once it has grown).
    void OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t mask = kDefaultRaycastLayers);
    void OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out,
                       std::uint32_t mask = kDefaultRaycastLayers);
    void RaycastTapTargets(Vec3 origin, Vec3 direction, std::vector<TapHit>& out,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           std::uint32_t mask = kDefaultRaycastLayers);

    // Counters for tests and benchmarks.
    long long stepCount() const { return stepCount_; }
    // Seconds spent in Box2D's own step (b2World::Step) by the game's steps so far.
    double stepSeconds() const { return stepSeconds_; }
    int bodyCount() const;  // Box2D bodies, including the static ones of unattached colliders
    int contactCount() const;
    int jointCount() const;
    size_t triggerPairCount() const { return triggerPairs_.size(); }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    friend class TapTarget;
    friend class PhysicsCallbacks;
    friend class Physics2D;

    PhysicsWorld(Scene* scene, const PhysicsSettings& settings);

    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
    }

    // Registration (components call these).
    void RegisterCollider(Collider2D* c);
    void UnregisterCollider(Collider2D* c);
    void ActivateCollider(Collider2D* c);
    void DeactivateCollider(Collider2D* c);
    void RegisterBody(Rigidbody2D* rb);
    void UnregisterBody(Rigidbody2D* rb);
    // Clears every joint's pointer to a Rigidbody2D that is going away.
    void ForgetBody(Rigidbody2D* rb);
    void RegisterJoint(HingeJoint2D* j);
    void UnregisterJoint(HingeJoint2D* j);
    // An enabled joint whose Box2D joint could not be made (or was removed with a body) waits for a
    // body to be made; the new body makes those that pin it or sit on its object, in the order the
    // joints came to the world.
    void NoteJointWaiting(HingeJoint2D* j);
    void CreateJointsWaitingFor(Rigidbody2D* rb);
    void RegisterTapTarget(TapTarget* t);
    void UnregisterTapTarget(TapTarget* t);
    void QueueRefilter(Collider2D* c);
    // An active collider has to attach to a body or rebuild its pieces at the next sync.
    void QueueSync(Collider2D* c);
    void QueueForces(Rigidbody2D* rb);
    Collider2D* ColliderById(std::uint32_t id) const;

    // Triggers: Box2D reports each touching piece pair; we count them per collider pair.
    void OnSensorContact(Collider2D* a, Collider2D* b, bool sensorA, bool sensorB, bool begin);
    void CountTriggerPair(Collider2D* trigger, Collider2D* other, bool begin);
    // A collider leaves the simulation (disabled, destroyed, its body unsimulated): its reported
    // pairs exit now.
    void ReportExitsNow(Collider2D* c);
    // A trigger pair leaves the table: its two colliders count one pair fewer.
    void ForgetTriggerPair(std::uint64_t key);
    void CollectDirtyTriggerPairs();
    void DeliverEvents();
    bool CanDeliverNow() const { return !locked_ && !delivering_ && !tearingDown_; }

    void WriteBack();
    void NoteMoved(Rigidbody2D* rb);
    void NoteMoved(Collider2D* c);
    void ForgetMoved(Rigidbody2D* rb);
    void ForgetMoved(Collider2D* c);
    void CloseBodyGaps();
    void SortBodiesByDepth();
    // Creates the contacts for proxies moved or touched since the last step now, so that a contact
    // broken by a body-type change or a refilter is back before the next step's touch test.
    void FindNewContactsNow();

    Engine* engine_ = nullptr;
    Scene* scene_ = nullptr;
    PhysicsSettings settings_;
    b2World* world_ = nullptr;
    b2Body* ground_ = nullptr;  // static body for joints without a body of their own
    std::unique_ptr<PhysicsCallbacks> callbacks_;

    // Every Rigidbody2D with a Box2D body, parents before children once sorted; one that goes leaves
    // a gap until the next step.
    std::vector<Rigidbody2D*> bodies_;
    size_t bodyGaps_ = 0;
    std::vector<Collider2D*> activeColliders_;  // enabled colliders (their pieces exist or are due)
    std::unordered_map<std::uint32_t, Collider2D*> collidersById_;  // every registered collider
    std::vector<HingeJoint2D*> joints_;
    std::vector<HingeJoint2D*> waitingJoints_;  // in no order; some may have stopped waiting
    std::uint64_t jointsRegistered_ = 0;
    std::vector<TapTarget*> tapTargets_;  // enabled targets, in no particular order
    std::uint64_t tapTargetsEnabled_ = 0;
    std::vector<Collider2D*> refilter_;
    std::vector<Rigidbody2D*> forceBodies_;
    bool bodiesSorted_ = false;
    // Whether a sync has work beyond moved transforms (colliders to attach or rebuild, bodies made
    // or gone): then it takes the moved ones in the order of bodies_ and activeColliders_.
    bool syncDirty_ = true;
    // Bodies and colliders moved by code (or, for colliders, waiting to attach or rebuild) since the
    // last sync; gaps where one went away.
    std::vector<Rigidbody2D*> movedBodies_;
    std::vector<Collider2D*> movedColliders_;
    bool writingBack_ = false;  // the moves are the simulation's own, not code's

    std::uint32_t layerMatrix_[kPhysicsLayerCount];
    FlatSet64 ignoredPairs_;

    struct TriggerPair {
        int touching = 0;
        bool reported = false;
        bool dirty = false;
    };
    // Key: trigger collider id in the high half, other collider id in the low half.
    FlatMap64<TriggerPair> triggerPairs_;
    std::vector<std::uint64_t> dirtyTriggerPairs_;
    struct TriggerEvent {
        std::uint32_t trigger, other;
        bool enter;
    };
    std::vector<TriggerEvent> events_;
    std::vector<TapHit> tapScratch_;

    long long stepCount_ = 0;
    double stepSeconds_ = 0;
    bool locked_ = false;  // inside the Box2D step
    bool syncing_ = false;
    bool delivering_ = false;
    bool tearingDown_ = false;

    static PhysicsWorld* current_;
};

}  // namespace pinfall
