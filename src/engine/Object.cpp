/*
 * Keeps the object tree working: poses, sibling order, component callbacks and the ways an object
 * is created, moved, switched on or off and freed. Setters on a transform write local values and
 * mark the branch below as moved; matrices are worked out again when next read. Objects are owned
 * by an ObjectList, either their parent's or their scene's, and moving one means taking it out of
 * one list and putting it into another. Component callbacks go through ComponentAccess, whose
 * flags decide what is still due. Callbacks may change the tree while it is being walked, so the
 * walks go by index and check state again after calling out.
 */
#include "engine/Object.h"

#include <algorithm>
#include <bit>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace pinfall {

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

// Runs after the local fields are written, because MarkMoved calls watchers that may read the new
// pose. version_ counts changes to this transform's own values, while branchMoves_ goes up on this
// object and each ancestor, so a root can tell that something below it moved.
void Transform::MarkChanged() {
    localValid_ = false;
    ++version_;
    for (GameObject* o = owner_; o; o = o->parent_) ++o->branchMoves_;
    MarkMoved();
}

// Spreads a move down the branch. Only the world matrix is dropped here: a child's local matrix
// still holds when its parent moves. The walk does not stop at a child already marked, so watchers
// hear of each move even when no one read the matrix in between.
void Transform::MarkMoved() {
    hasChanged = true;
    worldValid_ = false;
    ++worldVersion_;
    ++changes_;
    const ObjectList& children = owner_->children_;
    // The children are scattered: asked for now, they arrive while the watchers here are called.
    for (size_t i = 0; i < children.slots(); ++i)
        if (const GameObject* c = children.at(i)) __builtin_prefetch(&c->transform_);
    // Each set bit is a place in the component list, and w &= w - 1 clears the lowest one: 0b1010
    // visits place 1, then place 3. The mask is a copy, so watchesTransform_ is tested again
    // before the call, and end is held to the present list size in case a callback changed the
    // list.
    if (std::uint64_t w = owner_->watchers_) {
        const auto& components = owner_->components_;
        for (; w; w &= w - 1) {
            const auto first = static_cast<size_t>(std::countr_zero(w));
            // Bit 63 stands for every place from 63 on.
            const size_t end = std::min(first < 63 ? first + 1 : components.size(), components.size());
            for (size_t i = first; i < end; ++i)
                if (Component* c = components[i].get(); c && c->watchesTransform_) c->OnTransformChanged();
        }
    }
    // Gaps left by ObjectList::Take read as null and are skipped.
    for (size_t i = 0; i < children.slots(); ++i)
        if (GameObject* c = children.at(i)) c->transform_.MarkMoved();
}

const Affine3& Transform::LocalMatrix() const {
    if (!localValid_) {
        local_ = Affine3::TRS(localPosition_, localEuler_, localScale_);
        localValid_ = true;
    }
    return local_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    MarkChanged();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkChanged();
}

const Affine3& Transform::LocalToWorld() const {
    // A valid matrix implies valid ones in all ancestors, since MarkMoved clears whole branches.
    // The recursion below therefore climbs only to the nearest ancestor that is still valid.
    if (worldValid_) return world_;
    // Always the parent's world matrix times the local one, so a matrix worked out again is the
    // same to the last bit as a kept one, and siblings share their parent's.
    const GameObject* p = owner_->parent_;
    world_ = p ? p->transform_.LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldValid_ = true;
    return world_;
}

// Stores the local position that lands on the given world point. Under an unturned, unscaled
// parent at (10, 0), world (12, 0) is stored as (2, 0).
void Transform::SetPosition(Vec3 world) {
    if (auto* p = parent()) {
        SetLocalPosition(p->WorldToLocal().Apply(world));
    } else {
        SetLocalPosition(world);
    }
}

// Writes both values before marking, so watchers are called once and never see the new turn with
// the old position.
void Transform::SetLocalEulerAnglesAndPosition(Vec3 localEuler, Vec3 localPosition) {
    localEuler_ = localEuler;
    localPosition_ = localPosition;
    MarkChanged();
}

