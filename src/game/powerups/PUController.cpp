/*
 * Runs the boosters from static tables that the live instance fills in Init and empties when it
 * goes away. A press on the bar takes one of two ways: SelectPowerUp arms a behaviour in
 * selectedPU_ until ApplyToElement hands it a board tap, while UsePowerUp activates it at once.
 * Both ways meet in OnTookEffect, which charges the unit before it redraws the bar and invokes the
 * used callbacks. Code that changes an owned amount writes straight into the save record attached
 * to the booster's settings, then has the bar redrawn.
 */
#include "game/powerups/PUController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveFields.h"
#include "framework/save/SaveStore.h"
#include "game/flow/GameController.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUUIController.h"
#include "game/ui/UIGame.h"

namespace pinfall {

PUController* PUController::instance_ = nullptr;
std::vector<PUBehavior*> PUController::activePowerUps_;
PUUIController* PUController::powerUpsUIController_ = nullptr;
PUBehavior* PUController::selectedPU_ = nullptr;
// Reaches a behaviour by type. With a type listed twice, both behaviours stand in activePowerUps_,
// but only the first is found here.
std::map<PUType, PUBehavior*> PUController::powerUpsLink_;
PowerUpCallback PUController::used_;
PowerUpCallback PUController::unlocked_;

// Only the current instance clears the statics: once a later controller has run Init, the tables
// are its own and the end of an older one must leave them alone. Nulling instance_ turns whichever
// of this and OnDestroy comes second into a no-op.
PUController::~PUController() {
    if (instance_ == this) {
        UnloadStatic();
        instance_ = nullptr;
    }
}

void PUController::OnDestroy() {
    if (instance_ == this) {
        UnloadStatic();
        instance_ = nullptr;
    }
}

void PUController::Init() {
    instance_ = this;
    GameObject* container = GameObject::Create(CONTAINER_NAME);
    behaviorsContainer = container->transform();
    activePowerUps_.clear();
    powerUpsLink_.clear();
    selectedPU_ = nullptr;
    if (database) {
        // Sized first and filled by index, so the behaviours, and the bar buttons made from them,
        // keep the database's order.
        activePowerUps_.assign(database->powerUps.size(), nullptr);
        for (size_t i = 0; i < database->powerUps.size(); ++i) {
            PUSettings* settings = database->powerUps[i].get();
            // The save record is attached before the behaviour is created, so the behaviour and
            // its button can read an amount from the start.
            settings->InitialiseSave();
            settings->Init();
            GameObject* object = settings->behaviorTemplate(container);
            object->transform()->SetLocalPosition({0, 0, 0});
            object->transform()->SetLocalEulerAngles({0, 0, 0});
            object->transform()->SetLocalScale({1, 1, 1});
            auto* behavior = object->GetComponent<PUBehavior>();
            behavior->InitialiseSettings(settings);
            behavior->Init();
            activePowerUps_[i] = behavior;
            // One behaviour per type: a type listed twice keeps its first entry.
            powerUpsLink_.emplace(settings->type, behavior);
        }
    }
    // The bar comes last: its Initialise walks activePowerUps_ and makes a button for each entry.
    UIGame* inGame = UIController::GetPage<UIGame>();
    powerUpsUIController_ = inGame ? inGame->powerUpsUIController : nullptr;
    if (powerUpsUIController_) powerUpsUIController_->Initialise(this);
}

// Forgets the behaviours without deleting them, since they are components of game objects. The
// callback lists are emptied too, so listeners must subscribe again afterwards.
void PUController::UnloadStatic() {
    powerUpsLink_.clear();
    used_.Clear();
    unlocked_.Clear();
    activePowerUps_.clear();
    powerUpsUIController_ = nullptr;
    selectedPU_ = nullptr;
}

PUBehavior* PUController::Lookup(PUType powerUpType) {
    auto it = powerUpsLink_.find(powerUpType);
    if (it != powerUpsLink_.end()) return it->second;
    Log::Warning(fmt::runtime(NOT_REGISTERED_WARNING), PUTypeName(powerUpType));
    return nullptr;
}

void PUController::RedrawBar() {
    if (powerUpsUIController_) powerUpsUIController_->RedrawPanels();
}

// True only when the booster is newly armed. Choosing the armed one again puts it down and returns
// false.
bool PUController::SelectPowerUp(PUType powerUpType) {
    PUBehavior* behavior = Lookup(powerUpType);
    if (!behavior) return false;
    if (behavior == selectedPU_) {
        behavior->OnDeselected();
        selectedPU_ = nullptr;
        return false;
    }
    // Tested after the toggle, so an armed booster can be put down even while busy, and before the
    // switch, so a busy choice leaves the previous one armed.
    if (behavior->IsBusy()) return false;
    if (selectedPU_) {
        PUBehavior* previous = selectedPU_;
        // Cleared before the call, so that OnDeselected already sees nothing armed.
        selectedPU_ = nullptr;
        previous->OnDeselected();
    }
    behavior->OnSelected();
    selectedPU_ = behavior;
    return true;
}

void PUController::UnselectPowerUp() {
    if (!selectedPU_) return;
    PUBehavior* previous = selectedPU_;
    selectedPU_ = nullptr;
    previous->OnDeselected();
}

void PUController::OnTookEffect(PUBehavior* behavior) {
    PUSettings* settings = behavior->Settings();
    const AudioClip& clip = settings->customAudioClipEnabled && !settings->customAudioClip.empty()
                                ? settings->customAudioClip
                            : instance_ ? instance_->activateSound
                                        : AudioService::Clips().buttonSound;
    AudioService::PlaySound(clip, 1, 1);
    // The charge precedes the redraw and the event, so the bar and the listeners both see the
    // reduced amount.
    if (settings->save) settings->save->Amount -= 1;
    if (powerUpsUIController_) powerUpsUIController_->OnPowerUpUsed(behavior);
    used_.Invoke(settings->type);
}

void PUController::ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) {
    // The local copy keeps the behaviour reachable for OnDeselected after selectedPU_ has been
    // cleared.
    PUBehavior* behavior = selectedPU_;
    if (!behavior) return;
    if (behavior->ApplyToElement(clickableObject, clickPosition)) OnTookEffect(behavior);
    // Taken or refused, the tap ends the arming; a refused tap costs nothing.
    selectedPU_ = nullptr;
    behavior->OnDeselected();
}

