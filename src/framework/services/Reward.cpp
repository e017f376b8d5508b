/*
 * Finds the Reward components on the holder's own object afresh for each pass, so items added or
 * removed between calls are respected.
 */
#include "framework/services/Reward.h"

namespace pinfall {

std::vector<Reward*> RewardsHolder::Items() const {
    std::vector<Reward*> items;
    for (auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<Reward*>(c.get())) items.push_back(r);
    return items;
}

void RewardsHolder::InitRewards() {
    for (Reward* r : Items()) r->Init();
    CheckDisableState();
}

void RewardsHolder::ApplyRewards() {
    for (Reward* r : Items()) r->ApplyReward();
    // Counted before the callback, so a listener that reads appliedCount() already sees this
    // grant.
    ++appliedCount_;
    if (onRewardApplied) onRewardApplied();
    CheckDisableState();
}

bool RewardsHolder::CheckDisableState() {
    for (Reward* r : Items())
        if (r->CheckDisableState()) {
            gameObject()->SetActive(false);
            return true;
        }
    return false;
}

}  // namespace pinfall
