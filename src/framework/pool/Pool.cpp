#include "framework/pool/Pool.h"

#include <algorithm>

#include "engine/Log.h"

namespace pinfall {

namespace {
// Heap order of the free list: the earliest built on top.
template <typename Entry>
bool LaterBuilt(const Entry& a, const Entry& b) {
    return a.serial > b.serial;
}

std::vector<Pool*>& Registry() {
    static std::vector<Pool*> pools;
    return pools;
}

// True while the object or one of its parents is on its way out (a scene unload, a destroyed
// parent): that teardown frees it, and queueing it again would leave a stale entry behind.
bool InDestroyedTree(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->destroyed()) return true;
    return false;
}
}  // namespace

Pool::Pool(std::string name, ObjectTemplate objectTemplate, GameObject* container)
    : name_(std::move(name)), template_(std::move(objectTemplate)), container_(container) {
    if (container_) {
        containerLink_ = container_->AddComponent<PoolContainerLink>();
        containerLink_->pool_ = this;
    }
    Registry().push_back(this);
}

Pool::~Pool() {
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
    Clear();
    if (containerLink_) {
        containerLink_->pool_ = nullptr;
        if (container_) container_->RemoveComponent(containerLink_);
    }
}

Pool* Pool::Find(const std::string& name) {
    auto& reg = Registry();
    for (auto it = reg.rbegin(); it != reg.rend(); ++it)
        if ((*it)->name_ == name) return *it;
    return nullptr;
}

GameObject* Pool::GetPooledObject() {
    while (!free_.empty()) {
        std::pop_heap(free_.begin(), free_.end(), LaterBuilt<FreeEntry>);
        const FreeEntry taken = free_.back();
        free_.pop_back();
        taken.member->queued_ = false;
        GameObject* o = taken.object;
        // The next one out is asked for whole now, so it arrives while this one is switched on: a
        // stage takes hundreds of pieces in a row, each a few kilobytes long out of the cache.
        if (!free_.empty()) PrefetchBytes(free_.front().object, free_.front().footprint);
        if (!o->activeSelf() && !InDestroyedTree(o)) return HandOut(o);
        // Switched on again by other code: it may be switched off later where nothing hears of it.
        mayHaveStrays_ = true;
    }
    // Objects switched off while their container was inactive never heard of it: look for them,
    // but only once such an object may exist, so filling a pool for a new, larger stage costs no
    // walk over everything it holds for each object built.
    if (mayHaveStrays_) {
        for (GameObject* o : objects_)
            if (!o->activeSelf() && !InDestroyedTree(o)) return HandOut(o);
        mayHaveStrays_ = false;
    }
    GameObject* o = Build();
    return o ? HandOut(o) : nullptr;
}

GameObject* Pool::HandOut(GameObject* o) {
    o->SetActive(true);
    // Not switched on in the hierarchy (the container is off): switching it off will go unheard.
    if (!o->activeInHierarchy()) mayHaveStrays_ = true;
    return o;
}

void Pool::Prewarm(size_t count) {
    while (objects_.size() < count) {
        GameObject* o = Build();
        if (!o) return;
        o->SetActive(false);
        if (auto* m = o->GetComponent<PoolMember>()) m->Queue();
    }
}

GameObject* Pool::Build() {
    if (!template_) {
        Log::Warning("[Pool]: pool \"{}\" has no template", name_);
        return nullptr;
    }
    GameObject* o = template_(container_);
    if (!o) {
        Log::Warning("[Pool]: the template of pool \"{}\" made no object", name_);
        return nullptr;
    }
    auto* member = o->AddComponent<PoolMember>();
    member->pool_ = this;
    member->serial_ = built_++;
    o->MeasureFootprint();
    objects_.push_back(o);
    // Every object may be handed back at once: the free list grows while the pool does, so giving
    // objects back in play never allocates.
    if (free_.capacity() < objects_.size()) free_.reserve(objects_.capacity());
    return o;
}

void Pool::ReturnToPoolEverything() {
    // Index loop: an OnDisable handler may take another object from this pool.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->SetActive(false);
}

void Pool::Clear() {
    for (FreeEntry& e : free_) e.member->queued_ = false;
    free_.clear();
    auto objects = std::move(objects_);
    objects_.clear();
    for (GameObject* o : objects) {
        if (auto* m = o->GetComponent<PoolMember>()) m->pool_ = nullptr;
        if (InDestroyedTree(o)) continue;
        // Off at once so nothing of the pool is updated or drawn for the rest of the frame.
        o->SetActive(false);
        GameObject::Destroy(o);
    }
}

size_t Pool::activeCount() const {
    size_t n = 0;
    for (GameObject* o : objects_) n += o->activeSelf() && !InDestroyedTree(o);
    return n;
}

void Pool::Forget(GameObject* obj) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), obj), objects_.end());
    auto gone = std::remove_if(free_.begin(), free_.end(),
                               [obj](const FreeEntry& e) { return e.object == obj; });
    if (gone != free_.end()) {
        free_.erase(gone, free_.end());
        std::make_heap(free_.begin(), free_.end(), LaterBuilt<FreeEntry>);
    }
}

PoolMember::~PoolMember() {
    if (pool_) pool_->Forget(gameObject());
    pool_ = nullptr;
}

void PoolMember::OnDisable() {
    Queue();
}

void PoolMember::Queue() {
    if (!pool_ || queued_) return;
    queued_ = true;
    GameObject* o = gameObject();
    pool_->free_.push_back({serial_, this, o, o->footprint()});
    std::push_heap(pool_->free_.begin(), pool_->free_.end(), LaterBuilt<Pool::FreeEntry>);
}

PoolContainerLink::~PoolContainerLink() {
    if (!pool_) return;
    pool_->container_ = nullptr;
    pool_->containerLink_ = nullptr;
    pool_ = nullptr;
}

}  // namespace pinfall
