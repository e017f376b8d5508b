#pragma once
// A circle collider: radius in local units (0.5 by default) around the offset. Under a non-uniform
// scale the radius takes the larger scale factor.
#include "engine/physics/Collider2D.h"

namespace pinfall {

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void AppendLocalPieces(std::vector<ColliderPiece>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace pinfall
