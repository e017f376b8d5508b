/*
 * Supplies the map's progress from the active pin if there is one, otherwise from the level and
 * game controllers.
 */
#include "game/map/MapLinker.h"

#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"

namespace pinfall {

MapProgressPin* MapProgressPin::active_ = nullptr;

MapProgress MapLinker::Current() {
    if (const MapProgressPin* pin = MapProgressPin::Active()) return pin->progress;
    MapProgress p;
    p.maxLevelReached = LevelController::MaxReachedLevelIndex();
    p.amountOfLevels = LevelController::Database() ? LevelController::Database()->AmountOfLevels() : 0;
    p.infiniteLevels = GameController::Data().InfiniteLevels();
    return p;
}

void MapProgressPin::Awake() {
    active_ = this;
}

void MapProgressPin::OnDestroy() {
    // A later pin may have taken over in Awake, so an older one must leave it in place.
    if (active_ == this) active_ = nullptr;
}

MapProgressPin::~MapProgressPin() {
    if (active_ == this) active_ = nullptr;
}

}  // namespace pinfall
