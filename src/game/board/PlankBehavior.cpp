/*
 * Runs a pooled plank from placement to its return. Init sets pose, look and collision group,
 * SetHoles then attaches the holes, and colliders and simulation are switched on separately. The
 * holes report screws coming and going, and the number of occupied holes decides whether the plank
 * is held, swings or falls. While it has no screw, FixedUpdate watches for it getting stuck.
 * Disable and DestroyPlank both report it cleared and end in Discard, which strips it for the next
 * use.
 */
#include "game/board/PlankBehavior.h"

#include <cmath>

#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/services/AudioService.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardLayers.h"
#include "game/board/HoleBehavior.h"

namespace pinfall {

// Polygon planks have a single collider, the others a list; going through here keeps layer, group
// and ignore changes the same for both.
template <typename F>
void PlankBehavior::ForEachCollider(F&& f) const {
    if (colliderType == ColliderType::Polygon) {
        if (polygonCollider) f(static_cast<Collider2D*>(polygonCollider));
    } else {
        for (auto* c : colliders) f(c);
    }
}

void PlankBehavior::Awake() {
    DisableColliders();
    StopSimulation();
}

int PlankBehavior::SortingOrder() const {
    return spriteRenderer ? spriteRenderer->sortingOrder() : 0;
}
Color PlankBehavior::GetColor() const {
    return spriteRenderer ? spriteRenderer->color() : Color::White();
}

Rigidbody2D* PlankBehavior::Rigidbody() {
    if (!rb_) rb_ = GetComponent<Rigidbody2D>();
    return rb_;
}

void PlankBehavior::ResetBody() {
    if (auto* body = Rigidbody()) {
        body->SetTotalTorque(0);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetTotalForce({0, 0});
    }
}

void PlankBehavior::Init(const PlankLevelData& data, Color color, int id) {
    data_ = data;
    hasData_ = true;
    Transform* t = transform();
    // Higher layers lie nearer: layer 0 sits at z -0.01 and layer 2 at -0.03.
    t->SetPosition({data.position.x, data.position.y, -0.01f * static_cast<float>(data.plankLayer + 1)});
    t->SetLocalEulerAngles({data.rotation.x, data.rotation.y, data.rotation.z});
    t->SetLocalScale({data.scale.x, data.scale.y, data.scale.z});
    if (spriteRenderer) {
        if (!layerMeshes.empty()) {
            const int n = static_cast<int>(layerMeshes.size());
            // The second modulo keeps negative layers in range: with 4 meshes, layer -1 takes mesh
            // 3 and layer 5 takes mesh 1.
            const int i = ((data.plankLayer % n) + n) % n;
            if (spriteRenderer->mesh() != layerMeshes[static_cast<size_t>(i)])
                spriteRenderer->SetMesh(layerMeshes[static_cast<size_t>(i)]);
        }
        spriteRenderer->SetColor(color);
        // Steps of two leave the odd order above each plank for its hole outlines: id 3 draws at
        // 6, its outlines at 7.
        spriteRenderer->SetSortingOrder(2 * id);
    }
    for (auto* s : tintedSprites) {
        s->SetColor(color);
        s->SetSortingOrder(2 * id);
    }
    // Planks touch only planks of their own layer: one group per layer.
    const int group = data.plankLayer >= 0 ? data.plankLayer + 1 : data.plankLayer;
    // Layer 0 becomes group 1 and layer 1 group 2, while negative layers keep their number, so
    // group 0 is not used.
    ForEachCollider([&](Collider2D* c) {
        c->SetCollisionGroup(group);
        c->SetLayer(board_layers::PLANK);  // a released plank fell on its own layer
    });
    restTime_ = 0;
    tipped_ = released_ = false;
    // A delayed call left from the plank's last use would otherwise discard or push the new one.
    disableCase_.Kill();
    torqueCase_.Kill();
    isBeingDisabled_ = false;
    ResetBody();
}

// Call after Init, since the holes read the plank's scale, colour and sorting order. No scale
// component may be zero, as each is divided by.
void PlankBehavior::SetHoles(const std::vector<Float3>& holePositions, IPlankHoleSource& holeSource) {
    holes_.clear();  // reused between stages: no allocation once it has grown
    Vec3 s = transform()->localScale();
    for (const Float3& offset : holePositions) {
        PlankHoleBehavior* hole = holeSource.GetPlankHole();
        if (!hole) continue;
        hole->gameObject()->SetParent(gameObject());
        hole->transform()->SetLocalEulerAngles({0, 0, 0});
        // Undoes the plank's scale so holes keep their size and offset: at scale 2, an offset of 1
        // becomes 0.5 locally and the hole is scaled by 0.5.
        hole->transform()->SetLocalScale({1.0f / s.x, 1.0f / s.y, 1.0f / s.z});
        hole->transform()->SetLocalPosition({offset.x / s.x, offset.y / s.y, -0.005f / s.z});
        hole->Init(this);
        holes_.push_back(hole);
    }
}

void PlankBehavior::EnableColliders() {
    ForEachCollider([](Collider2D* c) { c->SetEnabled(true); });
}

void PlankBehavior::DisableColliders() {
    ForEachCollider([](Collider2D* c) { c->SetEnabled(false); });
    ResetBody();
}

void PlankBehavior::StartSimulation() {
    if (auto* body = Rigidbody()) body->SetSimulated(true);
}
void PlankBehavior::StopSimulation() {
    if (auto* body = Rigidbody()) body->SetSimulated(false);
}

void PlankBehavior::IgnoreCollider(Collider2D* collider) {
    if (!collider) return;
    ForEachCollider([&](Collider2D* own) { Physics2D::IgnoreCollision(own, collider, true); });
}

void PlankBehavior::StopIgnoringCollider(Collider2D* collider) {
    if (!collider) return;
    ForEachCollider([&](Collider2D* own) { Physics2D::IgnoreCollision(own, collider, false); });
}

int PlankBehavior::OccupiedHoles() const {
    int n = 0;
    for (auto* h : holes_) n += h->IsActive();
    return n;
}

// Turns a plank hanging on exactly one screw about that screw until the given hole lies near the
// new one. With no screw or several there is no single pivot, and the plank stays as it is.
void PlankBehavior::OnHoleAboutToBeSnapped(PlankHoleBehavior* hole, Vec3 desired) {
    if (Time::fixedTime() < 0.1f) return;
    PlankHoleBehavior* pivot = nullptr;
    int occupied = 0;
    for (auto* h : holes_)
        if (h->IsActive()) {
            pivot = h;
            ++occupied;
        }
    if (occupied != 1) return;
    auto distance = [&] { return Vec2::Distance(hole->transform()->position().xy(), desired.xy()); };
    float d = distance();
    if (d < 0.05f) return;
    Vec2 pivotPos = pivot->transform()->position().xy();
    float step = 0.5f;
    for (int i = 0; i < MAX_SNAP_ITERATIONS && std::fabs(step) > 0.02f; ++i) {
        transform()->RotateAround(pivotPos, step);
        float next = distance();
        // Moving away from the target turns the search round at half the step: 0.5, -0.25, 0.125,
        // -0.0625, 0.03125, then -0.015625, which ends the loop. The iteration cap covers a target
        // that is not reached.
        if (next > d) step *= -0.5f;
        d = next;
    }
}

void PlankBehavior::SetSwingDrag(int occupiedHoles) {
    auto* body = Rigidbody();
    if (!body) return;
    // Negative means the body's own drags are not stored yet. They must be read before the first
    // change below, or the swing damping would be kept as the free value.
    if (freeAngularDrag_ < 0) {
        freeDrag_ = body->drag();
        freeAngularDrag_ = body->angularDrag();
    }
    // Damping only calms the swing: which planks fall depends on the screws alone.
    body->SetDrag(occupiedHoles == 1 ? SWING_DRAG : freeDrag_);
    body->SetAngularDrag(occupiedHoles == 1 ? SWING_DRAG : freeAngularDrag_);
}

void PlankBehavior::OnHoleScrewed() {
    // A screw moved from one hole of this plank into another leaves it hanging on one screw: it
    // swings damped like any plank on one screw, not freely as it was for the moment in between.
    if (OccupiedHoles() == 1) SetSwingDrag(1);
}

// Going from three screws to two leaves the plank kinematic, so it stays put. At one it turns
// dynamic and swings damped; at none it falls with its own drag.
void PlankBehavior::OnHoleUnscrewed() {
    int n = OccupiedHoles();
    if (auto* body = Rigidbody()) {
        body->SetBodyType(n > 1 ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
        SetSwingDrag(n);
    }
    torqueCase_.Kill();
    // The push waits a frame and counts again, so a plank that has meanwhile gained or lost a
    // screw gets none.
    torqueCase_ = Tween::NextFrame(
        [this] {
            if (OccupiedHoles() != 1) return;
            float torque = Random::Value() < 0.5f ? SWING_TORQUE : -SWING_TORQUE;
            if (auto* body = Rigidbody()) body->AddTorque(torque, ForceMode2D::Force);
        },
        1, gameObject());
}

// Reports the plank at once but removes it only after the delay; the flag stops the rest watch
// meanwhile. Each call reports again, so call it once per plank.
void PlankBehavior::Disable() {
    isBeingDisabled_ = true;
    board::PlankCleared();
    disableCase_.Kill();
    disableCase_ = Tween::DelayedCall(
        DISABLE_DELAY,
        [this] {
            Discard(true);
            AudioService::PlaySound(AudioService::Clips().plankComplete, 1, 1);
        },
        gameObject());
}

// Goes at once, without the confetti, sound or delay of Disable.
void PlankBehavior::DestroyPlank() {
    board::PlankCleared();
    Discard(false);
}

void PlankBehavior::Discard(bool withParticle) {
    if (withParticle) {
        // Read before the position is reset below. The burst points from the plank towards (0,
        // 10), so a plank at (5, -12) throws it up and slightly left.
        Vec3 p = transform()->position();
        Vec2 up = (Vec2{0, 10} - Vec2{p.x, p.y}).Normalized();
        board_effects::PlayConfetti(board_effects::CatchBurstPosition(p), up, GetColor());
    }
    for (auto* h : holes_) h->Discard();
    holes_.clear();
    hasData_ = false;
    torqueCase_.Kill();
    gameObject()->SetActive(false);
    DisableColliders();
    StopSimulation();
    transform()->SetPosition({0, 0, 0});
    disableCase_.Kill();
    // Still counted as "being disabled" for the rest of this frame, so a catcher report in the same
    // step cannot count it again.
    Tween::NextFrame([this] { isBeingDisabled_ = false; }, 1, gameObject());
}

void PlankBehavior::FixedUpdate() {
    if (!hasData_ || isBeingDisabled_ || released_) return;
    WatchForRest();
}

// Adds up the time a screwless plank lies almost still, first tipping it and later releasing it.
// Falling speed, a new screw or a stopped simulation starts the count over. Speeds between rest
// and falling only pause it, so slow rocking does not lose the time gathered.
void PlankBehavior::WatchForRest() {
    Rigidbody2D* body = Rigidbody();
    if (!body || !body->simulated() || body->bodyType() != RigidbodyType2D::Dynamic || !IsFlying()) {
        restTime_ = 0;
        tipped_ = false;
        return;
    }
    const float speed = body->velocity().Length();
    if (speed > FALLING_SPEED) {
        restTime_ = 0;
        tipped_ = false;
        return;
    }
    if (speed > REST_SPEED || std::fabs(body->angularVelocity()) > REST_SPIN) return;
    restTime_ += Time::fixedDeltaTime();
    // One tip per rest: tipped_ clears only when the count starts over, so a plank that barely
    // moves goes on towards release.
    if (!tipped_ && restTime_ >= TIP_AFTER) Tip();
    if (restTime_ >= RELEASE_AFTER) Release();
}

void PlankBehavior::Tip() {
    tipped_ = true;
    Rigidbody2D* body = Rigidbody();
    // Away from the board's middle line, turning the way a plank rolls off that side.
    const float side = transform()->position().x < 0 ? -1.0f : 1.0f;
    // At x -2 this adds velocity (-1.2, 0.4) and spin +150, at x 2 velocity (1.2, 0.4) and spin
    // -150; x 0 counts as right.
    body->WakeUp();
    body->SetVelocity(body->velocity() + Vec2{side * 1.2f, 0.4f});
    body->SetAngularVelocity(body->angularVelocity() - side * 150.0f);
}

// On the new layer the plank no longer meets the planks or screws holding it up and drops to the
// catcher. released_ ends the watch until Init restores the layer.
void PlankBehavior::Release() {
    released_ = true;
    ForEachCollider([](Collider2D* c) { c->SetLayer(board_layers::RELEASED_PLANK); });
    // A sleeping body could stay hanging where its support used to be.
    if (Rigidbody2D* body = Rigidbody()) body->WakeUp();
}

bool PlankBehavior::IsFlying() const {
    return OccupiedHoles() == 0;
}

bool PlankBehavior::DoesPointOverlapsCollider(Vec2 point) const {
    bool hit = false;
    ForEachCollider([&](Collider2D* c) { hit = hit || c->OverlapPoint(point); });
    return hit;
}

}  // namespace pinfall
