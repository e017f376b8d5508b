/*
 * Turns a box's size and angle into one four-point piece around the local origin; a setter that
 * changes a value marks the geometry dirty for a rebuild.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace pinfall {

void BoxCollider2D::SetSize(Vec2 size) {
    size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    if (size == size_) return;
    size_ = size;
    MarkGeometryDirty();
}

void BoxCollider2D::SetAngle(float degrees) {
    if (degrees == angle_) return;
    angle_ = degrees;
    MarkGeometryDirty();
}

void BoxCollider2D::AppendLocalPieces(std::vector<ColliderPiece>& out) const {
    ColliderPiece p;
    float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    float c = std::cos(angle_ * kDeg2Rad), s = std::sin(angle_ * kDeg2Rad);
    // Counter-clockwise turn: with size 2 × 1 at 90°, corner (1, 0.5) goes to (-0.5, 1).
    for (const Vec2& v : corners) p.points[p.count++] = {v.x * c - v.y * s, v.x * s + v.y * c};
    out.push_back(p);
}

}  // namespace pinfall
