/*
 * Teaches a booster when it unlocks. Init listens for Unlocked, and a matching type starts the
 * tutorial, which grants one booster and points at its button. A selectable booster then moves
 * between the button highlight and the armed message through OnSelectStateChanged until it is
 * used; the others wait for Used straight away. OnPUUsed and OnLevelLeft are the two endings, and
 * both mark the record finished. Nonzero listener ids say what is subscribed, and a countdown held
 * at the start has to be released by whichever ending comes.
 */
#include "game/tutorial/PUTutorials.h"

#include "engine/Camera.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/TutorialCanvasController.h"
#include "game/ui/UIGame.h"

namespace pinfall {

namespace {

constexpr float kMessageAbove = 6.0f;  // board units over the button
constexpr float kPointerAbove = 2.8f;  // board units over the button
constexpr float kMessageFontSize = 52;
constexpr float kArmedMessageFontSize = 46;  // two lines in the top bar

// A UI element's centre on the board (board units), through the screen.
Vec3 BoardPositionOf(RectTransform* element) {
    // Goes from canvas to screen pixels to board, because the messages and the hand are placed in
    // board units while the button lives in a canvas. Without a canvas or a main camera the result
    // is a default Vec3.
    Canvas* canvas = element ? element->canvas() : nullptr;
    Camera* cam = Camera::main();
    if (!canvas || !cam) return {};
    Canvas* drawing = canvas->drawingCanvas();
    Vec2 screen = (drawing ? drawing : canvas)->WorldToScreen(element->WorldCenter());
    Vec2 world = cam->ScreenToWorld(screen);
    return {world.x, world.y, 0};
}

void HideCountdown(UIGame* page) {
    if (page && page->GameplayTimer()) page->GameplayTimer()->Hide();
}

// The countdown goes on, and its clock shows again.
void GiveBackCountdown(UIGame* page) {
    GameplayTimer* timer = LevelController::CountdownInUse();
    // With no countdown in use there is nothing to release, and the clock is left as it is.
    if (!timer) return;
    timer->Release(CountdownHold::Tutorial);
    if (page && page->GameplayTimer()) page->GameplayTimer()->Show(timer);
}

}  // namespace

PUTutorial::PUTutorial(TutorialID id, PUType type, bool selectable, std::string first, std::string second)
    : POWER_UP_TYPE(type),
      firstMessage(std::move(first)),
      secondMessage(std::move(second)),
      selectable_(selectable) {
    // Must be set before Init runs, since LoadSave builds the record's key from it.
    tutorialId = id;
    autoInitialise = true;
}

PURemovePlankTutorial::PURemovePlankTutorial()
    : PUTutorial(TutorialID::PURemovePlank, PUType::DestroyPlank, true, "tutorial.booster.plank.highlight",
                 "tutorial.booster.plank.armed") {}
PUExtraHoleTutorial::PUExtraHoleTutorial()
    : PUTutorial(TutorialID::PUExtraHole, PUType::AddExtraHole, true, "tutorial.booster.hole.highlight",
                 "tutorial.booster.hole.armed") {}
PURemoveScrewTutorial::PURemoveScrewTutorial()
    : PUTutorial(TutorialID::PURemoveScrew, PUType::RemoveScrew, true, "tutorial.booster.screw.highlight",
                 "tutorial.booster.screw.armed") {}
// Not selectable: it never subscribes to SelectStateChanged, so the second message is not read,
// and it neither holds nor hides the countdown at its start.
PUTimerTutorial::PUTimerTutorial()
    : PUTutorial(TutorialID::PUTimer, PUType::Timer, false, "tutorial.booster.timer.highlight", "") {}

PUTutorial::~PUTutorial() {
    UnsubscribeAll();
}
void PUTutorial::OnDestroy() {
    UnsubscribeAll();
}

void PUTutorial::Init() {
    if (isInitialised) return;
    isInitialised = true;
    LoadSave();
    gameUI = UIController::GetPage<UIGame>();
    // A finished record gets no listener, so a later unlock of the same booster does not start the
    // lesson again.
    if (!IsFinished() && !unlockedId_)
        unlockedId_ = PUController::Unlocked().Add([this](PUType type) { OnPUUnlocked(type); });
}

void PUTutorial::OnPUUnlocked(PUType powerUpType) {
    if (powerUpType == POWER_UP_TYPE) StartTutorial();
}

void PUTutorial::StartTutorial() {
    // Cleared for each run, because OnSelectStateChanged ignores events while it is set.
    isPUUsed = false;
    if (!levelLeftId_) levelLeftId_ = LevelController::LevelLeft().Add([this] { OnLevelLeft(); });
    // Only a selectable booster stops the clock, as the player has to arm it and then pick a
    // target.
    if (selectable_) {
        if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Hold(CountdownHold::Tutorial);
        HideCountdown(gameUI);
    }
    PUUIController* bar = PUController::PowerUpsUIController();
    powerUpPanel = bar ? bar->GetPanel(POWER_UP_TYPE) : nullptr;
    // Sets the count to exactly one rather than adding one, and comes before Redraw so that the
    // panel draws the new count. OnPUUsed replaces it with the default amount.
    PUController::SetPowerUpAmount(POWER_UP_TYPE, 1);
    if (powerUpPanel) powerUpPanel->Redraw();
    if (selectable_) {
        // Used is not listened to yet for a selectable booster; OnSelectStateChanged adds that
        // listener once the booster is armed.
        if (PUBehavior* behavior = PUController::GetPowerUpBehavior(POWER_UP_TYPE); behavior && !selectId_)
            selectId_ = behavior->SelectStateChanged.Add([this](bool value) { OnSelectStateChanged(value); });
    } else if (!usedId_) {
        usedId_ = PUController::Used().Add([this](PUType type) { OnPUUsed(type); });
    }
    HighlightPU();
}

void PUTutorial::HighlightPU() {
    // Without a panel there is no button to point at, so nothing is shown, though the listeners
    // from StartTutorial stay in place.
    if (!powerUpPanel) return;
    auto* button = powerUpPanel->GetComponent<RectTransform>();
    // Both offsets count from the button's centre: with it at y = -8 the message sits at y = -2
    // and the hand at y = -5.2.
    const Vec3 at = BoardPositionOf(button);
    if (gameUI) {
        gameUI->GetMessageBox().Activate(Message(firstMessage), at + Vec3{0, kMessageAbove, 0},
                                         kMessageFontSize);
        gameUI->GetMessageBox().ActivateTutorial();
    }
    TutorialCanvasController::ActivateTutorialCanvas(button, /*createDummy=*/true, /*fadeImage=*/true);
    TutorialCanvasController::ActivatePointer(at + Vec3{0, kPointerAbove, 0},
                                              TutorialCanvasController::POINTER_SHOW_PU);
}

void PUTutorial::OnSelectStateChanged(bool value) {
    // A deselect that arrives after the use must not bring the button highlight back.
    if (isPUUsed) return;
    if (value) {
        // The button highlight and the hand go away so that the player can reach the board and
        // choose a target.
        TutorialCanvasController::ResetTutorialCanvas();
        TutorialCanvasController::ResetPointer();
        if (gameUI) gameUI->GetMessageBox().ActivateOverTopBar(Message(secondMessage), kArmedMessageFontSize);
        if (!usedId_) usedId_ = PUController::Used().Add([this](PUType type) { OnPUUsed(type); });
    } else {
        HighlightPU();
        // Disarming without a use goes back to waiting for a selection, which will subscribe
        // again.
        UnsubscribeUsed();
    }
}

void PUTutorial::OnPUUsed(PUType powerUpType) {
    // Used reports every booster type, so the others are filtered out here.
    if (powerUpType != POWER_UP_TYPE) return;
    // Set before the listeners and the display are taken down, so a selection change raised along
    // the way is ignored.
    isPUUsed = true;
    UnsubscribeSelect();
    UnsubscribeUsed();
    if (gameUI) gameUI->GetMessageBox().Disable();
    if (PUBehavior* behavior = PUController::GetPowerUpBehavior(POWER_UP_TYPE))
        PUController::SetPowerUpAmount(POWER_UP_TYPE, behavior->Settings()->defaultAmount);
    TutorialCanvasController::ResetPointer();
    TutorialCanvasController::ResetTutorialCanvas();
    if (selectable_) GiveBackCountdown(gameUI);
    PlayCompleteEffects();
    FinishTutorial();
}

void PUTutorial::OnLevelLeft() {
    // The level-left listener outlives a normal ending, because OnPUUsed does not remove it. This
    // check keeps a later exit from running the clean-up a second time.
    if (IsFinished()) return;
    // Leaving the level counts as done even when the booster was not used. The listener is added
    // in StartTutorial, so a tutorial that did not start is not marked.
    FinishTutorial();
    UnsubscribeAll();
    TutorialCanvasController::ResetTutorialCanvas();
    TutorialCanvasController::ResetPointer();
    if (gameUI) gameUI->GetMessageBox().Disable();
    // The hold is released but the clock stays hidden, unlike in GiveBackCountdown, since the
    // level it belongs to is being left.
    HideCountdown(gameUI);
    if (GameplayTimer* timer = LevelController::GetGameplayTimer()) timer->Release(CountdownHold::Tutorial);
}

void PUTutorial::UnsubscribeUsed() {
    if (usedId_) PUController::Used().Remove(usedId_);
    usedId_ = 0;
}

void PUTutorial::UnsubscribeSelect() {
    if (selectId_)
        if (PUBehavior* behavior = PUController::GetPowerUpBehavior(POWER_UP_TYPE))
            behavior->SelectStateChanged.Remove(selectId_);
    // Cleared even when the behavior is gone, so that the next StartTutorial can subscribe to a
    // new one.
    selectId_ = 0;
}

void PUTutorial::UnsubscribeAll() {
    // On shutdown the booster controller may go first; its listeners are then skipped and the ids
    // just dropped. The level listener belongs to LevelController, so it is removed outside this
    // check.
    if (PUController::Instance()) {
        UnsubscribeUsed();
        UnsubscribeSelect();
        if (unlockedId_) PUController::Unlocked().Remove(unlockedId_);
    }
    usedId_ = selectId_ = unlockedId_ = 0;
    if (levelLeftId_) LevelController::LevelLeft().Remove(levelLeftId_);
    levelLeftId_ = 0;
}

// Each tutorial gets its own object under the parent. Their constructors set autoInitialise, so
// they need no Init call from here.
void CreatePUTutorials(GameObject* parent) {
    GameObject::Create("PU Remove Plank Tutorial", parent)->AddComponent<PURemovePlankTutorial>();
    GameObject::Create("PU Extra Hole Tutorial", parent)->AddComponent<PUExtraHoleTutorial>();
    GameObject::Create("PU Remove Screw Tutorial", parent)->AddComponent<PURemoveScrewTutorial>();
    GameObject::Create("PU Timer Tutorial", parent)->AddComponent<PUTimerTutorial>();
}

}  // namespace pinfall
