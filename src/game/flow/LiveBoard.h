#pragma once
// The board as it stands now, for the solver: whoever plans from the live board (the hint, the
// autoplay bot) reads it here.
#include "game/data/StageData.h"

namespace pinfall {

class PlankBehavior;
class StageLoader;

// The stage loader while a stage stands; null between stages and before the first.
StageLoader* LiveStageLoader();
// A plank still on the board: active and not on its way out.
bool IsPlankOnBoard(const PlankBehavior* plank);
// A simulated plank moving faster than 0.05 board units or 5 degrees a second (swinging about its
// last screw, spinning, or on its way down).
bool IsPlankMoving(PlankBehavior* plank);

// The live board as stage data: holes in the stage loader's order with their screws as they are
// now, the planks still on the board at their current poses. Empty when no stage is up.
StageData LiveStageData();

// Whether the board is at rest: no screw in flight, no plank on the board moving. False when no
// stage is up.
bool BoardAtRest();

}  // namespace pinfall
