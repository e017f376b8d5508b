/*
 * Keeps the occupied state of both kinds of holes and passes its changes on. A base hole tells its
 * StateChanged listeners, while a plank hole switches its joint and reports to its plank. The
 * plank counts occupied holes inside those reports, so the moment at which isActive_ changes
 * matters.
 */
#include "game/board/HoleBehavior.h"

#include "engine/Renderer.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/board/BoardHost.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewJointBehavior.h"
#include "game/data/HoleData.h"

namespace pinfall {

// ---------------------------------------------------------------- BaseHoleBehavior

void BaseHoleBehavior::Awake() {
    if (!circleCollider) circleCollider = GetComponent<CircleCollider2D>();
}

float BaseHoleBehavior::ColliderRadius() const {
    return circleCollider ? circleCollider->radius() : 0.0f;
}

float BaseHoleBehavior::PhysicsRadius() const {
    return ColliderRadius() * board::Settings().HoleVisibleAmountToEnableScrew();
}

void BaseHoleBehavior::Init(const HoleData& data) {
    // Drops the listeners of the hole's last use, so subscribe after Init.
    StateChanged.Clear();
    transform()->SetPosition({data.position.x, data.position.y, 0.9f});
    isActive_ = false;
}

void BaseHoleBehavior::SetActive(bool active) {
    isActive_ = active;
    if (!StateChanged.empty()) StateChanged.Invoke(active);
}

void BaseHoleBehavior::Discard() {
    isActive_ = false;
    gameObject()->SetActive(false);
    StateChanged.Invoke(false);
}

// ---------------------------------------------------------------- PlankHoleBehavior

void PlankHoleBehavior::Awake() {
    if (!jointBehavior) jointBehavior = gameObject()->GetComponentInChildren<ScrewJointBehavior>(true);
    if (jointBehavior) {
        jointBehavior->Init();
        jointBehavior->DisableSimulation();
    }
}

void PlankHoleBehavior::Init(PlankBehavior* owner) {
    plank = owner;
    if (outlineSprite) {
        outlineSprite->SetColor(plank->GetColor().Scaled(0.72f));
        outlineSprite->SetSortingOrder(plank->SortingOrder() + 1);
    }
    if (mask) {
        mask->SetFrontSortingOrder(plank->SortingOrder());
        mask->SetBackSortingOrder(plank->SortingOrder() - 1);
    }
    if (jointBehavior) jointBehavior->SetConnectedBody(plank->Rigidbody());
    DisableJoint(nullptr, false);
}

void PlankHoleBehavior::ActivateJoint(Collider2D* collider, Vec3 screwPos) {
    // Snapping comes before isActive_ is set: the plank looks for its one occupied hole as the
    // pivot, and this hole must not count yet. It also turns the plank into place before the joint
    // starts to hold it.
    if (plank) {
        plank->IgnoreCollider(collider);
        plank->OnHoleAboutToBeSnapped(this, {screwPos.x, screwPos.y, transform()->position().z});
    }
    if (jointBehavior) jointBehavior->EnableSimulation();
    isActive_ = true;
    if (plank) plank->OnHoleScrewed();
}

void PlankHoleBehavior::DisableJoint(Collider2D* collider, bool tellPlank) {
    if (jointBehavior) jointBehavior->DisableSimulation();
    if (plank && collider) plank->StopIgnoringCollider(collider);
    // Cleared before the plank is told, because OnHoleUnscrewed counts the holes still occupied.
    isActive_ = false;
    if (plank && tellPlank) plank->OnHoleUnscrewed();
}

void PlankHoleBehavior::Discard() {
    // The plank is not told: its own Discard is walking its hole list here and needs no new swing.
    DisableJoint(nullptr, false);
    gameObject()->SetParent(nullptr);
    gameObject()->SetActive(false);
}

}  // namespace pinfall
