#pragma once
// The booster manager: creates one behaviour per booster of the database at start-up, keeps the owned
// amounts and unlock flags in the save store ("powerUp_<type>"), arms the booster that waits for a
// board tap, charges one unit when a booster takes effect, sells boosters for coins and announces
// use and unlock. A component of the game scene's root object; its state is static (reached without
// a reference) and cleared when it is destroyed. The game controller calls Init once, before the
// level controller is set up.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/services/AudioService.h"
#include "framework/services/CallbackList.h"
#include "game/data/PUPrice.h"
#include "game/powerups/PUSettings.h"

namespace pinfall {

class PUBehavior;
class PUUIController;
class IClickableObject;

using PowerUpCallback = CallbackList<PUType>;

class PUController : public Component {
public:
    static constexpr const char* CONTAINER_NAME = "[POWER UPS]";
    static constexpr const char* NOT_REGISTERED_WARNING =
        "[Power Ups]: Power up with type {0} isn't registered.";

    // Assigned before Init.
    std::shared_ptr<PUDatabase> database;
    AudioClip activateSound = AudioService::Clips().boosterUse;
    Transform* behaviorsContainer = nullptr;

    static PUController* Instance() { return instance_; }
    static const std::vector<PUBehavior*>& ActivePowerUps() { return activePowerUps_; }
    static PUUIController* PowerUpsUIController() { return powerUpsUIController_; }
    static PUBehavior* SelectedPU() { return selectedPU_; }

    static PowerUpCallback& Used() { return used_; }
    static PowerUpCallback& Unlocked() { return unlocked_; }

    void Init();

    static bool SelectPowerUp(PUType powerUpType);
    static void UnselectPowerUp();
    static void ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition);
    static bool UsePowerUp(PUType powerUpType);
    static bool PurchasePowerUp(PUType powerUpType);
    static void AddPowerUp(PUType powerUpType, int amount);
    static void SetPowerUpAmount(PUType powerUpType, int amount);
    static void ResetPowerUp(PUType powerUpType);
    static void ResetPowerUps();
    static void UnlockPowerUp(PUType powerUpType);
    static PUBehavior* GetPowerUpBehavior(PUType powerUpType);
    static void ResetBehaviors();
    static void GiveDebugAmount();
    static void ResetDebugAmount();
    static void UnloadStatic();

    ~PUController() override;

protected:
    void OnDestroy() override;

private:
    // The registered behaviour, or null with the not-registered warning.
    static PUBehavior* Lookup(PUType powerUpType);
    // Sound, charge, bar and event of a booster that took effect.
    static void OnTookEffect(PUBehavior* behavior);
    static void RedrawBar();

    static PUController* instance_;
    static std::vector<PUBehavior*> activePowerUps_;
    static PUUIController* powerUpsUIController_;
    static PUBehavior* selectedPU_;
    static std::map<PUType, PUBehavior*> powerUpsLink_;
    static PowerUpCallback used_;
    static PowerUpCallback unlocked_;
};

}  // namespace pinfall