// Adds the z angles up the parent chain without wrapping: 200 under 200 gives 400. Scales and
// turns about x or y play no part.
float Transform::rotationZ() const {
    float z = 0;
    for (const GameObject* o = owner_; o; o = o->parent_) z += o->transform_.localEuler_.z;
    return z;
}

// Inverse of rotationZ: under parents that add up to 30, a world angle of 90 is stored as 60.
void Transform::SetRotationZ(float worldDegrees) {
    float parentZ = parent() ? parent()->rotationZ() : 0.0f;
    localEuler_.z = worldDegrees - parentZ;
    MarkChanged();
}

Vec3 Transform::eulerAngles() const {
    Vec3 e;
    for (const GameObject* o = owner_; o; o = o->parent_) e += o->transform_.localEuler_;
    return e;
}

// Subtracts axis by axis, matching the plain sums of eulerAngles rather than a true composition of
// rotations.
void Transform::SetEulerAngles(Vec3 worldEuler) {
    Vec3 parentE = parent() ? parent()->eulerAngles() : Vec3{};
    localEuler_ = worldEuler - parentE;
    MarkChanged();
}

// Multiplies the scales axis by axis up the chain. Rotations between the levels are ignored, so
// this is exact only where they do not mix the axes.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = owner_->parent_; p; p = p->parent_)
        s = Vec3::Scale(s, p->transform_.localScale_);
    return s;
}

// Moves the position around the pivot and turns the object by the same angle, keeping world z. For
// a point at (3, 1), pivot (1, 1) and 90 degrees, d is (2, 0), r is (0, 2) and the result is (1,
// 3).
void Transform::RotateAround(Vec2 pivot, float degrees) {
    Vec3 p = position();
    float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    Vec2 d = p.xy() - pivot;
    Vec2 r{d.x * c - d.y * s, d.x * s + d.y * c};
    SetPosition(Vec3(pivot + r, p.z));
    // In a mirror (a 180° turn about x or y here or above, or a parent's negative scale) the own
    // rotation about z turns the object the other way in the world.
    Affine2 w = LocalToWorld().To2D();
    // The object's own negative scale also flips the determinant but does not reverse its turn, so
    // it is cancelled out. A parent scaled (-1, 1) over an own scale of (1, 1) counts as mirrored;
    // an own scale of (-1, 1) under a plain parent does not.
    bool mirrored = (w.Determinant() < 0) != (localScale_.x * localScale_.y < 0);
    localEuler_.z += mirrored ? -degrees : degrees;
    MarkChanged();
}

Vec3 Transform::up() const {
    Vec3 v = LocalToWorld().ApplyVector({0, 1, 0});
    float l = v.Length();
    // An axis scaled to zero has no direction, so the unturned axis is returned instead of
    // dividing by zero.
    return l > 0 ? v / l : Vec3{0, 1, 0};
}
Vec3 Transform::right() const {
    Vec3 v = LocalToWorld().ApplyVector({1, 0, 0});
    float l = v.Length();
    return l > 0 ? v / l : Vec3{1, 0, 0};
}

// ---------------------------------------------------------------- ObjectList

ObjectList::~ObjectList() = default;

// Squeezes out the gaps in order and renumbers: [A, null, B] becomes [A, B] with slots 0 and 1.
// Before the first gap an item is moved onto itself, which unique_ptr's move assignment survives.
void ObjectList::Close() const {
    size_t w = 0;
    for (auto& o : items_)
        if (o) {
            o->slot_ = static_cast<int>(w);
            items_[w++] = std::move(o);
        }
    items_.resize(w);
    gaps_ = 0;
}

void ObjectList::PushBack(std::unique_ptr<GameObject> o) {
    o->slot_ = static_cast<int>(items_.size());
    items_.push_back(std::move(o));
}

