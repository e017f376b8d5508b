/*
 * Runs one scene's Box2D world: it carries moved transforms into bodies, steps the simulation,
 * writes the results back and turns sensor contacts into trigger enter and exit calls. Components
 * register here and queue their changes, and SyncTransforms applies them; a fixed step and the
 * overlap queries sync first. While Box2D steps, its callbacks only count touching sensor fixtures
 * per pair of collider ids. After the step the poses are written back, the counts become events,
 * and the events are delivered last, so handlers find the new poses. The static Physics2D
 * functions at the end forward to the world that current_ points to, and some of them create it
 * when there is none.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/physics/Box2DBridge.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TapTarget.h"

namespace pinfall {

// One pointer for the whole process: the newest world takes it over, and Current() answers with it
// only while the engine that world was made under is still the current one.
PhysicsWorld* PhysicsWorld::current_ = nullptr;

namespace {

// Whether a trigger pair's key (trigger id high, other id low) names collider id.
bool Involves(std::uint64_t key, std::uint32_t id) {
    // With trigger 5 and other 9 the key is 0x0000000500000009: the shift gives 5, the mask gives
    // 9, and any other id is not involved.
    return static_cast<std::uint32_t>(key >> 32) == id || static_cast<std::uint32_t>(key & 0xFFFFFFFFu) == id;
}

}  // namespace

// ---------------------------------------------------------------- Box2D callbacks

bool PhysicsCallbacks::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    // A fixture without a collider has no layer, group or id to test, so nothing filters it.
    if (!a || !b) return true;
    // Only the first collider's row is read, and Box2D may pass the two in either order. That is
    // why SetLayerCollision keeps the matrix symmetric.
    if (((world->layerMatrix_[a->layer_] >> b->layer_) & 1u) == 0) return false;
    // Group 0 mixes with every group. Two non-zero groups must match: 1 meets 1 and 0, but not 2.
    if (a->collisionGroup_ != 0 && b->collisionGroup_ != 0 && a->collisionGroup_ != b->collisionGroup_)
        return false;
    if (world->ignoredPairs_.Contains(PhysicsWorld::PairKey(a->id_, b->id_))) return false;
    return true;
}

void PhysicsCallbacks::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Contacts between two solid fixtures are left to the solver; just those with at least one
    // sensor are counted as trigger contacts.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    world->OnSensorContact(ColliderOf(fa), ColliderOf(fb), fa->IsSensor(), fb->IsSensor(), true);
}

void PhysicsCallbacks::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    world->OnSensorContact(ColliderOf(fa), ColliderOf(fb), fa->IsSensor(), fb->IsSensor(), false);
}

void PhysicsCallbacks::SayGoodbye(b2Joint* joint) {
    auto* h = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    // Box2D calls this for a joint that goes away with one of its bodies. The pointer is dropped
    // before it dangles, and a joint that is still active waits to be made again by
    // CreateJointsWaitingFor.
    if (h && h->joint_ == joint) {
        h->joint_ = nullptr;
        if (h->active_) world->NoteJointWaiting(h);
    }
}

void PhysicsCallbacks::SayGoodbye(b2Fixture* fixture) {
    Collider2D* c = ColliderOf(fixture);
    if (!c) return;
    auto& fs = c->fixtures_;
    // Called when a fixture dies with its body. Left in the list, it would be a dangling pointer
    // for the Refilter loop in SyncTransforms.
    fs.erase(std::remove(fs.begin(), fs.end(), fixture), fs.end());
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(Scene* scene, const PhysicsSettings& settings)
    : engine_(Engine::Current()), scene_(scene), settings_(settings) {
    world_ = new b2World(ToB2(settings.gravity));
    callbacks_ = std::make_unique<PhysicsCallbacks>(this);
    world_->SetContactFilter(callbacks_.get());
    world_->SetContactListener(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    world_->SetAllowSleeping(true);
    b2BodyDef ground;
    // A default body definition gives a static body at the origin. It belongs to no component, so
    // bodyCount() takes it off the total.
    ground_ = world_->CreateBody(&ground);
    for (auto& row : layerMatrix_) row = kAllLayers;
    // Room for a board's worth of trigger contacts, so catching planks never allocates.
    triggerPairs_.Reserve(256);
    events_.reserve(32);
    dirtyTriggerPairs_.reserve(32);
    tapScratch_.reserve(16);
    if (engine_) engine_->AddFixedStepper(this);
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Set before anything is let go: syncs, steps, overlap queries and sensor contacts return at
    // once from here on, so whatever the Detach calls set off cannot queue new work.
    tearingDown_ = true;
    if (engine_) engine_->RemoveFixedStepper(this);
    // Components that outlive the world (kept across scene loads) go inert.
    for (auto& [id, c] : collidersById_) c->Detach();
    collidersById_.clear();
    for (auto* rb : bodies_)
        if (rb) rb->Detach();
    for (auto* j : joints_) j->Detach();
    waitingJoints_.clear();
    for (auto* t : tapTargets_) {
        t->world_ = nullptr;
        t->slot_ = -1;
    }
    // Deleting the Box2D world frees its bodies, fixtures and joints, so the components have to be
    // detached before this point.
    delete world_;
    world_ = nullptr;
    // A newer world may already have taken the pointer over; then it stays.
    if (current_ == this) current_ = nullptr;
}

// Gives back the current world when it already serves this scene under this engine, and the
// settings passed in then go unused. A new world belongs to the scene, whose unload callback
// deletes it, so callers must not.
PhysicsWorld& PhysicsWorld::Create(Scene& scene, const PhysicsSettings& settings) {
    if (current_ && current_->engine_ == Engine::Current() && current_->scene_ == &scene) return *current_;
    auto* w = new PhysicsWorld(&scene, settings);
    scene.onUnload.push_back([w] { delete w; });
    return *w;
}

PhysicsWorld* PhysicsWorld::Current() {
    return current_ && current_->engine_ == Engine::Current() ? current_ : nullptr;
}

PhysicsWorld& PhysicsWorld::Ensure() {
    if (auto* w = Current()) return *w;
    Engine& e = Engine::Get();
    Scene* s = e.scenes.active();
    // With no active scene the world is tied to the survivors scene, and so lives until that one
    // unloads.
    if (!s) s = e.scenes.survivors();
    return Create(*s);
}

// ---------------------------------------------------------------- settings

Vec2 PhysicsWorld::gravity() const {
    return FromB2(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 g) {
    settings_.gravity = g;
    world_->SetGravity(ToB2(g));
    // Box2D does not move sleeping bodies, so a body at rest would ignore the new gravity until
    // something else woke it. Static and kinematic bodies do not feel gravity and are left alone.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld::SetIterations(int velocity, int position) {
    // Each count is held at 1 or more: SetIterations(0, -3) stores 1 and 1.
    settings_.velocityIterations = std::max(1, velocity);
    settings_.positionIterations = std::max(1, position);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) {
        Log::Warning("[Physics] layer collision {} / {}: layers are 0..31", a, b);
        return;
    }
    // Both rows change together. Switching off layers 3 and 5 clears bit 5 in row 3 and bit 3 in
    // row 5, so the filter answers the same whichever collider comes first.
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    // Box2D keeps the filter's answer for a contact that already exists, so active colliders on
    // either layer are queued to be asked about again.
    for (Collider2D* c : activeColliders_)
        if (c->layer_ == a || c->layer_ == b) QueueRefilter(c);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    // A layer out of range counts as colliding with nothing.
    if (a < 0 || a >= kPhysicsLayerCount || b < 0 || b >= kPhysicsLayerCount) return false;
    return ((layerMatrix_[a] >> b) & 1u) != 0;
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < kPhysicsLayerCount ? layerMatrix_[layer] : 0u;
}

// ---------------------------------------------------------------- ignored pairs

void PhysicsWorld::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!a || !b || a == b) return;
    for (Collider2D* c : {a, b}) {
        // A collider that was never enabled may not be registered yet. It is registered here, so
        // that the pair can be found and removed by id when the collider goes.
        if (c->world_ == this) continue;
        if (c->world_) {
            Log::Warning("[Physics] IgnoreCollision: \"{}\" belongs to another physics world",
                         c->gameObject() ? c->gameObject()->name() : "");
            return;
        }
        RegisterCollider(c);
    }
    std::uint64_t key = PairKey(a->id_, b->id_);
    if (ignore) {
        // An unchanged pair returns early, which keeps ids from being listed twice in ignoredWith_
        // and saves a needless refilter.
        if (!ignoredPairs_.Insert(key).second) return;
        // Each collider lists its partners' ids, so UnregisterCollider can remove its pairs
        // without a walk through the whole set.
        a->ignoredWith_.push_back(b->id_);
        b->ignoredWith_.push_back(a->id_);
    } else {
        if (!ignoredPairs_.Erase(key)) return;
        auto drop = [](std::vector<std::uint32_t>& v, std::uint32_t id) {
            auto it = std::find(v.begin(), v.end(), id);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        };
        drop(a->ignoredWith_, b->id_);
        drop(b->ignoredWith_, a->id_);
    }
    // Contacts in progress are re-filtered at the next sync, so they end (or start) at the next step.
    QueueRefilter(a);
    QueueRefilter(b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b || a == b) return false;
    return ignoredPairs_.Contains(PairKey(a->id_, b->id_));
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::RegisterCollider(Collider2D* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    collidersById_[c->id_] = c;
}

void PhysicsWorld::UnregisterCollider(Collider2D* c) {
    if (c->world_ != this) return;
    DeactivateCollider(c);
    // The pairs go from both sides: out of the shared set, and out of each partner's own list if
    // that partner is still registered.
    for (std::uint32_t other : c->ignoredWith_) {
        ignoredPairs_.Erase(PairKey(c->id_, other));
        if (Collider2D* o = ColliderById(other)) {
            auto& v = o->ignoredWith_;
            auto it = std::find(v.begin(), v.end(), c->id_);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        }
    }
    c->ignoredWith_.clear();
    // Trigger pairs are dropped here without queuing exits; ReportExitsNow is the one that queues
    // them. This has to happen while the id is still in collidersById_, because ForgetTriggerPair
    // finds both colliders by id to lower their counts.
    if (c->triggerPairs_ > 0)
        triggerPairs_.EraseIf([&](std::uint64_t key, TriggerPair&) {
            if (!Involves(key, c->id_)) return false;
            ForgetTriggerPair(key);
            return true;
        });
    if (c->refilterQueued_) {
        refilter_.erase(std::remove(refilter_.begin(), refilter_.end(), c), refilter_.end());
        c->refilterQueued_ = false;
    }
    // Events still waiting for this collider hold just its id, so DeliverEvents finds nothing and
    // skips them.
    collidersById_.erase(c->id_);
    c->world_ = nullptr;
}

void PhysicsWorld::ActivateCollider(Collider2D* c) {
    if (c->activeSlot_ >= 0) return;
    // The slot must be set before QueueSync below, which notes only colliders that have one.
    // Nothing is built here: the dirty flags are left for Sync in the next SyncTransforms.
    c->activeSlot_ = static_cast<int>(activeColliders_.size());
    activeColliders_.push_back(c);
    c->geometryDirty_ = true;
    c->attachDirty_ = true;
    QueueSync(c);
    c->WatchTransform(true);
}

void PhysicsWorld::QueueSync(Collider2D* c) {
    // Keeps the next sync from returning early and makes it work in the order of the world's
    // lists.
    syncDirty_ = true;
    if (c->activeSlot_ >= 0) NoteMoved(c);  // an inactive one is looked at again when enabled
}

void PhysicsWorld::DeactivateCollider(Collider2D* c) {
    int slot = c->activeSlot_;
    if (slot < 0) return;
    Collider2D* last = activeColliders_.back();
    // The last collider fills the freed place: removing A from [A, B, C] leaves [C, B] with C's
    // slot now 0. When c is itself the last, it gets its old slot back for a moment, so its slot
    // is set to -1 only after this.
    activeColliders_[slot] = last;
    last->activeSlot_ = slot;
    activeColliders_.pop_back();
    c->activeSlot_ = -1;
    c->WatchTransform(false);
    ForgetMoved(c);
}

void PhysicsWorld::RegisterBody(Rigidbody2D* rb) {
    rb->bodySlot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    // The new body is appended whatever its depth; WriteBack sorts the list again before it relies
    // on parents coming first.
    bodiesSorted_ = false;
    syncDirty_ = true;  // its colliders re-attach at the next sync
    NoteMoved(rb);
}

void PhysicsWorld::UnregisterBody(Rigidbody2D* rb) {
    syncDirty_ = true;  // its colliders look for another host at the next sync
    if (rb->bodySlot_ >= 0) {
        // A gap, closed at the next step: the others keep their order.
        bodies_[static_cast<size_t>(rb->bodySlot_)] = nullptr;
        rb->bodySlot_ = -1;
        // Closes the gaps early once they fill more than half the list: with 10 places, 5 gaps
        // stay (10 is not above 10) and the sixth closes them.
        if (++bodyGaps_ * 2 > bodies_.size()) CloseBodyGaps();
    }
    if (rb->forcesQueued_) {
        // FixedStep walks this list without looking for nulls, so the entry is taken out rather
        // than left as a gap.
        forceBodies_.erase(std::remove(forceBodies_.begin(), forceBodies_.end(), rb), forceBodies_.end());
        rb->forcesQueued_ = false;
    }
    ForgetMoved(rb);
    ForgetBody(rb);
}

namespace {

// A body or collider joins its list of moved ones once, and leaves a gap there when it goes away
// (the others keep their order).
template <typename T>
void Note(std::vector<T*>& moved, T* item, int T::*slot) {
    // A slot of 0 or more means the item is already listed, so however often it moves between two
    // syncs it is handled once.
    if (item->*slot >= 0) return;
    item->*slot = static_cast<int>(moved.size());
    moved.push_back(item);
}

template <typename T>
void Forget(std::vector<T*>& moved, T* item, int T::*slot) {
    if (item->*slot < 0) return;
    moved[static_cast<size_t>(item->*slot)] = nullptr;
    item->*slot = -1;
}

// Puts the list in the order of the world's own lists (key: the place there), as a look at every
// body and collider would meet them, dropping the gaps.
template <typename T>
void SortByPlace(std::vector<T*>& moved, int T::*slot, int T::*place) {
    moved.erase(std::remove(moved.begin(), moved.end(), nullptr), moved.end());
    std::sort(moved.begin(), moved.end(), [&](const T* a, const T* b) { return a->*place < b->*place; });
    // Slots have to follow the new order, or a later Forget would blank another item's entry.
    for (size_t i = 0; i < moved.size(); ++i) moved[i]->*slot = static_cast<int>(i);
}

}  // namespace

void PhysicsWorld::NoteMoved(Rigidbody2D* rb) {
    Note(movedBodies_, rb, &Rigidbody2D::moveSlot_);
}
void PhysicsWorld::NoteMoved(Collider2D* c) {
    Note(movedColliders_, c, &Collider2D::moveSlot_);
}
void PhysicsWorld::ForgetMoved(Rigidbody2D* rb) {
    Forget(movedBodies_, rb, &Rigidbody2D::moveSlot_);
}
void PhysicsWorld::ForgetMoved(Collider2D* c) {
    Forget(movedColliders_, c, &Collider2D::moveSlot_);
}

void PhysicsWorld::ForgetBody(Rigidbody2D* rb) {
    // Joints pinned to this body lose it (Box2D removes their joints with the body).
    for (HingeJoint2D* j : joints_)
        if (j->connected_ == rb) j->connected_ = nullptr;
}

void PhysicsWorld::RegisterJoint(HingeJoint2D* j) {
    if (j->world_ == this) return;
    j->world_ = this;
    // Counts registrations and is not reused, so CreateJointsWaitingFor can make joints in the
    // order they were registered.
    j->serial_ = jointsRegistered_++;
    joints_.push_back(j);
}

void PhysicsWorld::UnregisterJoint(HingeJoint2D* j) {
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
    if (j->waiting_) {
        waitingJoints_.erase(std::remove(waitingJoints_.begin(), waitingJoints_.end(), j),
                             waitingJoints_.end());
        j->waiting_ = false;
    }
    j->world_ = nullptr;
}

void PhysicsWorld::NoteJointWaiting(HingeJoint2D* j) {
    // A joint that has since been made keeps its flag and its place until the next clean-up in
    // CreateJointsWaitingFor. If it loses its Box2D joint before then, it is already on the list.
    if (j->waiting_ || j->world_ != this) return;
    j->waiting_ = true;
    waitingJoints_.push_back(j);
}

void PhysicsWorld::CreateJointsWaitingFor(Rigidbody2D* rb) {
    if (waitingJoints_.empty()) return;
    // Those made (or switched off) since they began to wait leave the list.
    std::erase_if(waitingJoints_, [](HingeJoint2D* j) {
        if (!j->joint_ && j->active_) return false;
        j->waiting_ = false;
        return true;
    });
    // The matching joints are copied out because MakeJoint can lead back into this function, which
    // would change waitingJoints_ during the walk. For the same reason each one is checked again
    // just before it is made.
    std::vector<HingeJoint2D*> ready;
    for (HingeJoint2D* j : waitingJoints_)
        if (j->connected_ == rb || j->gameObject() == rb->gameObject()) ready.push_back(j);
    std::sort(ready.begin(), ready.end(),
              [](const HingeJoint2D* a, const HingeJoint2D* b) { return a->serial_ < b->serial_; });
    // Making one may make a body, and so other joints, on the way.
    for (HingeJoint2D* j : ready)
        if (!j->joint_ && j->active_ && j->world_ == this) j->MakeJoint(*this);
}

void PhysicsWorld::RegisterTapTarget(TapTarget* t) {
    if (t->slot_ >= 0) return;
    t->world_ = this;
    t->slot_ = static_cast<int>(tapTargets_.size());
    // Grows with every registration, so a target switched off and on again goes behind the others
    // when a ray meets them at equal distance.
    t->enabledAt_ = tapTargetsEnabled_++;
    tapTargets_.push_back(t);
}

void PhysicsWorld::UnregisterTapTarget(TapTarget* t) {
    int slot = t->slot_;
    if (slot < 0 || t->world_ != this) return;
    // The last takes the freed place: hits are ordered by distance and enabling order, not by this list.
    TapTarget* last = tapTargets_.back();
    tapTargets_[static_cast<size_t>(slot)] = last;
    last->slot_ = slot;
    tapTargets_.pop_back();
    t->slot_ = -1;
    t->world_ = nullptr;
}

void PhysicsWorld::QueueRefilter(Collider2D* c) {
    if (c->refilterQueued_ || c->world_ != this) return;
    c->refilterQueued_ = true;
    refilter_.push_back(c);
}

void PhysicsWorld::QueueForces(Rigidbody2D* rb) {
    if (rb->forcesQueued_) return;
    rb->forcesQueued_ = true;
    forceBodies_.push_back(rb);
}

Collider2D* PhysicsWorld::ColliderById(std::uint32_t id) const {
    auto it = collidersById_.find(id);
    return it == collidersById_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::SyncTransforms() {
    // A call made from within a sync would start over on lists in use, and Box2D forbids changes
    // to bodies and fixtures while it steps, so both cases return without doing anything.
    if (syncing_ || locked_ || tearingDown_) return;
    // Nothing moved, attached or changed shape since the last sync: it would find nothing to do.
    // (Queries sync first, and the obstruction checker asks hundreds in a row.)
    if (!syncDirty_ && refilter_.empty() && movedBodies_.empty() && movedColliders_.empty()) return;
    // Colliders waiting to attach or to be rebuilt are on the moved list too. With any of them
    // (or a body added or gone) the sync goes in the order of the world's lists, so pieces and
    // bodies are made in the same order whatever order the changes came in; otherwise in the order
    // the moves came in.
    if (syncDirty_) {
        SortByPlace(movedBodies_, &Rigidbody2D::moveSlot_, &Rigidbody2D::bodySlot_);
        SortByPlace(movedColliders_, &Collider2D::moveSlot_, &Collider2D::activeSlot_);
    }
    // Cleared before the work, so a QueueSync raised during it still marks the next sync.
    syncDirty_ = false;
    syncing_ = true;
    // Bodies first, so colliders measure themselves against the new body poses. Flags are
    // cleared only after both: several components may share one transform.
    for (size_t i = 0; i < movedBodies_.size(); ++i)
        if (Rigidbody2D* rb = movedBodies_[i]; rb && rb->body_ && rb->transform()->hasChanged)
            rb->SyncFromTransform();
    // The size is read again each round and the list is walked by index, so an entry added by a
    // Sync call is reached too and growth of the vector does no harm.
    for (size_t i = 0; i < movedColliders_.size(); ++i)
        if (Collider2D* c = movedColliders_[i]) c->Sync();
    for (Rigidbody2D* rb : movedBodies_)
        if (rb) {
            rb->transform()->hasChanged = false;
            rb->moveSlot_ = -1;
        }
    for (Collider2D* c : movedColliders_)
        if (c) {
            c->transform()->hasChanged = false;
            c->moveSlot_ = -1;
        }
    movedBodies_.clear();
    movedColliders_.clear();
    if (!refilter_.empty()) {
        for (Collider2D* c : refilter_) {
            // The flag goes down as the entry is handled, so the collider can be queued again
            // afterwards.
            c->refilterQueued_ = false;
            for (b2Fixture* f : c->fixtures_) f->Refilter();
            // A sleeping body would not notice a contact that may now start.
            if (b2Body* host = c->hostBody(); host && host->GetType() != b2_staticBody) host->SetAwake(true);
        }
        refilter_.clear();
        // Refilter flags existing contacts and touches the broad-phase proxies, but makes no
        // contacts. This search makes the pairs that are now allowed, so they are there when the
        // next step begins.
        FindNewContactsNow();
    }
    syncing_ = false;
}

void PhysicsWorld::FindNewContactsNow() {
    if (locked_ || tearingDown_) return;
    // GetContactManager is const only; the manager is ours to drive between steps.
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negated test so that a NaN time step is refused along with zero and negative
    // ones.
    if (tearingDown_ || !(dt > 0)) return;
    // Moves made by code go in first, so the queued forces below act on bodies at their current
    // places.
    SyncTransforms();
    for (Rigidbody2D* rb : forceBodies_) rb->ApplyPendingForces();
    forceBodies_.clear();
    locked_ = true;
    const auto start = std::chrono::steady_clock::now();
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    // Adds up the time spent in the Box2D step alone, without the sync, the write-back or the
    // handlers.
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    locked_ = false;
    ++stepCount_;
    // The order matters: transforms first, then the counts are turned into events, then the
    // handlers run. Handlers called earlier would read the poses from before the step.
    WriteBack();
    CollectDirtyTriggerPairs();
    DeliverEvents();
}

// Advances Box2D and nothing else: no sync, no queued forces, no write-back and no trigger calls.
// Sensor contacts are still counted meanwhile, and the next FixedStep turns them into events.
void PhysicsWorld::StepSimulationOnly(float dt) {
    if (tearingDown_ || !(dt > 0)) return;
    locked_ = true;
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    locked_ = false;
}

void PhysicsWorld::CloseBodyGaps() {
    if (bodyGaps_ == 0) return;
    size_t w = 0;
    for (Rigidbody2D* rb : bodies_)
        if (rb) {
            rb->bodySlot_ = static_cast<int>(w);
            // Slides the remaining bodies down without changing their order: [A, null, B, null, C]
            // becomes [A, B, C] with slots 0, 1 and 2.
            bodies_[w++] = rb;
        }
    bodies_.resize(w);
    bodyGaps_ = 0;
}

// Needs a list without gaps, as it reads the depth of every entry; WriteBack closes them first.
// Depths 0, 2, 1 become 0, 1, 2, and the slots are numbered anew at the end.
void PhysicsWorld::SortBodiesByDepth() {
    // Insertion sort: stable, allocation-free and quick on the nearly sorted list.
    for (size_t i = 1; i < bodies_.size(); ++i) {
        Rigidbody2D* rb = bodies_[i];
        size_t j = i;
        while (j > 0 && bodies_[j - 1]->depth_ > rb->depth_) {
            bodies_[j] = bodies_[j - 1];
            --j;
        }
        bodies_[j] = rb;
    }
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->bodySlot_ = static_cast<int>(i);
    bodiesSorted_ = true;
}

void PhysicsWorld::WriteBack() {
    CloseBodyGaps();
    if (!bodiesSorted_) SortBodiesByDepth();
    writingBack_ = true;
    // Parents before children: writing a parent moves its children's transforms, and a child with a
    // body of its own is then put back where its body is.
    // Most bodies are at rest and only looked at; asking for their memory a few bodies ahead
    // keeps the walk from waiting on each one in turn.
    constexpr size_t kAhead = 4;
    const size_t n = bodies_.size();
    for (size_t i = 0; i < n; ++i) {
        // Works in two stages, since reading body_ needs the component itself in memory. Entry 8
        // is asked for at i = 0, its body and transform at i = 4, and all three are used at i = 8.
        if (i + 2 * kAhead < n) __builtin_prefetch(bodies_[i + 2 * kAhead]);
        if (i + kAhead < n) {
            const Rigidbody2D* ahead = bodies_[i + kAhead];
            __builtin_prefetch(ahead->body_);
            __builtin_prefetch(ahead->transform());
        }
        Rigidbody2D* rb = bodies_[i];
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled()) continue;
        Transform* t = rb->transform();
        bool moving = b->GetType() != b2_staticBody && b->IsAwake();
        // A resting body is written too if its transform changed, for example because its parent
        // was written earlier in this walk.
        if (moving || t->hasChanged) {
            rb->WriteToTransform();
            // Cleared so that the next sync does not take the simulated pose for a move made by
            // code.
            t->hasChanged = false;
        }
    }
    // Colliders on child objects moved with their body (their place on it did not change) and were
    // not noted as moved; a sync that looks at them anyway finds their place unchanged.
    writingBack_ = false;
}

// ---------------------------------------------------------------- triggers

void PhysicsWorld::OnSensorContact(Collider2D* a, Collider2D* b, bool sensorA, bool sensorB, bool begin) {
    if (tearingDown_ || !a || !b) return;
    // Two overlapping triggers make two pairs, one for each as the trigger, so both sides get
    // their own enter and exit.
    if (sensorA) CountTriggerPair(a, b, begin);
    if (sensorB) CountTriggerPair(b, a, begin);
}

void PhysicsWorld::CountTriggerPair(Collider2D* trigger, Collider2D* other, bool begin) {
    std::uint64_t key = (std::uint64_t{trigger->id_} << 32) | other->id_;
    if (begin) {
        auto [pair, added] = triggerPairs_.Insert(key);
        // The counts on the colliders are of pairs in the table, not of contacts. At zero, the
        // exit and unregister paths can skip the search through the table.
        if (added) {
            ++trigger->triggerPairs_;
            ++other->triggerPairs_;
        }
        TriggerPair& p = *pair;
        // Counts touching fixtures, since a collider may have several. If two fixtures of one
        // collider enter a trigger the count is 2; when one leaves it is 1 and the collider is
        // still inside.
        ++p.touching;
        if (!p.dirty) {
            p.dirty = true;
            dirtyTriggerPairs_.push_back(key);
        }
    } else {
        TriggerPair* p = triggerPairs_.Find(key);
        // The pair may have been removed already by ReportExitsNow or UnregisterCollider, with
        // Box2D ending the contact only afterwards.
        if (!p) return;
        --p->touching;
        if (!p->dirty) {
            p->dirty = true;
            dirtyTriggerPairs_.push_back(key);
        }
    }
}

// Compares what touches now with what was last reported, so changes that cancel out between two
// collections stay silent. A pair that began and ended is removed without an event; one that ended
// and began again has touching above 0 and reported still set, and sends nothing.
void PhysicsWorld::CollectDirtyTriggerPairs() {
    for (std::uint64_t key : dirtyTriggerPairs_) {
        // The key of a pair removed after it was marked is still in this list and is passed over.
        TriggerPair* found = triggerPairs_.Find(key);
        if (!found) continue;
        TriggerPair& p = *found;
        p.dirty = false;
        auto trig = static_cast<std::uint32_t>(key >> 32);
        auto other = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        if (p.touching > 0) {
            if (!p.reported) {
                p.reported = true;
                events_.push_back({trig, other, true});
            }
        } else {
            if (p.reported) events_.push_back({trig, other, false});
            ForgetTriggerPair(key);
            triggerPairs_.Erase(key);
        }
    }
    dirtyTriggerPairs_.clear();
}

// Queues an exit for each reported pair of this collider and removes its pairs, without waiting
// for Box2D to end the contacts. When those ends come they find no pair, so no exit is sent twice.
// The handlers are called by DeliverEvents, and only if both colliders are still registered then.
void PhysicsWorld::ReportExitsNow(Collider2D* c) {
    if (c->triggerPairs_ == 0) return;  // the usual case: no look through the whole table
    triggerPairs_.EraseIf([&](std::uint64_t key, TriggerPair& p) {
        if (!Involves(key, c->id_)) return false;
        if (p.reported)
            events_.push_back({static_cast<std::uint32_t>(key >> 32),
                               static_cast<std::uint32_t>(key & 0xFFFFFFFFu), false});
        ForgetTriggerPair(key);
        return true;
    });
}

void PhysicsWorld::ForgetTriggerPair(std::uint64_t key) {
    for (std::uint32_t id :
         {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xFFFFFFFFu)})
        if (Collider2D* c = ColliderById(id)) --c->triggerPairs_;
}

void PhysicsWorld::DeliverEvents() {
    if (!CanDeliverNow() || events_.empty()) return;
    delivering_ = true;
    // Handlers may disable or destroy colliders (adding exits to this list) or whole objects, so
    // both colliders are looked up again before every call.
    for (size_t i = 0; i < events_.size(); ++i) {
        // Copied, because a handler can add events and make the vector move its storage. Events
        // added that way are reached by this same loop.
        TriggerEvent e = events_[i];
        Collider2D* trig = ColliderById(e.trigger);
        Collider2D* other = ColliderById(e.other);
        if (!trig || !other) continue;
        for (size_t k = 0;; ++k) {
            // Compared by id before trig is used: the previous handler may have destroyed it, and
            // then the pointer must not be followed.
            if (ColliderById(e.trigger) != trig || ColliderById(e.other) != other) break;
            GameObject* go = trig->gameObject();
            // Calls go to the components of the trigger's own object. The list's size is read
            // again each time because a handler may add or remove components, and an object
            // switched off by one gets no further calls.
            if (!IsAliveAndActive(go) || k >= go->components().size()) break;
            Component* comp = go->components()[k].get();
            if (!comp->enabled()) continue;
            if (e.enter) {
                comp->OnTriggerEnter2D(other);
            } else {
                comp->OnTriggerExit2D(other);
            }
        }
    }
    events_.clear();
    delivering_ = false;
}

// ---------------------------------------------------------------- queries

namespace {

// Box2D hands over each fixture whose bounding box meets the query box, and returning true asks
// for the next. The exact test is done here, and a collider with several fixtures is listed once.
struct PointQuery final : b2QueryCallback {
    b2Vec2 point;
    std::uint32_t mask;
    std::vector<Collider2D*>* out;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || (mask & LayerBit(c->layer())) == 0) return true;
        if (std::find(out->begin(), out->end(), c) != out->end()) return true;
        if (f->TestPoint(point)) out->push_back(c);
        return true;
    }
};

// Same scheme as PointQuery, but with an exact shape overlap test. The circle's centre is already
// in world coordinates, hence the identity transform on its side.
struct CircleQuery final : b2QueryCallback {
    b2CircleShape circle;
    b2Transform identity;
    std::uint32_t mask;
    std::vector<Collider2D*>* out;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || (mask & LayerBit(c->layer())) == 0) return true;
        if (std::find(out->begin(), out->end(), c) != out->end()) return true;
        const b2Shape* shape = f->GetShape();
        // A chain shape has one child per edge, so each is tested; the first that meets the circle
        // settles it.
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(&circle, 0, shape, child, identity, f->GetBody()->GetTransform())) {
                out->push_back(c);
                break;
            }
        }
        return true;
    }
};

// The broad phase reports fixtures in an order that depends on its tree, so sorting by id makes
// the results repeatable.
void SortById(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) { return a->id() < b->id(); });
}

}  // namespace

void PhysicsWorld::OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t mask) {
    out.clear();
    if (tearingDown_) return;
    SyncTransforms();
    PointQuery q;
    q.point = ToB2(point);
    q.mask = mask;
    q.out = &out;
    b2AABB box;
    // A tiny box around the point only picks the candidates; TestPoint decides.
    box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
    box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
    world_->QueryAABB(&q, box);
    SortById(out);
}

void PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out,
                                 std::uint32_t mask) {
    out.clear();
    if (tearingDown_) return;
    // A negative or NaN radius is taken as 0.
    if (!(radius >= 0)) radius = 0;
    SyncTransforms();
    CircleQuery q;
    q.circle.m_p = ToB2(center);
    q.circle.m_radius = radius;
    q.identity.SetIdentity();
    q.mask = mask;
    q.out = &out;
    b2AABB box;
    // For a centre at x = 2 and radius 0.5 the box runs from 1.4999 to 2.5001, so a shape that
    // just touches the circle is still a candidate.
    box.lowerBound = {center.x - radius - 1e-4f, center.y - radius - 1e-4f};
    box.upperBound = {center.x + radius + 1e-4f, center.y + radius + 1e-4f};
    world_->QueryAABB(&q, box);
    SortById(out);
}

void PhysicsWorld::RaycastTapTargets(Vec3 origin, Vec3 direction, std::vector<TapHit>& out, float maxDistance,
                                     std::uint32_t mask) {
    out.clear();
    float len = direction.Length();
    // A zero or NaN direction gives no hits. No sync is needed in this method, as it asks the tap
    // targets for their places and not Box2D.
    if (!(len > 1e-12f)) return;
    Vec3 d = direction / len;
    if (std::fabs(d.z) < 1e-6f) return;  // a ray in the board plane meets no disc face-on
    for (TapTarget* t : tapTargets_) {
        if ((mask & LayerBit(t->layer)) == 0) continue;
        Vec3 c = t->worldCenter();
        float r = t->worldRadius();
        // Distance along the ray to the disc's z plane. From z = -10 looking along +z, a disc at z
        // = 2 gives s = 12, in board units because d has length 1.
        float s = (c.z - origin.z) / d.z;
        // Leaves out discs behind the origin and those beyond the reach of the ray.
        if (s < 0 || s > maxDistance) continue;
        Vec3 p = origin + d * s;
        // The disc lies flat in the board plane, so x and y decide, and the rim counts: an offset
        // of (3, 4) with radius 5 gives 25 <= 25, a hit.
        if ((p.xy() - c.xy()).SqrLength() <= r * r) out.push_back({t, p, s});
    }
    // Nearest first; equal distances go in the order the targets were enabled in.
    auto after = [](const TapHit& a, const TapHit& b) {
        return a.distance > b.distance ||
               (a.distance == b.distance && a.target->enabledAt_ > b.target->enabledAt_);
    };
    // An insertion sort in place: distances 12, 7, 9 become 7, 9, 12.
    for (size_t i = 1; i < out.size(); ++i) {
        TapHit h = out[i];
        size_t j = i;
        while (j > 0 && after(out[j - 1], h)) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = h;
    }
}

// ---------------------------------------------------------------- counters

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount() - 1;  // without the ground
}
int PhysicsWorld::contactCount() const {
    return world_->GetContactCount();
}
int PhysicsWorld::jointCount() const {
    return world_->GetJointCount();
}

// ---------------------------------------------------------------- Physics2D facade

std::vector<Collider2D*> Physics2D::OverlapPoint(Vec2 point, std::uint32_t mask) {
    std::vector<Collider2D*> out;
    OverlapPoint(point, out, mask);
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapCircle(Vec2 center, float radius, std::uint32_t mask) {
    std::vector<Collider2D*> out;
    OverlapCircle(center, radius, out, mask);
    return out;
}

void Physics2D::OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t mask) {
    // Emptied here as well, so that without a world the caller does not keep the results of an
    // earlier query.
    out.clear();
    if (auto* w = PhysicsWorld::Current()) w->OverlapPoint(point, out, mask);
}

void Physics2D::OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out, std::uint32_t mask) {
    out.clear();
    if (auto* w = PhysicsWorld::Current()) w->OverlapCircle(center, radius, out, mask);
}

std::vector<TapHit> Physics2D::RaycastTapTargets(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t mask) {
    std::vector<TapHit> out;
    if (auto* w = PhysicsWorld::Current()) w->RaycastTapTargets(origin, direction, out, maxDistance, mask);
    return out;
}

bool Physics2D::RaycastTapTarget(Vec3 origin, Vec3 direction, TapHit& hit, float maxDistance,
                                 std::uint32_t mask) {
    auto* w = PhysicsWorld::Current();
    if (!w) return false;
    // Uses a list kept by the world, so repeated picks can reuse its storage. On a miss hit is
    // left as it was.
    w->RaycastTapTargets(origin, direction, w->tapScratch_, maxDistance, mask);
    if (w->tapScratch_.empty()) return false;
    hit = w->tapScratch_.front();
    return true;
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    // Creates the world if need be, since the pair has to be stored somewhere. The matching getter
    // does not, because without a world no pair can be ignored.
    PhysicsWorld::Ensure().IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    auto* w = PhysicsWorld::Current();
    return w && w->GetIgnoreCollision(a, b);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores which layers collide, so the flag is turned round here and in the getter
    // below.
    PhysicsWorld::Ensure().SetLayerCollision(a, b, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    auto* w = PhysicsWorld::Current();
    // Without a world the answer is false, in line with a new world's matrix, where all layers
    // collide.
    return w ? !w->GetLayerCollision(a, b) : false;
}

Vec2 Physics2D::gravity() {
    // Even this read creates a world when there is none, so the answer is the gravity that world
    // was set up with.
    return PhysicsWorld::Ensure().gravity();
}

void Physics2D::SetGravity(Vec2 g) {
    PhysicsWorld::Ensure().SetGravity(g);
}

void Physics2D::SyncTransforms() {
    if (auto* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace pinfall
