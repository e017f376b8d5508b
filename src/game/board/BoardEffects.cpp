#include "game/board/BoardEffects.h"

#include <cmath>

#include "framework/services/Particles.h"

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

}  // namespace pinfall::board_effects
