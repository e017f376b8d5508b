#pragma once
// Static entry points of the 2D physics, forwarding to the current scene's PhysicsWorld (created on
// first use when the scene has none). Game code reaches physics through these, as it would any
// engine service: overlap queries, per-pair and per-layer collision ignoring, and the camera ray
// against tap targets. Positions are board units (x, y in the board plane, z depth); layers 0–31;
// masks are bit sets of layers.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"

namespace pinfall {

class Collider2D;
class TapTarget;

inline constexpr int kPhysicsLayerCount = 32;
// The layer that default queries skip (as picking expects: "every layer but its ignore-raycast layer").
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < kPhysicsLayerCount ? (1u << layer) : 0u;
}

// One tap target crossed by a ray: the target, the point where the ray meets its disc, and the
// distance from the ray origin to that point (board units).
struct TapHit {
    TapTarget* target = nullptr;
    Vec3 point{};
    float distance = 0;
};

class Physics2D {
public:
    // Colliders (enabled, on layers in mask) whose shape contains the point / meets the circle.
    // Each collider comes once, in the order the colliders were created.
    static std::vector<Collider2D*> OverlapPoint(Vec2 point, std::uint32_t mask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius,
                                                  std::uint32_t mask = kDefaultRaycastLayers);
    // The same into a list the caller keeps (emptied first), so a query in a frame need not allocate.
    static void OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t mask);
    static void OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out, std::uint32_t mask);

    // Tap targets crossed by the ray from origin along direction (the camera looks along +z), nearest
    // first. Empty when nothing is hit.
    static std::vector<TapHit> RaycastTapTargets(Vec3 origin, Vec3 direction = {0, 0, 1},
                                                 float maxDistance = std::numeric_limits<float>::infinity(),
                                                 std::uint32_t mask = kDefaultRaycastLayers);
    // The nearest tap target on the ray; false when none.
    static bool RaycastTapTarget(Vec3 origin, Vec3 direction, TapHit& hit,
                                 float maxDistance = std::numeric_limits<float>::infinity(),
                                 std::uint32_t mask = kDefaultRaycastLayers);

    // Switches collisions (and trigger reports) off or on between two colliders. Persists while the
    // colliders live, across disabling and enabling; contacts in progress end at the next step.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
    // The layer collision matrix (all layers collide by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vec2 gravity();
    static void SetGravity(Vec2 g);
    // Pushes transforms moved by code into their bodies now (queries and steps do this themselves).
    static void SyncTransforms();
};

}  // namespace pinfall
