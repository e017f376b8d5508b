#pragma once
// Base of the 2D colliders (circle, box, polygon). A collider gives shape to the nearest
// Rigidbody2D on its object or its parents; without one it is part of the static world and follows
// its transform when code moves it.
//
// Geometry is given in the object's local space (board units before scaling) plus an offset, and
// follows the object's world scale: it is rebuilt when the scale changes (pooled objects re-scaled
// in Init) or when size, radius, paths or offset are set. A rotation of 180° about x or y mirrors it.
// Circles take the larger of the two scale factors.
//
// The component's enabled flag is the collider's: a disabled collider has no pieces in the world,
// is found by no query and leaves any trigger it was in (the exit is reported at once). A trigger
// collider does not push bodies; it reports OnTriggerEnter2D / OnTriggerExit2D(other) to the
// components of its own object for every other collider that starts or stops touching it. Layers
// 0–31 filter collisions through the world's layer matrix and queries through their masks;
// collision groups and per-pair ignoring filter further.
//
// Owned by its scene object; the pieces (Box2D fixtures) are owned by the PhysicsWorld.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class b2Body;
class b2Fixture;

namespace pinfall {

class PhysicsWorld;
class Rigidbody2D;

// One convex piece of a collider in the object's local space: a circle, or a polygon of 3–8 points.
struct ColliderPiece {
    bool circle = false;
    Vec2 center{};
    float radius = 0;
    Vec2 points[8];
    int count = 0;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Unique for the life of the program; names the collider in per-pair settings.
    std::uint32_t id() const { return id_; }

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; out-of-range values are clamped with a warning
    // Colliders of two different non-zero groups never collide; group 0 (the default) leaves the
    // decision to the layers and the ignored pairs. One rule for a whole set, however large, where
    // ignored pairs would need one entry for every pair.
    int collisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(int group);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    float density() const { return density_; }
    void SetDensity(float density);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider belongs to, or null for the static world.
    Rigidbody2D* attachedRigidbody() const;

    // True when the world point (x, y) lies inside one of the collider's pieces (false when disabled).
    bool OverlapPoint(Vec2 worldPoint) const;
    // Number of Box2D pieces the collider has now (after pending geometry is built).
    int pieceCount() const;
    // World-space outlines of the pieces: polygons as their points, circles as 16-gons (debug views).
    void GetWorldOutlines(std::vector<std::vector<Vec2>>& out) const;

protected:
    Collider2D();
    // Appends the collider's pieces in local space, without the offset (the base class applies it).
    virtual void AppendLocalPieces(std::vector<ColliderPiece>& out) const = 0;
    // Derived classes call this when their shape parameters change.
    void MarkGeometryDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class PhysicsCallbacks;

    PhysicsWorld* EnsureWorld();
    void Cleanup();
    void Detach();  // the world is going away
    Rigidbody2D* ResolveBody() const;
    void Sync();  // called by the world's sync for active colliders
    void Rebuild();
    void DestroyPieces();
    void DestroyStaticBody();
    void SetAttachedBody(Rigidbody2D* rb);
    b2Body* hostBody() const;

    std::uint32_t id_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* body_ = nullptr;   // attached body (pieces live on it) or null
    b2Body* staticBody_ = nullptr;  // own static body when there is no attached body
    std::vector<b2Fixture*> fixtures_;
    std::vector<std::uint32_t> ignoredWith_;  // ids of colliders ignored by this one
    Affine2 rel_{};                           // object-local to body-local, as the pieces were built
    int activeSlot_ = -1;
    bool geometryDirty_ = true;
    bool attachDirty_ = true;
    bool refilterQueued_ = false;
    int moveSlot_ = -1;     // place on the world's list of colliders to sync
    int triggerPairs_ = 0;  // entries of the world's trigger table that name this collider

    bool isTrigger_ = false;
    int layer_ = 0;
    int collisionGroup_ = 0;
    Vec2 offset_{};
    float density_ = 1.0f;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
};

}  // namespace pinfall
