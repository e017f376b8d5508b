#pragma once
// The booster tutorials: when a booster becomes available (the player closes its unlock panel), its
// bar button is lifted above a darkening fade with a message over it and the hand pointing at it,
// and the player gets one unit to try. Arming a selectable booster (remove plank, extra hole, remove
// screw) clears the overlay and asks for a target; a refused tap or a second press brings the first
// step back. Using it finishes the tutorial and sets the owned amount to the booster's default;
// leaving the level first finishes it too, and the free unit stays. The timer has no armed step: a
// press uses it. One component per booster, initialised when enabled.
#include <string>

#include "engine/Math.h"
#include "game/data/PUPrice.h"
#include "game/tutorial/BaseTutorial.h"

namespace pinfall {

class UIGame;
class PUUIBehavior;

class PUTutorial : public BaseTutorial {
public:
    ~PUTutorial() override;

    const PUType POWER_UP_TYPE;
    // Text ids; "{0}" takes the highlight colour as "#RRGGBB". The timer has no second message.
    std::string firstMessage;
    std::string secondMessage;

    void Init() override;
    void StartTutorial() override;

    void OnPUUnlocked(PUType powerUpType);
    void OnLevelLeft();
    void OnSelectStateChanged(bool value);
    void OnPUUsed(PUType powerUpType);
    void HighlightPU();

    bool IsPUUsed() const { return isPUUsed; }

protected:
    PUTutorial(TutorialID id, PUType type, bool selectable, std::string first, std::string second);
    void OnDestroy() override;

private:
    void UnsubscribeAll();
    void UnsubscribeUsed();
    void UnsubscribeSelect();

    const bool selectable_;
    UIGame* gameUI = nullptr;
    PUUIBehavior* powerUpPanel = nullptr;
    bool isPUUsed = false;
    int unlockedId_ = 0, levelLeftId_ = 0, selectId_ = 0, usedId_ = 0;
};

class PURemovePlankTutorial : public PUTutorial {
public:
    PURemovePlankTutorial();
};
class PUExtraHoleTutorial : public PUTutorial {
public:
    PUExtraHoleTutorial();
};
class PURemoveScrewTutorial : public PUTutorial {
public:
    PURemoveScrewTutorial();
};
class PUTimerTutorial : public PUTutorial {
public:
    PUTimerTutorial();
};

// Adds the four booster tutorials under parent.
void CreatePUTutorials(GameObject* parent);

}  // namespace pinfall
