/*
 * Puts a disc on the physics world's list of tap targets while enabled, and works out its
 * world-space centre and radius.
 */
#include "engine/physics/TapTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace pinfall {

TapTarget::~TapTarget() {
    if (world_) world_->UnregisterTapTarget(this);
}

void TapTarget::OnEnable() {
    PhysicsWorld::Ensure().RegisterTapTarget(this);
}

void TapTarget::OnDisable() {
    if (world_) world_->UnregisterTapTarget(this);
}

Vec3 TapTarget::worldCenter() const {
    return transform()->TransformPoint(Vec3(offset, 0));
}

// A radius of 0.5 at scale (2, -3) gives 1.5; fabs keeps mirroring from making it negative.
float TapTarget::worldRadius() const {
    Vec3 s = transform()->lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace pinfall
