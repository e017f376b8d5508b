/*
 * Sorts the objects over a base hole into one entry per plank, then hands those entries to the
 * move rule. Read has to run before Allows or Holes, and each Read replaces the last result.
 */
#include "game/board/HoleCover.h"

#include <algorithm>

#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"

namespace pinfall {

void HoleCover::Read(std::span<IClickableObject* const> stack, BaseHoleBehavior* base) {
    base_ = base;
    planks_.clear();
    over_.clear();
    holes_.clear();
    // Finds or adds a plank's entry. planks_, over_ and holes_ grow together, so one index serves
    // all three until the gaps are erased after the loop.
    auto entryOf = [this](PlankBehavior* plank) -> PlankOverHole& {
        auto it = std::find(planks_.begin(), planks_.end(), plank);
        if (it != planks_.end()) return over_[static_cast<size_t>(it - planks_.begin())];
        planks_.push_back(plank);
        holes_.push_back(nullptr);
        return over_.emplace_back();
    };
    for (IClickableObject* o : stack) {
        if (auto* plank = dynamic_cast<PlankBehavior*>(o)) {
            entryOf(plank);
        } else if (auto* hole = dynamic_cast<PlankHoleBehavior*>(o)) {
            PlankOverHole& entry = entryOf(hole->plank);
            // The first hole met gives the position and the hole to take; further holes of the
            // same plank only raise the count.
            if (entry.holesThere++ == 0) {
                const Vec3 p = hole->Position();
                entry.hole = {p.x, p.y};
                holes_[static_cast<size_t>(&entry - over_.data())] = hole;
            }
        } else if (auto* baseHole = dynamic_cast<BaseHoleBehavior*>(o); baseHole && !base_) {
            base_ = baseHole;
        }
    }
    // A plank without a hole there leaves a gap in the list; the rule refuses such a stack anyway.
    std::erase(holes_, nullptr);
    if (base_) holes_.push_back(base_);
}

bool HoleCover::Allows() const {
    if (!base_) return false;
    const Vec3 p = base_->Position();
    return MoveRuleAllows({p.x, p.y}, over_);
}

}  // namespace pinfall
