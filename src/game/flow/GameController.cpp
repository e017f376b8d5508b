#include "game/flow/GameController.h"

#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/services/AudioService.h"
#include "game/flow/FlowStandIns.h"
#include "game/flow/LevelController.h"

namespace pinfall {

GameController* GameController::gameController_ = nullptr;
bool GameController::isGameActive_ = false;

const GameData& GameController::Data() {
    static const GameData defaults;
    return gameController_ && gameController_->data ? *gameController_->data : defaults;
}

GameController::~GameController() {
    if (gameController_ == this) Clear();
}
void GameController::OnDestroy() {
    if (gameController_ == this) Clear();
}
void GameController::Clear() {
    gameController_ = nullptr;
    isGameActive_ = false;
}

void GameController::Awake() {
    gameController_ = this;
    levelController_ = GetComponent<LevelController>();
    if (!levelController_) Log::Error("[Game]: the game controller's object has no LevelController");
    if (uiController) uiController->Init();
    if (levelController_) levelController_->Init();
    if (uiController) uiController->InitPages();
    if (musicSource) musicSource->SetActive(true);
}

void GameController::Start() {
    flow_stand_ins::OnFirstFrame();
}

void GameController::OpenMainMenu() { flow_stand_ins::OpenMainMenu(); }

void GameController::LoadLevel(int index, std::function<void()> onLevelLoaded) {
    if (!gameController_ || !gameController_->levelController_) return;
    isGameActive_ = true;
    gameController_->levelController_->LoadLevel(index, std::move(onLevelLoaded));
}

void GameController::LoadNextLevel(std::function<void()> onLevelLoaded) {
    LoadLevel(LevelController::DisplayedLevelIndex(), std::move(onLevelLoaded));
}

void GameController::OnLevelCompleted() {
    if (!isGameActive_) return;
    AudioService::PlaySound(AudioService::Clips().levelComplete, 1, 1);
    isGameActive_ = false;
    flow_stand_ins::OnLevelCompleted();
}

void GameController::OnLevelFailed() {
    if (!isGameActive_) return;
    isGameActive_ = false;
    flow_stand_ins::OnLevelFailed();
}

void GameController::ReplayLevel() {
    isGameActive_ = false;
    LoadLevel(LevelController::DisplayedLevelIndex());
}

void GameController::ReplayStage() {
    isGameActive_ = true;
    if (auto* lc = Levels()) lc->ReloadStage();
}

void GameController::Revive() {
    isGameActive_ = true;
    LevelController::SetIsRaycastEnabled(true);
}

void GameController::ReturnToMenu() {
    isGameActive_ = false;
    LevelController::UnloadLevel();
    flow_stand_ins::OpenMainMenu();
}

}  // namespace pinfall
