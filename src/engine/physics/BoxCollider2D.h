#pragma once
// A box collider: size in local units (1 × 1 by default), centred on the offset, optionally turned
// by an angle in degrees within the object.
#include "engine/physics/Collider2D.h"

namespace pinfall {

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size) : size_(size) {}

    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    float angle() const { return angle_; }
    void SetAngle(float degrees);

protected:
    void AppendLocalPieces(std::vector<ColliderPiece>& out) const override;

private:
    Vec2 size_{1, 1};
    float angle_ = 0;
};

}  // namespace pinfall
