#pragma once
// Where the level map and the main menu read the player's progress: the highest level the player
// may play (0-based), how many levels there are, and whether levels go on for ever. By default that
// is the live game (the level controller's progress record and database, the game settings); a
// MapProgressPin in the scene fixes other values for demos and tests while it lives.
#include "engine/Object.h"

namespace pinfall {

struct MapProgress {
    int maxLevelReached = 0;
    int amountOfLevels = 0;
    bool infiniteLevels = false;
};

class MapLinker {
public:
    static int MaxLevelReached() { return Current().maxLevelReached; }
    static MapProgress Current();
};

class MapProgressPin : public Component {
public:
    MapProgress progress;
    static MapProgressPin* Active() { return active_; }
    ~MapProgressPin() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static MapProgressPin* active_;
};

}  // namespace pinfall
