#pragma once
// A tap target: a disc in the screen plane (facing the camera, which looks along +z) at its object's
// world position plus offset, at the object's depth. The camera ray through the pointer
// (PhysicsWorld::RaycastTapTargets / Physics2D::RaycastTapTargets) finds these ahead of any 2D
// collider, nearest first, which is how screws are picked ahead of the planks in front of them.
// radius is in local units and takes the larger of the object's x / y scale. Only enabled targets on
// active objects are hit. Owned by its scene object; listed by the PhysicsWorld.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"

namespace pinfall {

class PhysicsWorld;

class TapTarget : public Component {
public:
    TapTarget() = default;
    explicit TapTarget(float r) : radius(r) {}
    ~TapTarget() override;

    float radius = 0.5f;
    Vec2 offset{};
    int layer = 0;

    Vec3 worldCenter() const;
    float worldRadius() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;                // place in the world's list, which is in no particular order
    std::uint64_t enabledAt_ = 0;  // when it joined the list: ties in ray distance go by it
};

}  // namespace pinfall
