#pragma once
// The four boosters. Three are armed on the bar and then applied to the next board tap: destroy a
// plank, drill an extra hole into a free spot of the base board, remove a screw. The fourth freezes
// the level's countdown for its settings' timeFreezeDuration at a press. Each plays its own particle
// burst. Board units and seconds of scaled game time.
#include <memory>
#include <string>

#include "game/powerups/PUBehavior.h"

namespace pinfall {

class PUTimerSettings;

// Arming drops a lifted screw back before the booster's tap.
class PUSelectableBehavior : public PUBehavior {
public:
    void Init() override;
    bool Activate() override { return true; }
    void OnSelected() override;
    bool IsSelectable() const override { return true; }

    std::string particle;
};

class PUDestroyPlankBehavior : public PUSelectableBehavior {
public:
    static constexpr const char* PARTICLE = "Plank Burst";
    PUDestroyPlankBehavior() { particle = PARTICLE; }
    bool ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) override;

    bool usePlankShape = true;
    bool usePlankColor = true;
};

class PUExtraHoleBehavior : public PUSelectableBehavior {
public:
    static constexpr const char* PARTICLE = "Hole Drill";
    // Nothing but the bare board may lie this close to a new hole's centre.
    static constexpr float FREE_RADIUS = 0.4f;
    PUExtraHoleBehavior() { particle = PARTICLE; }
    bool ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) override;
};

class PURemoveScrewBehavior : public PUSelectableBehavior {
public:
    static constexpr const char* PARTICLE = "Screw Pop";
    PURemoveScrewBehavior() { particle = PARTICLE; }
    bool ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) override;
    void OnSelected() override;
    void OnDeselected() override;
};

class PUTimerBehavior : public PUBehavior {
public:
    void Init() override;
    bool Activate() override;
    bool ApplyToElement(IClickableObject*, Vec3) override { return false; }
    bool IsActive() const override;
    std::shared_ptr<PUTimer> GetTimer() override { return timer; }
    void ResetBehavior() override;

    std::shared_ptr<PUTimer> timer;
    PUTimerSettings* timerSettings = nullptr;

protected:
    // The freeze runs down only while nothing else holds the countdown: paused, it keeps its time.
    void Update() override;

private:
    void OnFreezeEnded();
};

}  // namespace pinfall
