#pragma once
// The module initializer: creates the application's services once at start-up, in their configured
// order, on its own object (the "Initializer" that survives scene loads). The save store module
// always goes first, because other modules read their records while they are created; a
// configuration that lists it later is corrected with a warning.
//
// It also carries the loading screen hook (the game says when the loading screen may hide) and the
// registry of static state to reset when all local data is wiped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"

namespace pinfall {

class ModuleInitializer;

class InitModule {
public:
    virtual ~InitModule() = default;
    virtual std::string ModuleName() const = 0;
    // Creates the module's service (usually a component on the initializer's object).
    virtual void CreateComponent(ModuleInitializer& initializer) = 0;
    virtual bool IsSaveStore() const { return false; }
};

class ModuleInitializer : public Component {
public:
    ModuleInitializer();
    ~ModuleInitializer() override;

    static ModuleInitializer* Instance() { return instance_; }

    // Modules are added in their configured order, before Initialise.
    void AddModule(std::unique_ptr<InitModule> module);
    template <typename M, typename... A>
    M* EmplaceModule(A&&... args) {
        auto m = std::make_unique<M>(std::forward<A>(args)...);
        M* raw = m.get();
        AddModule(std::move(m));
        return raw;
    }
    // Creates every module, once.
    void Initialise();
    bool isInitialised() const { return initialised_; }
    // Module names in the order they were created.
    const std::vector<std::string>& createdModules() const { return created_; }

    // Loading screen: handler runs once when the game says the loading screen may hide.
    static void SetLoadingScreenHandler(std::function<void()> handler);
    static void MarkLoadingScreenReadyToHide();
    static bool IsLoadingScreenReadyToHide();

    // Static state that must be reset when all local data is wiped (returns an id for removal).
    static int RegisterStaticReset(std::function<void()> reset);
    static void UnregisterStaticReset(int id);
    // Runs every registered reset; returns how many there were (0 without an initializer).
    static int ResetStaticState();

private:
    static ModuleInitializer* instance_;
    std::vector<std::unique_ptr<InitModule>> modules_;
    std::vector<std::string> created_;
    bool initialised_ = false;
    std::function<void()> loadingHandler_;
    bool loadingReady_ = false;
    struct Reset {
        int id;
        std::function<void()> fn;
    };
    std::vector<Reset> resets_;
    int nextResetId_ = 1;
};

// The framework's own modules.
class SaveStoreInitModule : public InitModule {
public:
    explicit SaveStoreInitModule(SaveStoreSettings settings) : settings_(std::move(settings)) {}
    std::string ModuleName() const override { return "Save Store"; }
    void CreateComponent(ModuleInitializer& initializer) override;
    bool IsSaveStore() const override { return true; }

private:
    SaveStoreSettings settings_;
};

class AudioInitModule : public InitModule {
public:
    explicit AudioInitModule(AudioClips clips = {}) : clips_(std::move(clips)) {}
    std::string ModuleName() const override { return "Audio"; }
    void CreateComponent(ModuleInitializer& initializer) override;

private:
    AudioClips clips_;
};

class HapticsInitModule : public InitModule {
public:
    std::string ModuleName() const override { return "Haptics"; }
    void CreateComponent(ModuleInitializer& initializer) override;
};

class CurrencyInitModule : public InitModule {
public:
    explicit CurrencyInitModule(std::vector<Currency> currencies = {Currency{}})
        : currencies_(std::move(currencies)) {}
    std::string ModuleName() const override { return "Currencies"; }
    void CreateComponent(ModuleInitializer& initializer) override;

private:
    std::vector<Currency> currencies_;
};

class AdsInitModule : public InitModule {
public:
    explicit AdsInitModule(AdsSettings settings = {}) : settings_(settings) {}
    std::string ModuleName() const override { return "Ads Manager"; }
    void CreateComponent(ModuleInitializer& initializer) override;

private:
    AdsSettings settings_;
};

}  // namespace pinfall
