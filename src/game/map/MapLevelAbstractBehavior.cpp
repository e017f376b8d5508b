/*
 * Ties a slot to its button from creation to destruction, picks one of three looks by comparing
 * level indices, and passes taps to a listener list shared by all slots.
 */
#include "game/map/MapLevelAbstractBehavior.h"

#include <fmt/format.h>

#include "framework/services/AudioService.h"
#include "game/map/MapWidgets.h"

namespace pinfall {

CallbackList<int>& MapLevelAbstractBehavior::OnLevelClicked() {
    static CallbackList<int> event;
    return event;
}

void MapLevelAbstractBehavior::OnCreated() {
    if (button) clickListener_ = button->onClick.Add([this] { OnButtonClicked(); });
}

void MapLevelAbstractBehavior::OnDestroy() {
    if (button) button->onClick.Remove(clickListener_);
    clickListener_ = 0;
}

void MapLevelAbstractBehavior::Init(int levelId, int maxLevelReached) {
    levelId_ = levelId;
    if (levelNumber) levelNumber->SetText(fmt::format("{0}", levelId + 1));
    // With maxLevelReached 5, slot 4 is open, 5 is current and 6 is closed.
    if (levelId < maxLevelReached) {
        InitOpen();
    } else if (levelId == maxLevelReached) {
        InitCurrent();
    } else {
        InitClose();
    }
}

void MapLevelAbstractBehavior::OnButtonClicked() {
    AudioService::PlayButtonClick();
    OnLevelClicked().Invoke(levelId_);
}

}  // namespace pinfall
