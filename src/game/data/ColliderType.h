#pragma once

namespace pinfall {

// How a plank's collider is made: several simple pieces, or one polygon collider with paths.
enum class ColliderType : int {
    Primitive = 0,
    Polygon = 1,
};

}  // namespace pinfall
