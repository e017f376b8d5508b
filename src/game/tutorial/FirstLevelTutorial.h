#pragma once
// The first-level tutorial: on the very first start the game opens on level 1 and teaches the one
// move of the game. Step 1: the hand taps the screw in the stage's second base hole, "Tap to
// unscrew!" below it. Step 2 (the screw is lifted): the hand taps the free first base hole, "Tap to
// place screw!" above it. Deselecting goes back to step 1. When the screw leaves its start hole the
// tutorial celebrates and is finished for good (any free hole will do).
#include <string>

#include "engine/Math.h"
#include "game/tutorial/BaseTutorial.h"

namespace pinfall {

class UIGame;
class ScrewBehavior;
class BaseHoleBehavior;

class FirstLevelTutorial : public BaseTutorial {
public:
    FirstLevelTutorial() { tutorialId = TutorialID::FirstLevel; }
    ~FirstLevelTutorial() override;

    // Text ids of the two steps; "{0}" takes the highlight colour as "#RRGGBB".
    std::string firstMessage = "tutorial.first.unscrew";
    std::string secondMessage = "tutorial.first.place";

    void Init() override;
    void StartTutorial() override;

    void OnLevelLoaded();
    void OnScrewSelected();
    void OnScrewDeselected();
    void OnScrewRemoved(bool value);
    void HighlightFirstHole();
    void HighlightSecondsHole();

    // Showing its steps on the board now (its stage still stands and the move is not made).
    bool IsRunning() const;

    ScrewBehavior* Screw() const { return screw; }
    BaseHoleBehavior* BottomHole() const { return bottomHole; }
    BaseHoleBehavior* TopHole() const { return topHole; }

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();

    UIGame* gameUI = nullptr;
    ScrewBehavior* screw = nullptr;
    BaseHoleBehavior* bottomHole = nullptr;
    BaseHoleBehavior* topHole = nullptr;
    int levelLoadedId_ = 0, selectedId_ = 0, deselectedId_ = 0, stateId_ = 0;
};

}  // namespace pinfall
