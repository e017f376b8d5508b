#pragma once
// A level slot on the map. Init gives it its level (0-based) and picks its look from the highest
// level the player may play: completed levels open, the reached one current, later ones closed.
// Open and current slots take taps; a tap plays the click sound and raises OnLevelClicked with the
// level index, which the main menu turns into a level start. The look itself is the derived class's.
#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

class MapSlotButton;
class MapLabel;

class MapLevelAbstractBehavior : public Component {
public:
    MapSlotButton* button = nullptr;
    MapLabel* levelNumber = nullptr;

    int LevelId() const { return levelId_; }
    void SetLevelId(int id) { levelId_ = id; }

    // Raised with the level index of a tapped slot.
    static CallbackList<int>& OnLevelClicked();

    virtual void Init(int levelId, int maxLevelReached);
    virtual void OnButtonClicked();
    virtual void InitOpen() = 0;
    virtual void InitClose() = 0;
    virtual void InitCurrent() = 0;

protected:
    void Awake() override { OnCreated(); }
    void OnDestroy() override;
    // Attaches OnButtonClicked to the button.
    virtual void OnCreated();

private:
    int levelId_ = 0;
    int clickListener_ = 0;
};

}  // namespace pinfall
