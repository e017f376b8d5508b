#include "game/flow/FlowStandIns.h"

#include "framework/tween/Tween.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"

namespace pinfall::flow_stand_ins {

namespace {
GameObject* Owner() { return GameController::Instance() ? GameController::Instance()->gameObject() : nullptr; }
}  // namespace

void OnFirstFrame() { GameController::LoadLevel(LevelController::MaxReachedLevelIndex()); }

void OpenMainMenu() { GameController::LoadLevel(LevelController::MaxReachedLevelIndex()); }

void ShowMap() {}
void HideMap() {}

void OnLevelCompleted() {
    Tween::DelayedCall(1.0f, [] { GameController::LoadNextLevel(); }, Owner());
}

void OnLevelFailed() {
    Tween::DelayedCall(1.0f, [] { GameController::ReplayLevel(); }, Owner());
}

}  // namespace pinfall::flow_stand_ins
