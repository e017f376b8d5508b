/*
 * Turns authored booster data into settings objects and links them to their save records.
 * MakePUSettings picks the concrete kind and a behaviour template by type, then copies the fields
 * common to the kinds. The templates only run later, when PUController::Init calls them with a
 * parent, and InitialiseSave has to be called before the amounts mean anything.
 */
#include "game/powerups/PUSettings.h"

#include "framework/save/SaveStore.h"
#include "game/powerups/PUBehaviors.h"

namespace pinfall {

void PUSettings::InitialiseSave() {
    save = &SaveStore::GetSaveObject<PUSave>(PUSaveKey(type));
    // Only -1 is replaced: with a default of 3 a new record starts at 3, while a player who has
    // used up the booster stays at 0.
    if (save->Amount == -1) save->Amount = defaultAmount;
}

namespace {

// Makes a factory for an object carrying one Behavior. setUp runs right after the component is
// added, before the controller calls InitialiseSettings and Init on it.
template <typename Behavior>
ObjectTemplate BehaviorTemplate(const char* name, std::function<void(Behavior&)> setUp = {}) {
    return [name, setUp](GameObject* parent) {
        GameObject* object = GameObject::Create(name, parent);
        auto* behavior = object->AddComponent<Behavior>();
        if (setUp) setUp(*behavior);
        return object;
    };
}

}  // namespace

std::unique_ptr<PUSettings> MakePUSettings(const PUSettingsData& data) {
    std::unique_ptr<PUSettings> settings;
    switch (data.type) {
        case PUType::DestroyPlank: {
            settings = std::make_unique<PUDestroyPlankSettings>();
            // Copied into locals because the template is called after this function returns, when
            // the data may be gone.
            const bool shape = data.usePlankShape, color = data.usePlankColor;
            settings->behaviorTemplate =
                BehaviorTemplate<PUDestroyPlankBehavior>("PU Destroy Plank", [shape, color](auto& b) {
                    b.usePlankShape = shape;
                    b.usePlankColor = color;
                });
            break;
        }
        case PUType::AddExtraHole:
            settings = std::make_unique<PUExtraHoleSettings>();
            settings->behaviorTemplate = BehaviorTemplate<PUExtraHoleBehavior>("PU Extra Hole");
            break;
        case PUType::RemoveScrew:
            settings = std::make_unique<PURemoveScrewSettings>();
            settings->behaviorTemplate = BehaviorTemplate<PURemoveScrewBehavior>("PU Remove Screw");
            break;
        case PUType::Timer: {
            // Held by its concrete type first, because timeFreezeDuration isn't a member of the
            // base class.
            auto timer = std::make_unique<PUTimerSettings>();
            timer->timeFreezeDuration = data.timeFreezeDuration;
            settings = std::move(timer);
            settings->behaviorTemplate = BehaviorTemplate<PUTimerBehavior>("PU Timer");
            break;
        }
    }
    // The common fields are written through the pointer, so a new booster type needs a case above
    // that creates its settings.
    settings->type = data.type;
    settings->icon = data.icon;
    settings->customAudioClipEnabled = data.customAudioClipEnabled;
    settings->customAudioClip = AudioClip{data.customAudioClip};
    settings->defaultAmount = data.defaultAmount;
    settings->description = data.description;
    settings->requiredLevel = data.requiredLevel;
    settings->visualiseActiveState = data.visualiseActiveState;
    const ColorRGBA c = data.backgroundColor;
    settings->backgroundColor = Color{c.r, c.g, c.b, c.a};
    settings->purchaseOption = data.purchaseOption;
    // Converted by number, so the authored values must agree with the order of CurrencyType.
    settings->currencyType = static_cast<CurrencyType>(data.currencyType);
    settings->price = data.price;
    settings->purchaseAmount = data.purchaseAmount;
    settings->floatingMessage = data.floatingMessage;
    return settings;
}

std::shared_ptr<PUDatabase> MakePUDatabase(const PUDatabaseData& data) {
    auto database = std::make_shared<PUDatabase>();
    // Keeps the authored order, which becomes the index order of the controller's behaviours.
    for (const PUSettingsData& entry : data.powerUps) database->powerUps.push_back(MakePUSettings(entry));
    return database;
}

}  // namespace pinfall
