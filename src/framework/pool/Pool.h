#pragma once
// A pool of objects made from one template. GetPooledObject hands out the first object whose own
// active flag is off, activating it, or builds a new one from the template when every object is in
// use. An object goes back to the pool by being deactivated. The pool owns its objects: destroying
// the pool destroys them (at the end of the frame, like GameObject::Destroy). Objects that something
// else destroys first (a scene unload, a parent going away) simply leave the pool.
//
// Handing out is allocation free once the pool has grown to the size a stage needs.
//
// Pools are found by name (Pool::Find) while they live; the name registry holds no ownership.
// If the container is destroyed before the pool, later objects are built at the scene root.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

// Builds a new object tree under parent (null: the root of the active scene). The result may be
// active or inactive; the pool activates it when it hands it out.
using ObjectTemplate = std::function<GameObject*(GameObject* parent)>;

class Pool {
public:
    // Objects are created under container (not owned; null means the scene root).
    Pool(std::string name, ObjectTemplate objectTemplate, GameObject* container = nullptr);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const std::string& name() const { return name_; }
    GameObject* container() const { return container_; }

    // The first inactive object, activated, or a new one; null when the template makes nothing.
    GameObject* GetPooledObject();
    template <typename T>
    T* GetPooledComponent() {
        GameObject* o = GetPooledObject();
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Builds objects until the pool holds count of them (they stay inactive).
    void Prewarm(size_t count);
    // Deactivates every object, returning all of them at once.
    void ReturnToPoolEverything();
    // Destroys every object; the pool stays usable.
    void Clear();

    size_t size() const { return objects_.size(); }
    size_t activeCount() const;
    const std::vector<GameObject*>& objects() const { return objects_; }

    // A live pool by name, or null. With two live pools of one name, the newer one answers.
    static Pool* Find(const std::string& name);

private:
    friend class PoolMember;
    friend class PoolContainerLink;
    GameObject* Build();
    GameObject* HandOut(GameObject* o);
    void Forget(GameObject* obj);

    std::string name_;
    ObjectTemplate template_;
    GameObject* container_;
    class PoolContainerLink* containerLink_ = nullptr;
    std::vector<GameObject*> objects_;
    // Members switched off since they were last handed out, as a heap with the earliest built on
    // top (the one a scan of objects_ would find first); an entry may have been switched on again by
    // other code since, so it is checked when taken. The build order is kept beside each member, so
    // the heap is kept in order without a visit to the members.
    struct FreeEntry {
        std::uint64_t serial;
        class PoolMember* member;
        GameObject* object;
        std::uint32_t footprint;  // the object's, kept here to be asked for without reading it
    };
    std::vector<FreeEntry> free_;
    std::uint64_t built_ = 0;
    // Set once an object may have been switched off without its member hearing of it (so it is on
    // no free list); cleared by a look through every object that finds none.
    bool mayHaveStrays_ = false;
};

// Marks an object as belonging to a pool, so the pool hears when something else destroys it.
// (The destructor reports, not OnDestroy: an object that was never active gets no OnDestroy.)
class PoolMember : public Component {
public:
    ~PoolMember() override;
    Pool* pool() const { return pool_; }
    std::uint64_t serial() const { return serial_; }

protected:
    // Switched off: back on the pool's free list.
    void OnDisable() override;

private:
    friend class Pool;
    void Queue();
    Pool* pool_ = nullptr;
    std::uint64_t serial_ = 0;  // build order in its pool
    bool queued_ = false;
};

// Sits on a pool's container so the pool hears when the container goes away.
class PoolContainerLink : public Component {
public:
    ~PoolContainerLink() override;

private:
    friend class Pool;
    Pool* pool_ = nullptr;
};

}  // namespace pinfall
