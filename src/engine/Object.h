#pragma once
// Scene objects and their components.
//
// A GameObject has a name, an own active flag, a Transform and owned components; children are owned
// by their parent, root objects by their scene. An object is active in the hierarchy when it and all
// its parents are active. Components receive Awake (when their object is first active), OnEnable /
// OnDisable (when they become active and enabled, or stop being), Start (before their first
// Update), Update, LateUpdate, FixedUpdate (before each physics step) and OnDestroy.
// Destroy() is deferred to the end of the frame; DestroyImmediate() is not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace pinfall {

class GameObject;
class Scene;
class Collider2D;
class Rigidbody2D;
struct ComponentAccess;

// Asks for every cache line of [p, p + bytes), for memory about to be read that is likely cold.
inline void PrefetchBytes(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

// Position in board units, rotation as Euler angles in degrees (applied about z, then x, then y),
// scale as factors. World values are derived through the parents.
class Transform {
    friend class GameObject;

public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalEulerAngles(Vec3 e);
    void SetLocalScale(Vec3 s);

    Vec3 position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 world);
    // The own rotation and position at once: children and watchers hear of one change.
    void SetLocalEulerAnglesAndPosition(Vec3 localEuler, Vec3 localPosition);
    // World rotation about z (the board plane), in degrees. Parents are assumed not to tilt the
    // board plane (rotations about x / y only mirror).
    float rotationZ() const;
    void SetRotationZ(float worldDegrees);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 worldEuler);
    Vec3 lossyScale() const;
    // Turns the object about a world point by an angle about z.
    void RotateAround(Vec2 worldPivot, float degrees);

    // Kept until the transform (or, for the world matrix, one above it) changes; the references
    // stay good until then.
    const Affine3& LocalMatrix() const;
    const Affine3& LocalToWorld() const;
    Affine3 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }
    Vec3 up() const;
    Vec3 right() const;

    // Set when this transform or a parent was moved by code; the physics world reads and clears it.
    bool hasChanged = true;
    // Counts the moves of every transform, so the physics world can tell that none moved at all.
    static std::uint64_t changeCount() { return changes_; }
    // Changes of this transform's own values (not of its parents').
    std::uint32_t version() const { return version_; }
    // Changes of its world pose (its own values or a parent's).
    std::uint32_t worldVersion() const { return worldVersion_; }

    // Number of children and their order (the sibling index is the child's position).
    int childCount() const;
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    void SetAsFirstSibling();

private:
    void MarkChanged();  // this transform's own values changed
    void MarkMoved();    // its world pose changed (its own values, or a parent's)
    GameObject* owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    // The local and world matrices, worked out when first asked for and kept until this transform
    // (or, for the world one, a parent) changes, so the render list and the physics reuse them.
    mutable Affine3 local_{};
    mutable Affine3 world_{};
    mutable bool localValid_ = false;
    mutable bool worldValid_ = false;
    std::uint32_t version_ = 0, worldVersion_ = 0;
    static inline std::uint64_t changes_ = 0;
};

class Component {
public:
    virtual ~Component();

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle& h);
    void StopAllRoutines();

    // While watching, OnTransformChanged runs whenever this object's transform or one above it
    // changes: renderers and the physics keep their copies of the pose up to date with it.
    void WatchTransform(bool watch);

    // A started component with nothing to do for a while can leave the engine's per-frame calls
    // (Update, LateUpdate, FixedUpdate) until it resumes them; enabling it again resumes them too.
    void PauseUpdates();
    void ResumeUpdates();

    // Messages sent by name (SendMessage); return true when the method was handled.
    virtual bool OnMessage(std::string_view method, std::string_view text) {
        (void)method;
        (void)text;
        return false;
    }

    // Trigger reports from the physics world: the other collider and its attached body (or null).
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that they ran: a component that overrides none of the three leaves
    // the engine's per-frame list after its first frame, and one that overrides only some is no
    // longer called for the others.
    virtual void Update() { baseCallbacks_ |= kBaseUpdate; }
    virtual void LateUpdate() { baseCallbacks_ |= kBaseLateUpdate; }
    virtual void FixedUpdate() { baseCallbacks_ |= kBaseFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called, while watching, whenever this object's transform or one above it changes.
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    friend struct ComponentAccess;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroyed_ = false;
    bool watchesTransform_ = false;
    static constexpr std::uint8_t kBaseUpdate = 1, kBaseLateUpdate = 2, kBaseFixedUpdate = 4,
                                  kNoCallbacks = 7;
    std::uint8_t baseCallbacks_ = 0;
    int updateSlot_ = -1;
    int routines_ = 0;  // routines it hosts that are still running
};

// The objects a parent (or a scene, at its root) owns, in their order. Taking one out leaves a gap
// that is closed when the list is next read whole (or when gaps make half of it), so pooled objects
// that come and go in a long list cost no search and no shifting of the rest each time. Each object
// knows its place in its owner's list.
class ObjectList {
public:
    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList();

