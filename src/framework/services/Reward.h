#pragma once
// Rewards: a reward holder hands out the reward items (Reward components) on its own object.
//
// The holder calls Init() on every item when it starts (before its first frame, so items added after
// the holder count too; the items prepare their display) and
// ApplyReward() on every item when the reward is granted (for example after a rewarded video
// watched to the end). After both it asks the items whether it should disable itself
// (CheckDisableState): when any item says yes, the holder deactivates its object.
#include <functional>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

class Reward : public Component {
public:
    virtual void Init() {}
    virtual void ApplyReward() = 0;
    // True when the holder should disable itself because of this item (for example a one-time
    // reward already owned). Most items never ask for that.
    virtual bool CheckDisableState() const { return false; }

};

class RewardsHolder : public Component {
public:
    // Called after every item has applied its reward.
    std::function<void()> onRewardApplied;

    // Init on every item of the object, then the disable check.
    void InitRewards();
    // ApplyReward on every item, then the callback, then the disable check.
    void ApplyRewards();
    // True (and the object deactivated) when an item asks for it.
    bool CheckDisableState();

    int appliedCount() const { return appliedCount_; }

protected:
    void Start() override { InitRewards(); }

private:
    std::vector<Reward*> Items() const;
    int appliedCount_ = 0;
};

}  // namespace pinfall
