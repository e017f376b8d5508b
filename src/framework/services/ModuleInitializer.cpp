/*
 * Modules queue up in AddModule, and Initialise then runs them once, save store first, each adding
 * its service to this component's object. The same instance holds two hooks reached through static
 * calls: a one-shot loading screen handler that fires once both handler and ready signal are
 * there, in either order, and a list of reset callbacks that is emptied when run.
 */
#include "framework/services/ModuleInitializer.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/services/HapticsService.h"

namespace pinfall {

ModuleInitializer* ModuleInitializer::instance_ = nullptr;

ModuleInitializer::ModuleInitializer() {
    if (instance_) Log::Warning("[Init]: a second module initializer replaces the first");
    instance_ = this;
}

ModuleInitializer::~ModuleInitializer() {
    if (instance_ == this) instance_ = nullptr;
}

void ModuleInitializer::AddModule(std::unique_ptr<InitModule> module) {
    if (!module) return;
    if (initialised_) {
        Log::Warning("[Init]: module \"{}\" added after start-up is ignored", module->ModuleName());
        return;
    }
    modules_.push_back(std::move(module));
}

void ModuleInitializer::Initialise() {
    if (initialised_) return;
    // Set before the loop, so a module that calls Initialise again returns at once and one that
    // calls AddModule is refused; modules_ cannot grow while it is being iterated.
    initialised_ = true;
    auto first = std::find_if(modules_.begin(), modules_.end(), [](auto& m) { return m->IsSaveStore(); });
    if (first == modules_.end()) {
        Log::Warning("[Init]: no save store module is configured");
    } else if (first != modules_.begin()) {
        Log::Warning("[Init]: the save store module must come first; it is moved to the front");
        // The stable form keeps the other modules in their configured order: Audio, Save Store,
        // Haptics becomes Save Store, Audio, Haptics.
        std::stable_partition(modules_.begin(), modules_.end(), [](auto& m) { return m->IsSaveStore(); });
    }
    for (auto& m : modules_) {
        std::string name = m->ModuleName();
        Log::Debug("[Init]: creating module \"{}\"", name);
        m->CreateComponent(*this);
        created_.push_back(std::move(name));
    }
}

void ModuleInitializer::SetLoadingScreenHandler(std::function<void()> handler) {
    if (!instance_) return;
    instance_->loadingHandler_ = std::move(handler);
    // The game may have been ready before the screen was set up.
    if (instance_->loadingReady_ && instance_->loadingHandler_) {
        auto h = std::move(instance_->loadingHandler_);
        instance_->loadingHandler_ = nullptr;
        h();
    }
}

void ModuleInitializer::MarkLoadingScreenReadyToHide() {
    if (!instance_ || instance_->loadingReady_) return;
    instance_->loadingReady_ = true;
    if (instance_->loadingHandler_) {
        // Moved out and cleared before the call, so the handler runs once and may itself set a new
        // one without destroying the function being executed. As the ready flag is already up,
        // that new one runs immediately.
        auto h = std::move(instance_->loadingHandler_);
        instance_->loadingHandler_ = nullptr;
        h();
    }
}

bool ModuleInitializer::IsLoadingScreenReadyToHide() {
    return instance_ && instance_->loadingReady_;
}

int ModuleInitializer::RegisterStaticReset(std::function<void()> reset) {
    if (!instance_ || !reset) return 0;
    // Ids start at 1, which leaves 0 to mean that nothing was registered; unregistering 0 removes
    // nothing.
    int id = instance_->nextResetId_++;
    instance_->resets_.push_back({id, std::move(reset)});
    return id;
}

void ModuleInitializer::UnregisterStaticReset(int id) {
    if (!instance_) return;
    std::erase_if(instance_->resets_, [id](const Reset& r) { return r.id == id; });
}

int ModuleInitializer::ResetStaticState() {
    if (!instance_) return 0;
    // Taking the list first lets a callback register or unregister without disturbing the loop. A
    // reset registered during the run waits for the next one, and unregistering one already taken
    // does not stop it.
    auto resets = std::move(instance_->resets_);
    instance_->resets_.clear();
    for (auto& r : resets) r.fn();
    return static_cast<int>(resets.size());
}

void SaveStoreInitModule::CreateComponent(ModuleInitializer& initializer) {
    initializer.gameObject()->AddComponent<SaveStore>(settings_);
}

void AudioInitModule::CreateComponent(ModuleInitializer& initializer) {
    initializer.gameObject()->AddComponent<AudioService>(clips_);
}

void HapticsInitModule::CreateComponent(ModuleInitializer& initializer) {
    initializer.gameObject()->AddComponent<HapticsService>();
}

void CurrencyInitModule::CreateComponent(ModuleInitializer& initializer) {
    initializer.gameObject()->AddComponent<CurrencyStore>(currencies_);
}

void AdsInitModule::CreateComponent(ModuleInitializer& initializer) {
    initializer.gameObject()->AddComponent<AdsManager>(settings_);
}

}  // namespace pinfall
