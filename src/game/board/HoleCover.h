#pragma once
// What lies over one base hole of the live board, read from the board objects whose colliders meet
// the hole's test circle, for the move rule (game/data/MoveRule.h). A plank made of several colliders
// is still one plank; its holes are counted per plank. Kept by its user and filled again for each
// hole, so reading allocates nothing once warm.
#include <span>
#include <vector>

#include "game/data/MoveRule.h"

namespace pinfall {

class IClickableObject;
class HoleBehavior;
class BaseHoleBehavior;
class PlankBehavior;

class HoleCover {
public:
    // stack: the objects over the hole, nearest first (screws, the base board and other base holes
    // are passed over). base: the hole asked about, or null for the first base hole of the stack.
    void Read(std::span<IClickableObject* const> stack, BaseHoleBehavior* base = nullptr);

    // Whether a screw may go into the hole by the move rule; false when no base hole was found.
    bool Allows() const;
    BaseHoleBehavior* BaseHole() const { return base_; }
    // The holes a screw moving in takes: one plank hole per plank, nearest first, then the base hole.
    const std::vector<HoleBehavior*>& Holes() const { return holes_; }
    int PlankCount() const { return static_cast<int>(planks_.size()); }

private:
    BaseHoleBehavior* base_ = nullptr;
    std::vector<PlankBehavior*> planks_;
    std::vector<PlankOverHole> over_;
    std::vector<HoleBehavior*> holes_;
};

}  // namespace pinfall
