#pragma once
// A one-time guided sequence (the first level's move, each booster's first use). Each tutorial is a
// component of its own in the game scene; it registers with the TutorialController while enabled and,
// with autoInitialise, initialises itself then. Its finished state lives in its TutorialBaseSave.
#include "engine/Object.h"
#include "game/tutorial/TutorialBaseSave.h"
#include "game/tutorial/TutorialID.h"

namespace pinfall {

class ITutorial {
public:
    virtual ~ITutorial() = default;
    virtual TutorialID GetTutorialID() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsFinished() const = 0;
    virtual bool IsInitialised() const = 0;
    virtual int Progress() const = 0;
    virtual void Init() = 0;
    virtual void StartTutorial() = 0;
    virtual void FinishTutorial() = 0;
    virtual void Unload() = 0;
};

class BaseTutorial : public Component, public ITutorial {
public:
    TutorialID tutorialId = TutorialID::None;
    bool autoInitialise = false;

    TutorialID GetTutorialID() const override { return tutorialId; }
    bool IsInitialised() const override { return isInitialised; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    bool isInitialised = false;
};

}  // namespace pinfall