// Hands over ownership, or returns null when o is not in this list. A removal from the middle
// leaves a null, so the other slots keep their numbers and removing many objects stays cheap. The
// list closes up once more than half is gaps: with four items, the third such removal does it (3 *
// 2 > 4).
std::unique_ptr<GameObject> ObjectList::Take(GameObject* o) {
    auto slot = static_cast<size_t>(o->slot_);
    if (o->slot_ < 0 || slot >= items_.size() || items_[slot].get() != o) return nullptr;
    auto own = std::move(items_[slot]);
    o->slot_ = -1;
    if (slot + 1 == items_.size()) {
        items_.pop_back();
    } else if (++gaps_ * 2 > items_.size()) {
        Close();
    }
    return own;
}

std::unique_ptr<GameObject> ObjectList::TakeLast() {
    // Gaps at the tail are dropped on the way to the last live object, each one leaving the gap
    // count.
    while (!items_.empty()) {
        auto last = std::move(items_.back());
        items_.pop_back();
        if (last) {
            last->slot_ = -1;
            return last;
        }
        --gaps_;
    }
    return nullptr;
}

// Slots equal sibling positions only without gaps, so they are closed first. An object that is not
// in the list also gives 0, the same answer as the first sibling.
int ObjectList::IndexOf(const GameObject* o) const {
    if (gaps_ > 0) Close();
    return o->slot_ >= 0 && static_cast<size_t>(o->slot_) < items_.size() && items_[o->slot_].get() == o
               ? o->slot_
               : 0;
}

// With the gaps closed, index counts live objects, and it is clamped to the list. Items from the
// insertion point on have shifted, so their slots are written again.
void ObjectList::Insert(int index, std::unique_ptr<GameObject> o) {
    if (gaps_ > 0) Close();
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, std::move(o));
    for (size_t i = static_cast<size_t>(index); i < items_.size(); ++i)
        items_[i]->slot_ = static_cast<int>(i);
}

void ObjectList::Clear() {
    items_.clear();
    gaps_ = 0;
}

// ---------------------------------------------------------------- Transform: siblings

ObjectList* GameObject::siblings() {
    // A child lives in its parent's list and a root in its scene's; null means the object has
    // neither.
    if (parent_) return &parent_->children_;
    Scene* s = scene();
    return s ? &s->roots_ : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}
Transform* Transform::GetChild(int i) const {
    return &owner_->children_.items().at(static_cast<size_t>(i))->transform_;
}

int Transform::GetSiblingIndex() const {
    auto* sib = owner_->siblings();
    return sib ? sib->IndexOf(owner_) : 0;
}

// The index applies to the list without this object: moving A to 1 in [A, B, C] takes it out,
// leaving [B, C], and gives [B, A, C]. The pose is untouched, so the transform is not marked.
void Transform::SetSiblingIndex(int index) {
    auto* sib = owner_->siblings();
    if (!sib) return;
    auto self = sib->Take(owner_);
    if (!self) return;
    sib->Insert(index, std::move(self));
    owner_->NoteChange(false);
}
void Transform::SetAsLastSibling() {
    // Larger than any real list; Insert clamps it to the end.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// ---------------------------------------------------------------- Component

Component::~Component() {
    // The engine holds bare pointers to components for updates and routines, so they must be
    // withdrawn before the memory goes, whether or not Disable ran.
    if (auto* e = Engine::Current()) {
        e->UnregisterUpdate(this);
        e->StopRoutines(this);
    }
}

// Has no effect before the component is attached, so a constructor cannot ask for it; Awake is the
// earliest callback that can.
void Component::WatchTransform(bool watch) {
    if (watch == watchesTransform_ || !gameObject_) return;
    watchesTransform_ = watch;
    gameObject_->NoteWatcher(this);
}

void GameObject::NoteWatcher(const Component* c) {
    size_t i = 0;
    while (i < components_.size() && components_[i].get() != c) ++i;
    // Bit 63 is shared by several places, so it cannot be cleared for one component without
    // looking at the others.
    if (i >= 63) return NoteWatchers();  // far down the list, or not on it
    const std::uint64_t bit = std::uint64_t{1} << i;
    watchers_ = c->watchesTransform_ ? watchers_ | bit : watchers_ & ~bit;
}

// Rebuilds the mask from the flags. This is needed after a removal, since later components move
// down one place and their old bits no longer fit.
void GameObject::NoteWatchers() {
    watchers_ = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i] && components_[i]->watchesTransform_)
            watchers_ |= std::uint64_t{1} << std::min<size_t>(i, 63);
}

