#pragma once
// Effects the board asks for without knowing who draws them: the confetti of a cleared plank.
#include "engine/Math.h"

namespace pinfall::board_effects {

// Plays the "Confetti" effect at a world position, turned so its up axis points along up.
void PlayConfetti(Vec3 position, Vec2 up, Color color);
// Where a caught plank's burst shows: the catcher lies below the screen, so the burst goes off on
// the board's lower edge, under the plank's x (kept within the board's width).
Vec3 CatchBurstPosition(Vec3 plankPosition);

}  // namespace pinfall::board_effects
