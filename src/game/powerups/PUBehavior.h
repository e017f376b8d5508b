#pragma once
// The behaviour of one booster: a component under the manager's container, one per booster for the
// whole game. The manager (PUController) decides when it is armed, applied or activated and charges
// the unit; the subclass says what it does to the board. isDirty asks the bar to redraw the
// booster's button. PUTimer is a running countdown of a booster (the freeze), in seconds of scaled
// game time; its owner moves it on, so it can stand still while the game is paused.
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/services/CallbackList.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class PUSettings;
class IClickableObject;

class PUTimer {
public:
    // Starts now; onCompleted runs once Advance has moved it on by duration seconds, unless the
    // timer is disabled first.
    PUTimer(float duration, std::function<void()> onCompleted);
    PUTimer(const PUTimer&) = delete;
    PUTimer& operator=(const PUTimer&) = delete;

    float duration = 0;
    float elapsed = 0;
    bool isActive = false;

    void Advance(float seconds);

    // Share of the duration gone by.
    float State() const;
    // The remaining whole seconds ("F0": rounded, no decimals).
    std::string Seconds() const;
    bool IsActive() const { return isActive; }
    // Stops it; onCompleted never runs.
    void Disable();

private:
    std::function<void()> onCompleted_;
};

class PUBehavior : public Component {
public:
    PUSettings* Settings() const { return settings; }
    bool IsBusy() const { return isBusy; }
    void SetIsBusy(bool busy) {
        isBusy = busy;
        isDirty = true;
    }
    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool selected) {
        isSelected = selected;
        isDirty = true;
        SelectStateChanged.Invoke(selected);
    }
    bool IsDirty() const { return isDirty; }

    // Raised with the new armed state.
    CallbackList<bool> SelectStateChanged;

    void InitialiseSettings(PUSettings* s) { settings = s; }
    void SetDirty() { isDirty = true; }
    void OnRedrawn() { isDirty = false; }

    virtual void Init() = 0;
    // Immediate use of a booster that needs no target; true if it took effect.
    virtual bool Activate() = 0;
    // Applies an armed booster to the tapped board object at the tap's world position.
    virtual bool ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) = 0;
    virtual void OnSelected();
    virtual void OnDeselected();
    // Whether the booster takes part in the current game (its button is shown).
    virtual bool IsActive() const { return true; }
    virtual bool IsSelectable() const { return false; }
    // The text floated over the bar on use, in the current language; empty for none.
    virtual std::string GetFloatingMessage() const;
    // The running countdown, shared with whoever draws it.
    virtual std::shared_ptr<PUTimer> GetTimer() { return nullptr; }
    // Stops whatever the booster is running.
    virtual void ResetBehavior() {}

protected:
    PUSettings* settings = nullptr;
    bool isBusy = false;
    bool isSelected = false;
    bool isDirty = true;
};

}  // namespace pinfall