void Component::PauseUpdates() {
    if (!started_) return;  // Start still has to come through the per-frame list
    if (auto* e = Engine::Current()) e->UnregisterUpdate(this);
}

void Component::ResumeUpdates() {
    // Goes back on the list only while enabled; otherwise Enable registers the component when its
    // turn comes.
    if (auto* e = Engine::Current(); e && enabledCalled_) e->RegisterUpdate(this);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

namespace {
void DeliverEnable(Component* c);
void DeliverDisable(Component* c);
}  // namespace

// On an inactive object only the flag changes; UpdateActiveInHierarchy reads it when the object is
// switched on.
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject_) gameObject_->NoteChange(true);
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
    if (e) {
        DeliverEnable(this);
    } else {
        DeliverDisable(this);
    }
}

// Returns an empty handle when there is no engine or the object is inactive. The component's own
// enabled flag is not asked, so a disabled component on an active object can start routines.
RoutineHandle Component::StartRoutine(Routine r) {
    auto* e = Engine::Current();
    if (!e) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine not started: object \"{}\" is inactive",
                     gameObject_ ? gameObject_->name() : "");
        return {};
    }
    return e->StartRoutine(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle& h) {
    if (auto* e = Engine::Current()) e->StopRoutine(h);
    h = {};
}

void Component::StopAllRoutines() {
    if (auto* e = Engine::Current()) e->StopRoutines(this);
}

// Small friend shims so the free helpers can reach the private flags.
struct ComponentAccess {
    static void Enable(Component* c) {
        if (c->enabledCalled_ || c->destroyed_) return;
        if (!c->awoken_) {
            // Set before the call, so an Awake that leads back here does not run a second time.
            c->awoken_ = true;
            c->Awake();
            // Awake may have disabled the component or switched the object off, in which case
            // OnEnable is not due.
            if (!c->enabled_ || !c->gameObject_->activeInHierarchy()) return;
        }
        // The flag and the registration come before the callback, so an OnEnable that disables its
        // own component has both undone by Disable.
        c->enabledCalled_ = true;
        if (auto* e = Engine::Current()) e->RegisterUpdate(c);
        c->OnEnable();
    }
    // Leaves the routines running: disabling a component alone does not stop them, while
    // deactivating its object or destroying it does.
    static void Disable(Component* c) {
        if (!c->enabledCalled_) return;
        c->enabledCalled_ = false;
        if (auto* e = Engine::Current()) e->UnregisterUpdate(c);
        c->OnDisable();
    }
    static void Awake(Component* c) {
        if (c->awoken_) return;
        c->awoken_ = true;
        c->Awake();
    }
    // Delivers OnDisable first if it is due, then sets destroyed_ so that nothing can enable the
    // component during OnDestroy. A component that was never awoken, because its object was never
    // active, gets no OnDestroy.
    static void Destroy(Component* c) {
        if (c->destroyed_) return;
        Disable(c);
        c->destroyed_ = true;
        if (auto* e = Engine::Current()) e->StopRoutines(c);
        if (c->awoken_) c->OnDestroy();
    }
};

namespace {
void DeliverEnable(Component* c) {
    ComponentAccess::Enable(c);
}
void DeliverDisable(Component* c) {
    ComponentAccess::Disable(c);
}
}  // namespace

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Queued for destruction but freed with its scene (a pool cleared while the scene unloads):
    // a later flush must not reach for it, nor for a new object given the same memory.
    if (destroyPending_)
        if (auto* e = Engine::Current()) e->ForgetQueuedDestroy(this);
    // Components go before children (member order), both already notified by NotifyDestroy.
    // One at a time, so a destructor that asks for a sibling finds the ones still alive.
    for (auto& c : components_) {
        // The place stays in the list as null until the clear below, so code reached from a
        // destructor must allow for null components, as NoteWatchers does.
        c.reset();
        ForgetLookups();
    }
    components_.clear();
    children_.Clear();
}

