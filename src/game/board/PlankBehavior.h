#pragma once
// A coloured plank pinned to the board by the screws in its holes. Held fast (kinematic) with two or
// more occupied holes, swinging about the last screw with one, falling with none. Caught below the
// board, it counts as cleared and goes back to its pool 0.3 s later with a confetti burst.
// Units: board units, degrees, seconds of scaled game time.
#include <vector>

#include "engine/Mesh.h"
#include "engine/Object.h"
#include "framework/tween/Tween.h"
#include "game/board/IClickableObject.h"
#include "game/data/ColliderType.h"
#include "game/data/PlankLevelData.h"

namespace pinfall {

class SpriteRenderer;
class Rigidbody2D;
class Collider2D;
class PolygonCollider2D;
class PlankHoleBehavior;
class IPlankHoleSource;

class PlankBehavior : public Component, public IClickableObject {
public:
    // Set on the template.
    SpriteRenderer* spriteRenderer = nullptr;
    ColliderType colliderType = ColliderType::Primitive;
    std::vector<Collider2D*> colliders;
    PolygonCollider2D* polygonCollider = nullptr;
    // Extra pictures drawn with the plank (its rim); they share its colour and draw order.
    std::vector<SpriteRenderer*> tintedSprites;
    // The picture per layer when the skin draws one per layer (a pattern each), used for layer
    // mod their count; empty keeps the sprite's own.
    std::vector<MeshPtr> layerMeshes;

    bool IsBeingDisabled() const { return isBeingDisabled_; }
    void SetIsBeingDisabled(bool v) { isBeingDisabled_ = v; }

    SpriteRenderer* GetSpriteRenderer() const { return spriteRenderer; }
    Vec3 Position() const override { return transform()->position(); }
    int SortingOrder() const;
    Color GetColor() const;
    Rigidbody2D* Rigidbody();
    const std::vector<PlankHoleBehavior*>& Holes() const { return holes_; }
    int Layer() const { return hasData_ ? data_.plankLayer : 0; }
    const PlankLevelData* Data() const { return hasData_ ? &data_ : nullptr; }

    void Init(const PlankLevelData& data, Color color, int id);
    void SetHoles(const std::vector<Float3>& holePositions, IPlankHoleSource& holeSource);
    void EnableColliders();
    void DisableColliders();
    void StartSimulation();
    void StopSimulation();
    void IgnoreCollider(Collider2D* collider);
    void StopIgnoringCollider(Collider2D* collider);
    void OnHoleAboutToBeSnapped(PlankHoleBehavior* hole, Vec3 desiredHolePosition);
    void OnHoleUnscrewed();
    void OnHoleScrewed();
    void Disable();
    void DestroyPlank();
    void Discard(bool withParticle);
    bool IsFlying() const;
    bool DoesPointOverlapsCollider(Vec2 point) const;
    bool IsColliderTypePolygon() const { return colliderType == ColliderType::Polygon; }
    void OnObjectClicked(Vec3) override {}

    // The iteration bound of the turning search (a full turn at the first step is 720).
    static constexpr int MAX_SNAP_ITERATIONS = 1000;
    // Seconds between being caught and leaving the board.
    static constexpr float DISABLE_DELAY = 0.3f;
    static constexpr float SWING_TORQUE = 100.0f;
    // Damping while the plank hangs on one screw, so a swing settles in about 1.5 s instead of
    // rocking on; a held or falling plank keeps its template's damping. A pendulum's energy is
    // mostly in its centre's travel about the pivot, so the linear damping takes the same value.
    static constexpr float SWING_DRAG = 2.8f;
    // A plank with no screw left always leaves the board. Balanced on a screw head or lying across
    // two, it would tip off in real life; a simulated one can stand there for ever. Once it has
    // rested (slower than REST_SPEED units/s and REST_SPIN degrees/s) for TIP_AFTER seconds it is
    // tipped outwards; resting on for RELEASE_AFTER seconds in all, it stops meeting screws and
    // planks and drops into the catcher. Falling faster than FALLING_SPEED starts the count over.
    static constexpr float REST_SPEED = 0.3f;
    static constexpr float REST_SPIN = 20.0f;
    static constexpr float FALLING_SPEED = 2.0f;
    static constexpr float TIP_AFTER = 0.3f;
    static constexpr float RELEASE_AFTER = 0.7f;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void WatchForRest();
    void Tip();
    void Release();

    float freeDrag_ = -1, freeAngularDrag_ = -1;  // the template's, read on the first change
    template <typename F>
    void ForEachCollider(F&& f) const;
    void ResetBody();
    int OccupiedHoles() const;
    void SetSwingDrag(int occupiedHoles);

    Rigidbody2D* rb_ = nullptr;
    std::vector<PlankHoleBehavior*> holes_;
    // Kept when the plank goes back to its pool (only marked absent), so the next stage copies its
    // data into the hole list already there instead of allocating one.
    PlankLevelData data_;
    bool hasData_ = false;
    TweenCase disableCase_;
    TweenCase torqueCase_;
    bool isBeingDisabled_ = false;
    float restTime_ = 0;  // seconds resting with no screw
    bool tipped_ = false, released_ = false;
};

}  // namespace pinfall
