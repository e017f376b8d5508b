#pragma once
// What the board objects (holes, screws, planks) ask of the game around them without knowing it: the
// game settings they read and the report of a plank leaving the board. The game controller is the
// host while the game scene runs; with none, board objects read the default settings and report to
// no one, so the board and the move rule can be tested on their own.
#include "game/data/GameData.h"

namespace pinfall {

class PlankHoleBehavior;

class IBoardHost {
public:
    virtual ~IBoardHost() = default;
    virtual const GameData& Settings() const = 0;
    // A plank was caught below the board, or taken off by a booster: one plank of the stage cleared.
    virtual void PlankCleared() = 0;
};

// Where a plank takes the holes it is built with (the skin's pool).
class IPlankHoleSource {
public:
    virtual ~IPlankHoleSource() = default;
    virtual PlankHoleBehavior* GetPlankHole() = 0;
};

namespace board {
void SetHost(IBoardHost* host);
IBoardHost* Host();
// The host's settings, or the defaults.
const GameData& Settings();
void PlankCleared();
}  // namespace board

}  // namespace pinfall
