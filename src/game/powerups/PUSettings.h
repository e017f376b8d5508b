#pragma once
// The settings of one booster: what it is, how it looks on the bar, when it unlocks, what it costs
// and the save record of how many the player owns. One concrete kind per booster; the database holds
// them in bar order. Built from the authored records of content/powerups.json; owned by the database,
// which lives as long as the game scene. Texts (description, floating message) are string-table ids.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/pool/Pool.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "game/data/PUSettingsData.h"
#include "game/powerups/PUSave.h"

namespace pinfall {

class PUSettings {
public:
    using PurchaseType = PUPurchaseType;

    virtual ~PUSettings() = default;

    PUType type = PUType::DestroyPlank;
    PUIcon icon = PUIcon::Hammer;
    // Creates the object that carries this booster's behaviour.
    ObjectTemplate behaviorTemplate;
    bool customAudioClipEnabled = false;
    AudioClip customAudioClip;
    int defaultAmount = 0;
    std::string description;
    int requiredLevel = 0;
    bool visualiseActiveState = false;
    Color backgroundColor = Color::White();
    PurchaseType purchaseOption = PurchaseType::Currency;
    CurrencyType currencyType = CurrencyType::Coins;
    int price = 0;
    int purchaseAmount = 1;
    std::string floatingMessage;
    // Attached by InitialiseSave; owned by the save store.
    PUSave* save = nullptr;

    virtual void Init() = 0;
    // Fetches the record (a new one gets the default amount).
    void InitialiseSave();
    bool IsUnlocked() const { return save && save->IsUnlocked; }
    void SetIsUnlocked(bool unlocked) {
        if (save) save->IsUnlocked = unlocked;
    }
    int Amount() const { return save ? save->Amount : 0; }
    bool HasEnoughCurrency() const { return CurrencyStore::HasEnough(currencyType, price); }
    bool IsCurrencyPurchaseType() const { return purchaseOption == PurchaseType::Currency; }
};

class PUDestroyPlankSettings : public PUSettings {
public:
    void Init() override {}
};

class PUExtraHoleSettings : public PUSettings {
public:
    void Init() override {}
};

class PURemoveScrewSettings : public PUSettings {
public:
    void Init() override {}
};

class PUTimerSettings : public PUSettings {
public:
    float timeFreezeDuration = 10;  // seconds of scaled game time
    float TimeFreezeDuration() const { return timeFreezeDuration; }
    void Init() override {}
};

// The boosters in bar order.
class PUDatabase {
public:
    std::vector<std::unique_ptr<PUSettings>> powerUps;
    const std::vector<std::unique_ptr<PUSettings>>& PowerUps() const { return powerUps; }
};

// The settings of one authored booster, of its type's kind, with a template of its behaviour.
std::unique_ptr<PUSettings> MakePUSettings(const PUSettingsData& data);
std::shared_ptr<PUDatabase> MakePUDatabase(const PUDatabaseData& data);

}  // namespace pinfall
