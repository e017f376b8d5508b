#include "game/board/BoardLayers.h"

#include "engine/physics/Physics2D.h"

namespace pinfall::board_layers {

void ConfigureLayerMatrix() {
    for (int a = 0; a < kPhysicsLayerCount; ++a) {
        Physics2D::IgnoreLayerCollision(BOARD, a, true);
        Physics2D::IgnoreLayerCollision(PLANK_HOLE, a, true);
        Physics2D::IgnoreLayerCollision(RELEASED_PLANK, a, a != CATCHER);
    }
    // Planks meet planks (same-layer pairs are sorted out per pair), screws and the catcher.
    Physics2D::IgnoreLayerCollision(PLANK, PLANK, false);
    Physics2D::IgnoreLayerCollision(PLANK, SCREW, false);
    Physics2D::IgnoreLayerCollision(PLANK, CATCHER, false);
    Physics2D::IgnoreLayerCollision(SCREW, SCREW, true);
    Physics2D::IgnoreLayerCollision(CATCHER, CATCHER, true);
    Physics2D::IgnoreLayerCollision(SCREW, CATCHER, true);
}

}  // namespace pinfall::board_layers
