#pragma once
// Effects the board asks for without knowing who draws them: the confetti of a cleared plank.
#include "engine/Math.h"

namespace pinfall::board_effects {

// Plays the "Confetti" effect at a world position, turned so its up axis points along up.
void PlayConfetti(Vec3 position, Vec2 up, Color color);

}  // namespace pinfall::board_effects