// A child takes over its parent's active state directly, since there are no components to notify
// yet. Only roots carry scene_; a child finds its scene through its root. Without a parent the
// object joins the active scene, so an engine with one must exist.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.PushBack(std::move(obj));
    } else {
        Engine& e = Engine::Get();
        Scene* s = e.scenes.active();
        raw->scene_ = s;
        s->roots_.PushBack(std::move(obj));
    }
    raw->NoteChange(false);
    return raw;
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

// The component is linked and listed before Awake, so Awake can already use its object. On an
// inactive object Awake waits until the object is first activated.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    ForgetLookups();
    NoteChange(true);
    if (activeInHierarchy_) {
        ComponentAccess::Awake(raw);
        // Checked again because Awake may have disabled the component or deactivated the object.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) ComponentAccess::Enable(raw);
    }
}

void GameObject::RemoveComponent(Component* c) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].get() == c) {
            // The callbacks run while the component is still attached and listed; the erase below
            // is what frees it.
            ComponentAccess::Destroy(c);
            c->WatchTransform(false);
            components_.erase(components_.begin() + i);
            NoteWatchers();
            ForgetLookups();
            NoteChange(true);
            return;
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    NoteChange(true);
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // A parent switched on does not wake a child whose own flag is off, and an object waiting for
    // destruction counts as inactive whatever its flags say.
    bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Every component and child is its own allocation, and a pooled piece coming back is rarely
    // still in the cache: ask for all of them at once rather than wait for each in turn.
    for (const auto& c : components_) __builtin_prefetch(c.get());
    for (size_t i = 0; i < children_.slots(); ++i) __builtin_prefetch(children_.at(i));
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            if (c->enabled_) {
                ComponentAccess::Enable(c);
            } else {
                // A disabled component on an active object is still awoken, but gets no OnEnable.
                ComponentAccess::Awake(c);
            }
        } else {
            ComponentAccess::Disable(c);
            if (auto* e = Engine::Current()) e->StopRoutines(c);
        }
        // The nested call has already taken the components and children to the newer state; going
        // on would deliver callbacks for the outdated one.
        if (activeInHierarchy_ != now) return;  // a callback flipped us again
    }
    for (size_t i = 0; i < children_.slots(); ++i)
        if (GameObject* ch = children_.at(i)) ch->UpdateActiveInHierarchy(activeInHierarchy_);
}

namespace {
// Raises end to the end of every part of o's branch that lies at or past base: the objects, their
// component lists, their components (taken as 256 bytes: none of ours is much larger) and the
// children.
void BranchEnd(const GameObject* o, std::uintptr_t base, std::uintptr_t& end) {
    // Parts at addresses below base are left out, since the footprint is measured forwards from
    // the object itself.
    auto reach = [&](const void* p, std::size_t n) {
        auto a = reinterpret_cast<std::uintptr_t>(p);
        if (a >= base && a + n > end) end = a + n;
    };
    reach(o, sizeof(GameObject));
    reach(o->components().data(), o->components().size() * sizeof(void*));
    for (const auto& c : o->components()) reach(c.get(), 256);
    for (const auto& ch : o->children()) BranchEnd(ch.get(), base, end);
}
}  // namespace

void GameObject::MeasureFootprint() {
    // A branch reaching further is not one block any more: asking for all of it would cost more
    // than it saves.
    constexpr std::uintptr_t kMaxFootprint = 16 * 1024;
    auto base = reinterpret_cast<std::uintptr_t>(this), end = base;
    BranchEnd(this, base, end);
    // A branch ending 5000 bytes past the object gives 5000; one ending 40000 bytes past it is cut
    // to 16384.
    footprint_ = static_cast<std::uint32_t>(std::min(end - base, kMaxFootprint));
}