bool PUController::UsePowerUp(PUType powerUpType) {
    PUBehavior* behavior = Lookup(powerUpType);
    if (!behavior || behavior->IsBusy()) return false;
    // A refused activation returns before OnTookEffect: no sound, no charge, no event.
    if (!behavior->Activate()) return false;
    OnTookEffect(behavior);
    return true;
}

bool PUController::PurchasePowerUp(PUType powerUpType) {
    PUBehavior* behavior = Lookup(powerUpType);
    if (!behavior) return false;
    PUSettings* settings = behavior->Settings();
    // Payment comes first; if it fails, the amount stays as it was.
    if (!CurrencyStore::Subtract(settings->currencyType, settings->price)) return false;
    // The -1 of a record never set up counts as 0: buying 3 gives 3, not 2.
    if (settings->save)
        settings->save->Amount = SaturatingAdd(std::max(settings->save->Amount, 0), settings->purchaseAmount,
                                               0, MAX_BOOSTER_AMOUNT);
    RedrawBar();
    return true;
}

void PUController::AddPowerUp(PUType powerUpType, int amount) {
    PUBehavior* behavior = Lookup(powerUpType);
    if (!behavior || !behavior->Settings()->save) return;
    int& owned = behavior->Settings()->save->Amount;
    owned = SaturatingAdd(std::max(owned, 0), amount, 0, MAX_BOOSTER_AMOUNT);
    SaveStore::MarkAsSaveIsRequired();
    RedrawBar();
}

void PUController::SetPowerUpAmount(PUType powerUpType, int amount) {
    PUBehavior* behavior = Lookup(powerUpType);
    if (!behavior || !behavior->Settings()->save) return;
    // The lower bound keeps a set amount from becoming -1, which would mark the record as never
    // set up: -5 is stored as 0.
    behavior->Settings()->save->Amount = std::clamp(amount, 0, MAX_BOOSTER_AMOUNT);
    RedrawBar();
}

void PUController::ResetPowerUp(PUType powerUpType) {
    SetPowerUpAmount(powerUpType, 0);
}

// Writes 0 rather than -1, so the default amounts are not handed out again.
void PUController::ResetPowerUps() {
    for (PUBehavior* behavior : activePowerUps_)
        if (behavior->Settings()->save) behavior->Settings()->save->Amount = 0;
    RedrawBar();
}

void PUController::GiveDebugAmount() {
    if (!GameController::IsGameActive()) return;
    for (PUBehavior* behavior : activePowerUps_)
        if (behavior->Settings()->save) behavior->Settings()->save->Amount = 999;
    RedrawBar();
}

void PUController::ResetDebugAmount() {
    if (!GameController::IsGameActive()) return;
    ResetPowerUps();
}

void PUController::UnlockPowerUp(PUType powerUpType) {
    // Searches the map directly instead of through Lookup, so an unregistered type is passed over
    // without a warning.
    auto it = powerUpsLink_.find(powerUpType);
    if (it == powerUpsLink_.end()) return;
    PUSettings* settings = it->second->Settings();
    // A booster already unlocked returns here, so its listeners are not told a second time.
    if (settings->IsUnlocked()) return;
    settings->SetIsUnlocked(true);
    SaveStore::MarkAsSaveIsRequired();
    unlocked_.Invoke(powerUpType);
}

PUBehavior* PUController::GetPowerUpBehavior(PUType powerUpType) {
    return Lookup(powerUpType);
}

void PUController::ResetBehaviors() {
    for (PUBehavior* behavior : activePowerUps_) behavior->ResetBehavior();
}

}  // namespace pinfall
