#pragma once
// A one-time guided sequence (the first level's move, each booster's first use). Each tutorial is a
// component of its own in the game scene; it registers with the TutorialController while enabled and,
// with autoInitialise, initialises itself then. Its finished state lives in its TutorialBaseSave,
// which the base reads for IsActive, IsFinished and Progress once the tutorial's Init fetched it.
#include <string>

#include "engine/Object.h"
#include "game/tutorial/TutorialBaseSave.h"
#include "game/tutorial/TutorialID.h"

namespace pinfall {

class ParticleSystem;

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

    // Colour of the highlighted word in the tutorial's messages.
    Color textHighlightColor{1, 0, 0, 1};

    TutorialID GetTutorialID() const override { return tutorialId; }
    bool IsInitialised() const override { return isInitialised; }
    bool IsActive() const override { return saveData && saveData->isActive; }
    bool IsFinished() const override { return saveData && saveData->isFinished; }
    int Progress() const override { return saveData ? saveData->progress : 0; }
    // Sets the record's isFinished (once) and asks for a save.
    void FinishTutorial() override;
    void Unload() override { isInitialised = false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Fetches the record under "TUTORIAL:<id>"; a tutorial's Init calls it.
    void LoadSave() { saveData = &TutorialSave(tutorialId); }
    // The tutorial-complete sound and the "Tutorial Complete" effect (returned for placing).
    ParticleSystem* PlayCompleteEffects();
    // The text id's format with "{0}" filled with the highlight colour as "#RRGGBB".
    std::string Message(const std::string& key) const;

    bool isInitialised = false;
    TutorialBaseSave* saveData = nullptr;
};

// "#FF0000" for red: each channel clamped to 0..1, times 255, truncated.
std::string HighlightHex(Color c);

}  // namespace pinfall