    // The objects in order, without gaps.
    const std::vector<std::unique_ptr<GameObject>>& items() const {
        if (gaps_ > 0) Close();
        return items_;
    }
    size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }

    // Places, gaps included, for loops that must not move the objects under them (null in a gap).
    size_t slots() const { return items_.size(); }
    GameObject* at(size_t slot) const { return items_[slot].get(); }

    void PushBack(std::unique_ptr<GameObject> o);
    // Takes o out; null when o is not in this list.
    std::unique_ptr<GameObject> Take(GameObject* o);
    // The last object, taken out (null when the list is empty).
    std::unique_ptr<GameObject> TakeLast();
    // o's position in order.
    int IndexOf(const GameObject* o) const;
    // Puts o at a position in order (clamped to the list).
    void Insert(int index, std::unique_ptr<GameObject> o);
    void Clear();

private:
    void Close() const;
    mutable std::vector<std::unique_ptr<GameObject>> items_;
    mutable size_t gaps_ = 0;
};

class GameObject {
public:
    // Creates an object under parent, or at the root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Deferred destruction at the end of the frame; children go with it.
    static void Destroy(GameObject* obj);
    static void DestroyImmediate(GameObject* obj);
    // Finds an active object by name in the loaded scenes (including surviving objects).
    static GameObject* Find(std::string_view name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_.items(); }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyPending_; }

    // Moves this object under a new parent (null: the scene root), keeping the world pose when asked.
    void SetParent(GameObject* newParent, bool keepWorldPose = false);
    // Counts the changes of which objects and components there are, how they are arranged and which
    // are active or enabled (SetParent, sibling order, SetActive, SetEnabled, components added or
    // removed, objects made or destroyed), so what is worked out from the hierarchy can be kept until
    // it changes.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }
    // The same changes counted where they happened: those in this object's branch (itself and
    // everything under it), and those to this object alone (its components, their enabling, its
    // activation and its parent). Something worked out from one branch is kept until these move.
    std::uint64_t branchChanges() const { return branchChanges_; }
    std::uint64_t ownChanges() const { return ownChanges_; }
    // Changes of the local poses of transforms in this object's branch (itself included).
    std::uint64_t branchMoves() const { return branchMoves_; }

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The first component that is a T. Answers (found or not) are kept per object until a component
    // is added or removed, so asking again each frame costs a few pointer compares, not a cast.
    template <typename T>
    T* GetComponent() const {
        const void* type = &typeid(T);
        for (const auto& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        Remember(type, found);
        return found;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_.items()) {
            if (!includeInactive && !ch->activeInHierarchy()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_.items())
            if (includeInactive || ch->activeInHierarchy()) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void RemoveComponent(Component* c);

    // Finds a descendant by name ("a/b" walks a path).
    GameObject* FindChild(std::string_view path) const;

    // Delivers a message to every component; true when one handled it.
    bool SendMessage(std::string_view method, std::string_view text);

    // Set by the hosting scene; objects that survive scene loads are kept by the engine.
    void DontDestroyOnLoad();

    // How many bytes from this object's start the memory of its branch reached when it was last
    // measured (0 before). A branch built in one go lies mostly in one block, so a pool measures
    // each object it builds and can have the whole of one asked for before switching it on.
    void MeasureFootprint();
    std::uint32_t footprint() const { return footprint_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ObjectList;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void NotifyDestroy();
    std::unique_ptr<GameObject> DetachFromOwner();
    ObjectList* siblings();  // the list it is in: its parent's children, or its scene's roots
    // Counts a hierarchy change here (own: to this object itself) and in every branch it is in.
    void NoteChange(bool own) {
        ++hierarchyChanges_;
        if (own) ++ownChanges_;
        for (GameObject* o = this; o; o = o->parent_) ++o->branchChanges_;
    }

    // Answers of GetComponent, newest in place of the oldest once all are taken.
    struct Lookup {
        const void* type = nullptr;
        void* found = nullptr;
    };
    static constexpr int kLookups = 6;
    void Remember(const void* type, void* found) const {
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % kLookups);
    }
    void ForgetLookups() {
        for (auto& l : lookups_) l = {};
    }

    std::string name_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    ObjectList children_;
    int slot_ = -1;  // place in the owner's list (gaps included)
    std::uint32_t footprint_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // The components watching this transform, by their place in components_ (bit 63 stands for
    // every place from 63 on), so a move calls them without visiting the others.
    std::uint64_t watchers_ = 0;
    void NoteWatcher(const Component* c);
    void NoteWatchers();
    mutable std::uint8_t nextLookup_ = 0;
    std::uint64_t branchChanges_ = 0, ownChanges_ = 0, branchMoves_ = 0;
    static inline std::uint64_t hierarchyChanges_ = 0;
    mutable Lookup lookups_[kLookups];
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace pinfall
