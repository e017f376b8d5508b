#include "game/lives/LivesSave.h"

#include <nlohmann/json.hpp>

#include "framework/save/SaveFields.h"
#include "game/lives/LivesSystem.h"

namespace pinfall {

void LivesSave::Flush() {
    if (!status) return;
    Flush(LivesSystem::Now(), LivesSystem::OneLifeSpan(), LivesSystem::Zone());
}

void LivesSave::Flush(LocalDateTime now, TimeSpan oneLifeSpan, const TimeZone& zone) {
    if (!status) return;
    LivesCount = status->LivesCount();
    InfiniteLives = status->InfiniteMode();
    InfiniteLivesDateBinary = ToBinary(status->InfiniteModeDate(), zone);
    // With no life pending the next one is due a full span after the moment of writing, so a
    // life charged at the next start-up comes back a span after the last write.
    const LocalDateTime next = status->NewLifeTimerEnabled() ? status->NewLifeDate() : now + oneLifeSpan;
    NewLifeDateBinary = ToBinary(next, zone);
}

void to_json(nlohmann::json& json, const LivesSave& save) {
    json = nlohmann::json{
        {"LivesCount", save.LivesCount},
        {"LifeLocked", save.LifeLocked},
        {"NewLifeDateBinary", save.NewLifeDateBinary},
        {"InfiniteLives", save.InfiniteLives},
        {"InfiniteLivesDateBinary", save.InfiniteLivesDateBinary},
    };
}

void from_json(const nlohmann::json& json, LivesSave& save) {
    const LivesSave defaults;
    save.LivesCount = ReadSaveField(json, "LivesCount", defaults.LivesCount, -1, MAX_SAVED_LIVES);
    save.LifeLocked = ReadSaveField(json, "LifeLocked", defaults.LifeLocked);
    save.NewLifeDateBinary = ReadSaveField(json, "NewLifeDateBinary", defaults.NewLifeDateBinary);
    save.InfiniteLives = ReadSaveField(json, "InfiniteLives", defaults.InfiniteLives);
    save.InfiniteLivesDateBinary =
        ReadSaveField(json, "InfiniteLivesDateBinary", defaults.InfiniteLivesDateBinary);
}

}  // namespace pinfall
