#pragma once
// The move rule: whether a screw may go into a free base hole, decided from what lies over that hole.
// The tap, the stuck check and the solver's stage model each gather what lies over a hole their own
// way (the board by overlap queries at the hole, the model by geometry) and ask this one rule.
// Board units.
#include <span>

#include "game/data/ContentTypes.h"

namespace pinfall {

// Two holes line up when their x, y positions are at most this far apart.
inline constexpr float ALIGNMENT_DISTANCE = 0.1f;

// One plank over a base hole: a plank whose colliders, or whose own holes, meet the hole's test circle.
// A plank is one plank however many colliders it is made of.
struct PlankOverHole {
    // How many of the plank's own holes meet the test circle.
    int holesThere = 0;
    // The nearest of them, when there is one.
    Float2 hole{};
};

// The screw may go in when every plank over the hole has exactly one of its holes there, and each of
// those plank holes and the base hole lie within the alignment distance of the first of them. `planks`
// are the distinct planks over the hole, nearest first; none at all leaves the hole open. The model asks
// with another alignment to see how close to the line a board is.
bool MoveRuleAllows(Float2 baseHole, std::span<const PlankOverHole> planks,
                    float alignment = ALIGNMENT_DISTANCE);

}  // namespace pinfall
