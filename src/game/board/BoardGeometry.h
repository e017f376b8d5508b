#pragma once
#include "engine/Math.h"

namespace pinfall {

// Board geometry shared by every skin (board units).
struct BoardGeometry {
    static constexpr float HOLE_RADIUS = 0.36f;
    static constexpr float SCREW_RADIUS = 0.34f;
    static constexpr float PLANK_RIM = 0.07f;
    static constexpr Vec2 BOARD_SIZE{8.4f, 10.0f};
    static constexpr Vec2 BOARD_CENTER{0.0f, 0.6f};
    static constexpr float CATCHER_Y = -12.0f;
};

}  // namespace pinfall
