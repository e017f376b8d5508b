#include "game/data/MoveRule.h"

#include <cmath>

namespace pinfall {

namespace {
// In floats, as the board measures its holes: a hole exactly the alignment distance away lines up.
bool LinedUp(Float2 a, Float2 b, float alignment) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) <= alignment;
}
}  // namespace

bool MoveRuleAllows(Float2 baseHole, std::span<const PlankOverHole> planks, float alignment) {
    for (const PlankOverHole& plank : planks)
        if (plank.holesThere != 1) return false;
    if (planks.empty()) return true;
    const Float2 first = planks.front().hole;
    for (const PlankOverHole& plank : planks.subspan(1))
        if (!LinedUp(first, plank.hole, alignment)) return false;
    return LinedUp(first, baseHole, alignment);
}

}  // namespace pinfall
