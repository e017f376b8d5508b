/*
 * Keeps a static list of tutorials that enter it when enabled and leave it when disabled, and
 * hands one out by id. A lookup prepares the tutorial on the way: it is initialised if it isn't
 * yet, then finished at once while the skip switch is on. Destroying the controller empties the
 * list and unloads what was in it. The list holds plain pointers and owns none of them. Init
 * overwrites the skip switch, so SetTutorialSkipped has an effect only when called after it.
 */
#include "game/tutorial/TutorialController.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/Particles.h"
#include "framework/text/Localization.h"
#include "game/tutorial/TutorialCanvasController.h"

namespace pinfall {

TutorialController* TutorialController::tutorialController_ = nullptr;
std::vector<ITutorial*> TutorialController::registeredTutorials_;
bool TutorialController::isTutorialSkipped_ = false;

void BaseTutorial::OnEnable() {
    TutorialController::RegisterTutorial(this);
    if (autoInitialise) Init();
}

void BaseTutorial::OnDisable() {
    TutorialController::RemoveTutorial(this);
}

void BaseTutorial::FinishTutorial() {
    // Without a save record nothing is stored, and finishing a second time asks for no further
    // save.
    if (!saveData || saveData->isFinished) return;
    saveData->isFinished = true;
    SaveStore::MarkAsSaveIsRequired();
}

ParticleSystem* BaseTutorial::PlayCompleteEffects() {
    AudioService::PlaySound(AudioService::Clips().tutorialComplete, 1, 1);
    return ParticlesController::Play("Tutorial Complete");
}

std::string BaseTutorial::Message(const std::string& key) const {
    return TrFormat(key, HighlightHex(textHighlightColor));
}

std::string HighlightHex(Color c) {
    // Clamping first keeps each channel within two hex digits. The cast drops the fraction, so 0.5
    // gives 127.5, then 127, written 7F, while 1.7 gives FF.
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(c.r), channel(c.g), channel(c.b));
}

TutorialController::~TutorialController() {
    UnloadAll();
}

void TutorialController::OnDestroy() {
    UnloadAll();
}

void TutorialController::UnloadAll() {
    if (tutorialController_ == this) tutorialController_ = nullptr;
    // OnDestroy and the destructor both come here; the second pass finds the list empty and stops.
    if (registeredTutorials_.empty()) return;
    // Unload may make a tutorial leave the list; work on a copy.
    std::vector<ITutorial*> tutorials;
    tutorials.swap(registeredTutorials_);
    for (ITutorial* t : tutorials) t->Unload();
}

void TutorialController::Init() {
    tutorialController_ = this;
    isTutorialSkipped_ = TutorialHelper::IsTutorialSkipped();
    if (tutorialCanvasController) tutorialCanvasController->Init();
}

void TutorialController::RegisterTutorial(ITutorial* tutorial) {
    if (!tutorial) return;
    // A duplicate would outlast RemoveTutorial, which erases a single entry, and leave a pointer
    // to a tutorial that may be gone.
    if (std::find(registeredTutorials_.begin(), registeredTutorials_.end(), tutorial) !=
        registeredTutorials_.end())
        return;
    registeredTutorials_.push_back(tutorial);
}

void TutorialController::RemoveTutorial(ITutorial* tutorial) {
    auto it = std::find(registeredTutorials_.begin(), registeredTutorials_.end(), tutorial);
    if (it != registeredTutorials_.end()) registeredTutorials_.erase(it);
}

ITutorial* TutorialController::GetTutorial(TutorialID id) {
    for (ITutorial* t : registeredTutorials_) {
        if (t->GetTutorialID() != id) continue;
        // Activation can run Init, which may change the list; returning right after it means the
        // loop's iterator isn't used again.
        ActivateTutorial(t);
        return t;
    }
    return nullptr;
}

void TutorialController::ActivateTutorial(ITutorial* tutorial) {
    if (!tutorial) return;
    if (!tutorial->IsInitialised()) tutorial->Init();
    if (isTutorialSkipped_) tutorial->FinishTutorial();
}

}  // namespace pinfall