void GameObject::NotifyDestroy() {
    NoteChange(false);
    // Disable the whole subtree first, then deliver OnDestroy, children before parents.
    if (activeInHierarchy_) {
        for (size_t i = 0; i < components_.size(); ++i) ComponentAccess::Disable(components_[i].get());
    }
    // For an active parent P with children A and B, the order is: P disabled, A disabled and
    // destroyed, B disabled and destroyed, then P destroyed. Nothing is freed here; that is left
    // to whoever owns the branch.
    for (size_t i = 0; i < children_.slots(); ++i)
        if (GameObject* ch = children_.at(i)) ch->NotifyDestroy();
    for (size_t i = 0; i < components_.size(); ++i) ComponentAccess::Destroy(components_[i].get());
    activeInHierarchy_ = false;
}

// Leaves parent_ and scene_ as they were, so a caller that keeps the object must set them for its
// new place.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (parent_) return parent_->children_.Take(this);
    if (scene_) return scene_->roots_.Take(this);
    return nullptr;
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    // Makes a repeated request return early and tells the destructor to take the object off the
    // queue if it is freed sooner.
    obj->destroyPending_ = true;
    if (auto* e = Engine::Current()) {
        e->QueueDestroy(obj);
    } else {
        obj->destroyPending_ = false;
        DestroyImmediate(obj);
    }
}

void GameObject::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    obj->destroyPending_ = true;
    // Callbacks run while the object is still in the tree, so they can reach its parent and scene.
    // Only then is it detached and freed.
    obj->NotifyDestroy();
    auto own = obj->DetachFromOwner();
    own.reset();
}

// Searches depth first, so a match deep under an earlier sibling wins over a later sibling. An
// inactive object hides its whole branch.
static GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (o->name() == name) return o.get();
        if (auto* f = FindIn(o->children(), name)) return f;
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    auto* e = Engine::Current();
    if (!e) return nullptr;
    if (e->scenes.active())
        if (auto* f = FindIn(e->scenes.active()->roots(), name)) return f;
    return FindIn(e->scenes.survivors()->roots(), name);
}

// Follows names separated by slashes, inactive objects included; an empty path gives this object.
// Only the first child with a matching name is followed: for "a/b", if the first "a" has no "b",
// the result is null even when a second "a" has one.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_.items())
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Offers the message to every component, even after one has handled it.
bool GameObject::SendMessage(std::string_view method, std::string_view text) {
    bool handled = false;
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->OnMessage(method, text)) handled = true;
    return handled;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // no cycles
    // Read before the move, while the old parents still apply. Scale is not carried over, so the
    // object may change size in the world under a parent with another scale.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotationZ();
    Scene* oldScene = scene();
    NoteChange(true);  // in the branches it leaves
    auto own = DetachFromOwner();
    if (!own) return;
    parent_ = newParent;
    if (newParent) {
        scene_ = nullptr;
        newParent->children_.PushBack(std::move(own));
    } else {
        // A child that becomes a root stays in the scene it was in, which keeps a survivor's child
        // among the survivors.
        scene_ = oldScene ? oldScene : Engine::Get().scenes.active();
        scene_->roots_.PushBack(std::move(own));
    }
    if (keepWorldPose) {
        transform_.SetPosition(worldPos);
        transform_.SetRotationZ(worldRot);
    }
    NoteChange(true);  // and in those it joins
    // Needed even when the pose is not kept: the local values are the same, but the new parent
    // gives them another world matrix.
    transform_.MarkChanged();
    // Comes last, so enable and disable callbacks see the new parent and the final pose.
    UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

// Moves the whole tree this object belongs to, not just its own branch. Changing the root's scene_
// is enough, because descendants look their scene up through it.
void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    Engine& e = Engine::Get();
    if (root->scene_ == e.scenes.survivors()) return;
    auto own = root->DetachFromOwner();
    if (!own) return;
    root->scene_ = e.scenes.survivors();
    root->scene_->roots_.PushBack(std::move(own));
}

}  // namespace pinfall
