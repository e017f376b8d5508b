/*
 * Drives a two-step hint from board events. StartTutorial waits for a level-loaded event;
 * OnLevelLoaded then takes a screw and two holes from the stage and subscribes to them. From there
 * the handlers lead: selecting or deselecting the screw swaps the two highlights, and the start
 * hole's state change ends the run. The subscription ids are the shared state, with zero meaning
 * not subscribed. Init has to come first, since it fetches the save record and the page that shows
 * the messages.
 */
#include "game/tutorial/FirstLevelTutorial.h"

#include "framework/pages/UIController.h"
#include "framework/services/Particles.h"
#include "game/board/HoleBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/UIGame.h"

namespace pinfall {

namespace {
constexpr float kMessageBelow = 2.8f;  // board units under the start hole
constexpr float kMessageAbove = 2.4f;  // board units over the target hole
constexpr float kMessageFontSize = 52;
}  // namespace

FirstLevelTutorial::~FirstLevelTutorial() {
    Unsubscribe();
}

void FirstLevelTutorial::OnDestroy() {
    Unsubscribe();
}

void FirstLevelTutorial::Init() {
    if (isInitialised) return;
    isInitialised = true;
    LoadSave();
    gameUI = UIController::GetPage<UIGame>();
}

void FirstLevelTutorial::StartTutorial() {
    // A nonzero id means a wait for a level is already pending, so a second call adds no second
    // listener.
    if (levelLoadedId_) return;
    levelLoadedId_ = LevelController::LevelLoaded().Add([this] { OnLevelLoaded(); });
}

void FirstLevelTutorial::OnLevelLoaded() {
    // One-shot: later levels do not set the steps up again, and the zeroed id lets StartTutorial
    // subscribe anew.
    LevelController::LevelLoaded().Remove(levelLoadedId_);
    levelLoadedId_ = 0;
    StageLoader* loader = LevelController::GetStageLoader();
    // Index 1 is read below, so the stage needs two base holes. Leaving here keeps stateId_ at
    // zero, so IsRunning stays false and no hint appears.
    if (!loader || loader->Screws().empty() || loader->BaseHoles().size() < 2) return;
    // Chosen by order alone: the level must list the taught screw first and its start hole second,
    // or the hand points at the wrong place.
    screw = loader->Screws()[0];
    topHole = loader->BaseHoles()[0];
    bottomHole = loader->BaseHoles()[1];
    // Held for the rest of the level: the first level is learnt without a clock.
    if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Hold(CountdownHold::Tutorial);
    if (gameUI) gameUI->ActivateTutorial();
    HighlightFirstHole();
    stateId_ = bottomHole->StateChanged.Add([this](bool value) { OnScrewRemoved(value); });
    selectedId_ = screw->Selected.Add([this] { OnScrewSelected(); });
    deselectedId_ = screw->Deselected.Add([this] { OnScrewDeselected(); });
}

bool FirstLevelTutorial::IsRunning() const {
    // stateId_ is nonzero only from OnLevelLoaded until Unsubscribe, so it marks the time the
    // steps are up.
    return stateId_ && !IsFinished() && bottomHole && bottomHole->gameObject()->activeInHierarchy();
}

void FirstLevelTutorial::HighlightFirstHole() {
    if (!bottomHole) return;
    // The hand goes on the hole itself and the text below it: a hole at y = 1 puts the message at
    // y = -1.8.
    const Vec3 hole = bottomHole->transform()->position();
    if (gameUI)
        gameUI->GetMessageBox().Activate(Message(firstMessage), hole - Vec3{0, kMessageBelow, 0},
                                         kMessageFontSize);
    TutorialCanvasController::ActivatePointer(hole, TutorialCanvasController::POINTER_DEFAULT);
}

void FirstLevelTutorial::HighlightSecondsHole() {
    if (!topHole) return;
    const Vec3 hole = topHole->transform()->position();
    if (gameUI)
        gameUI->GetMessageBox().Activate(Message(secondMessage), hole + Vec3{0, kMessageAbove, 0},
                                         kMessageFontSize);
    TutorialCanvasController::ActivatePointer(hole, TutorialCanvasController::POINTER_DEFAULT);
}

void FirstLevelTutorial::OnScrewSelected() {
    HighlightSecondsHole();
}

void FirstLevelTutorial::OnScrewDeselected() {
    if (!IsFinished()) HighlightFirstHole();
}

void FirstLevelTutorial::OnScrewRemoved(bool value) {
    if (value) return;  // a screw came in
    // A start hole switched off with its stage (a reload, the development panel's jump) is not the
    // move: the hand and the hint go, and the record stays unfinished for the next start.
    const bool moved = bottomHole && bottomHole->gameObject()->activeInHierarchy();
    if (gameUI) gameUI->GetMessageBox().Disable();
    TutorialCanvasController::ResetPointer();
    // Clears the ids on both outcomes, so IsRunning turns false even when no move was made. The
    // hole pointer is kept, because the effect below still needs its position.
    Unsubscribe();
    if (!moved) return;
    if (ParticleSystem* fx = PlayCompleteEffects())
        fx->transform()->SetPosition(bottomHole->transform()->position());
    FinishTutorial();
}

// Called from OnScrewRemoved, OnDestroy and the destructor; zeroing the ids makes a repeated call
// remove nothing twice.
void FirstLevelTutorial::Unsubscribe() {
    if (levelLoadedId_) LevelController::LevelLoaded().Remove(levelLoadedId_);
    if (bottomHole && stateId_) bottomHole->StateChanged.Remove(stateId_);
    if (screw && selectedId_) screw->Selected.Remove(selectedId_);
    if (screw && deselectedId_) screw->Deselected.Remove(deselectedId_);
    levelLoadedId_ = stateId_ = selectedId_ = deselectedId_ = 0;
}

}  // namespace pinfall
