/*
 * The two working entry points make the same GameController call with the furthest level index;
 * the map calls do nothing.
 */
#include "game/flow/FlowStandIns.h"

#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"

namespace pinfall::flow_stand_ins {

void OnFirstFrame() { GameController::LoadLevel(LevelController::MaxReachedLevelIndex()); }

void OpenMainMenu() { GameController::LoadLevel(LevelController::MaxReachedLevelIndex()); }

void ShowMap() {}
void HideMap() {}

}  // namespace pinfall::flow_stand_ins
