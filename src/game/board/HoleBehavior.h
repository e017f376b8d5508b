#pragma once
// Holes of the board: free, or occupied by a screw (IsActive).
#include "engine/Object.h"
#include "framework/services/CallbackList.h"
#include "game/board/IClickableObject.h"

namespace pinfall {

class BaseHoleBehavior;
class PlankHoleBehavior;
class CircleCollider2D;
class SpriteRenderer;
class SpriteMask;
class PlankBehavior;
class ScrewJointBehavior;
class Collider2D;
struct HoleData;

class HoleBehavior : public Component, public IClickableObject {
public:
    bool IsActive() const { return isActive_; }
    void SetIsActive(bool v) { isActive_ = v; }
    Vec3 Position() const override { return transform()->position(); }
    void OnObjectClicked(Vec3) override {}
    virtual void Discard() {}
    // Which kind of hole this is, without a cast (screws ask for each of theirs at every move).
    virtual BaseHoleBehavior* AsBaseHole() { return nullptr; }
    virtual PlankHoleBehavior* AsPlankHole() { return nullptr; }

protected:
    bool isActive_ = false;
};

// A hole in the base board. Its circle collider is the tap target; PhysicsRadius is the radius the
// move rule and the obstruction checker test for covering planks.
class BaseHoleBehavior : public HoleBehavior {
public:
    CircleCollider2D* circleCollider = nullptr;
    CallbackList<bool> StateChanged;

    // The collider's radius as authored, whatever the scale.
    float ColliderRadius() const;
    float PhysicsRadius() const;

    void Init(const HoleData& data);
    // Occupies or frees the hole and tells the listeners.
    void SetActive(bool isActive);
    void Discard() override;
    BaseHoleBehavior* AsBaseHole() override { return this; }

protected:
    void Awake() override;
};

// A hole in a plank, a child of its plank while in use. The mask cuts it out of its own plank's
// picture; the joint pins the plank here while a screw is in it.
class PlankHoleBehavior : public HoleBehavior {
public:
    SpriteRenderer* outlineSprite = nullptr;
    SpriteMask* mask = nullptr;
    ScrewJointBehavior* jointBehavior = nullptr;
    PlankBehavior* plank = nullptr;

    void Init(PlankBehavior* owner);
    void ActivateJoint(Collider2D* collider, Vec3 screwPos);
    void DisableJoint(Collider2D* collider, bool tellPlank);
    void Discard() override;
    PlankHoleBehavior* AsPlankHole() override { return this; }

protected:
    void Awake() override;
};

}  // namespace pinfall
