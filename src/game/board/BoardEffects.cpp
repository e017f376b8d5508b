/*
 * Plays the board's confetti through the particle controller and finds a visible spot for a plank
 * caught out of sight.
 */
#include "game/board/BoardEffects.h"

#include <algorithm>
#include <cmath>

#include "framework/services/Particles.h"
#include "game/board/BoardGeometry.h"

namespace pinfall::board_effects {

void PlayConfetti(Vec3 position, Vec2 up, Color color) {
    ParticleSystem* effect = ParticlesController::Play("Confetti");
    if (!effect) return;
    effect->transform()->SetPosition(position);
    // Turn the effect so its up axis (0, 1) points along up.
    float degrees = std::atan2(-up.x, up.y) * kRad2Deg;
    effect->transform()->SetLocalEulerAngles({0, 0, degrees});
    effect->SetStartColor(color);
}

Vec3 CatchBurstPosition(Vec3 p) {
    const Vec2 half = BoardGeometry::BOARD_SIZE * 0.5f;
    const Vec2 centre = BoardGeometry::BOARD_CENTER;
    // With the present board the burst stays within x -3.7 to 3.7 and y -4.4 or higher, so (5,
    // -12) becomes (3.7, -4.4).
    const float x = std::clamp(p.x, centre.x - half.x + 0.5f, centre.x + half.x - 0.5f);
    return {x, std::max(p.y, centre.y - half.y), p.z};
}

}  // namespace pinfall::board_effects
