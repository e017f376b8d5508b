/*
 * Supplies one circle piece of the current radius at the local origin, and marks the geometry
 * dirty when the radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

namespace pinfall {

void CircleCollider2D::SetRadius(float r) {
    r = std::max(0.0f, r);
    if (r == radius_) return;
    radius_ = r;
    MarkGeometryDirty();
}

void CircleCollider2D::AppendLocalPieces(std::vector<ColliderPiece>& out) const {
    ColliderPiece p;
    p.circle = true;
    p.radius = radius_;
    out.push_back(p);
}

}  // namespace pinfall
