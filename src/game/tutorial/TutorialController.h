#pragma once
// The registry of the game's tutorials: the game controller asks it for the first-level tutorial on
// the first frame. It is a component of the game scene's root object; its state is static and is
// cleared (every registered tutorial unloaded) when it is destroyed.
#include <vector>

#include "engine/Object.h"
#include "game/tutorial/BaseTutorial.h"

namespace pinfall {

class TutorialCanvasController;

// The development switch that skips every tutorial. The game itself never sets it.
struct TutorialHelper {
    static constexpr const char* MenuName = "Actions/Skip Tutorial";
    static constexpr const char* SettingName = "IsTutorialSkipped";
    static bool IsTutorialSkipped() { return false; }
};

class TutorialController : public Component {
public:
    TutorialCanvasController* tutorialCanvasController = nullptr;

    ~TutorialController() override;

    void Init();

    static void RegisterTutorial(ITutorial* tutorial);
    static void RemoveTutorial(ITutorial* tutorial);
    // The registered tutorial with that id, initialised (and finished at once when tutorials are
    // skipped); null when none is registered.
    static ITutorial* GetTutorial(TutorialID id);
    // Prepares a tutorial the way GetTutorial does, without looking it up.
    static void ActivateTutorial(ITutorial* tutorial);

    static TutorialController* Instance() { return tutorialController_; }
    static const std::vector<ITutorial*>& RegisteredTutorials() { return registeredTutorials_; }
    // Development builds only (see TutorialHelper).
    static void SetTutorialSkipped(bool skipped) { isTutorialSkipped_ = skipped; }

protected:
    void OnDestroy() override;

private:
    void UnloadAll();
    static TutorialController* tutorialController_;
    static std::vector<ITutorial*> registeredTutorials_;
    static bool isTutorialSkipped_;
};

}  // namespace pinfall
