/*
 * Takes the game scene from start-up to the menu and in and out of levels. Awake sets up the
 * scene's managers, Start picks the tutorial level or the main menu, and the static entry points
 * then move the player between menu, play and result pages. They share isGameActive_: LoadLevel,
 * ReplayStage and Revive set it, and ending or leaving a level clears it, which makes a late call
 * to either end-of-level method do nothing. Planks leaving the board report through the host that
 * Awake registers.
 */
#include "game/flow/GameController.h"

#include "publisher/AdSDK.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/pages/UIController.h"
#include "framework/pages/UIOverlay.h"
#include "framework/services/AdsManager.h"
#include "framework/services/AudioService.h"
#include "framework/services/ModuleInitializer.h"
#include "framework/services/SkinController.h"
#include "game/board/BoardHost.h"
#include "game/flow/LevelController.h"
#include "game/lives/LivesSystem.h"
#include "game/map/MapBehavior.h"
#include "game/powerups/PUBehavior.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUSettings.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/SkinStoreController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIComplete.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"

namespace pinfall {

GameController* GameController::gameController_ = nullptr;
bool GameController::isGameActive_ = false;

namespace {
// The board objects' way to the game: its settings, and planks that leave the board counted by the
// level controller.
struct GameBoardHost final : IBoardHost {
    const GameData& Settings() const override { return GameController::Data(); }
    void PlankCleared() override { LevelController::UpdateDestroyedPlanks(); }
};
GameBoardHost gameBoardHost;

void TellBarLevelFinished() {
    if (PUUIController* bar = PUController::PowerUpsUIController()) bar->OnLevelFinished();
}
}  // namespace

const GameData& GameController::Data() {
    // Lives as long as the program, so the returned reference stays valid even with no controller
    // or no assigned data.
    static const GameData defaults;
    return gameController_ && gameController_->data ? *gameController_->data : defaults;
}

GameController::~GameController() {
    if (gameController_ == this) Clear();
}
void GameController::OnDestroy() {
    if (gameController_ == this) Clear();
}
// Reached from both OnDestroy and the destructor; whichever comes second finds gameController_
// already null and skips it. The callers' check against this keeps an old controller's end from
// wiping a newer one's state, and the host is removed only if it is still ours.
void GameController::Clear() {
    if (board::Host() == &gameBoardHost) board::SetHost(nullptr);
    gameController_ = nullptr;
    isGameActive_ = false;
}

void GameController::Awake() {
    gameController_ = this;
    board::SetHost(&gameBoardHost);
    // The interstitial rules count from the player's level: the furthest one reached.
    AdsManager::SetLevelProvider([] { return LevelController::MaxReachedLevelIndex() + 1; });
    // An interstitial the pacing lets through (a level starting, the way back to the menu: never
    // over a celebration) is shown by the store's advert SDK on Android.
    AdsManager::SetInterstitialHandler([] {
        if (!Engine::Get().platform.isAndroid()) return;
        if (AdSDK* ads = AdSDK::Instance()) ads->ShowInterstitialAd();
    });
    levelController_ = GetComponent<LevelController>();
    if (!levelController_) Log::Error("[Game]: the game controller's object has no LevelController");
    if (uiController) uiController->Init();
    if (auto* store = GetComponent<SkinStoreController>()) store->Init(SkinController::Instance());
    if (auto* powerUps = GetComponent<PUController>()) powerUps->Init();
    // Creates the skins, stage loader and countdown that LoadLevel works on, so it has to run
    // here, before Start may load level 0.
    if (levelController_) levelController_->Init();
    tutorialController_ = GetComponent<TutorialController>();
    if (tutorialController_) tutorialController_->Init();
    // Last of the set-up steps, after the stores, boosters, levels and tutorial, so a page's own
    // set-up finds them ready.
    if (uiController) uiController->InitPages();
    if (musicSource) musicSource->SetActive(true);
}

void GameController::Start() {
    AdsManager::EnableBanner();
    // A fresh player goes straight into level 1 with the tutorial; everyone else gets the menu.
    if (LevelController::DisplayedLevelIndex() == 0 && Data().ShowTutorial()) {
        ITutorial* tutorial = TutorialController::GetTutorial(TutorialID::FirstLevel);
        if (tutorial && !tutorial->IsFinished()) {
            tutorial->StartTutorial();
            LoadLevel(0);
            ModuleInitializer::MarkLoadingScreenReadyToHide();
            return;
        }
    }
    OpenMainMenu();
    ModuleInitializer::MarkLoadingScreenReadyToHide();
}

void GameController::OpenMainMenu() {
    if (auto* map = MapBehavior::Instance()) map->Show();
    UIController::ShowPage<UIMainMenu>();
}

bool GameController::IntroducesABooster(int index) {
    // Its new-booster panel greets the level: a celebration no advert may cover.
    for (PUBehavior* booster : PUController::ActivePowerUps()) {
        const PUSettings* settings = booster ? booster->Settings() : nullptr;
        // requiredLevel is 1-based and index 0-based: a booster required at 5 is introduced by
        // index 4. Zero means no introduction, and once the booster is unlocked a replay of that
        // level may show an advert again.
        if (settings && settings->requiredLevel != 0 && settings->requiredLevel == index + 1 &&
            !settings->IsUnlocked())
            return true;
    }
    return false;
}

void GameController::LoadLevel(int index, std::function<void()> onLevelLoaded) {
    if (!gameController_ || !gameController_->levelController_) return;
    if (!IntroducesABooster(index)) AdsManager::ShowInterstitial();
    LivesSystem::LockLife();
    if (auto* map = MapBehavior::Instance()) map->Hide();
    AdsManager::EnableBanner();
    UIController::ShowPage<UIGame>();
    // Set before the level is built, because plank counting and the free-hole check ignore an
    // inactive game.
    isGameActive_ = true;
    gameController_->levelController_->LoadLevel(index, std::move(onLevelLoaded));
}

void GameController::LoadNextLevel(std::function<void()> onLevelLoaded) {
    LoadLevel(LevelController::DisplayedLevelIndex(), std::move(onLevelLoaded));
}

void GameController::OnLevelCompleted() {
    // A level ends once: the flag drops below, so a second completion, or a failure after it,
    // stops here.
    if (!isGameActive_) return;
    AudioService::PlaySound(AudioService::Clips().levelComplete, 1, 1);
    TellBarLevelFinished();
    UIController::HidePage<UIGame>([] { UIController::ShowPage<UIComplete>(); });
    isGameActive_ = false;
}

void GameController::OnLevelFailed() {
    if (!isGameActive_) return;
    TellBarLevelFinished();
    UIController::HidePage<UIGame>([] { UIController::ShowPage<UIGameOver>(); });
    isGameActive_ = false;
}

void GameController::ReplayLevel() {
    // Cleared at once, so planks still falling while the overlay fades in cannot complete the
    // level being left; LoadLevel sets it again.
    isGameActive_ = false;
    auto reload = [] {
        // Closes the old level for the bar before LoadLevel tells it about the new one.
        TellBarLevelFinished();
        LoadLevel(LevelController::DisplayedLevelIndex());
        UIOverlay::Hide(0.3f);
    };
    if (UIOverlay::Instance()) {
        UIOverlay::Show(0.3f, reload, true);
    } else {
        reload();
    }
}

void GameController::ReplayStage() {
    // The replay may follow a failure, which cleared the flag; without it the rebuilt stage could
    // never be finished.
    isGameActive_ = true;
    TellBarLevelFinished();
    if (auto* lc = Levels()) lc->ReloadStage();
}

void GameController::Revive() {
    isGameActive_ = true;
    // Both this and the flag come before the last call: EndStageIfCleared returns early in an
    // inactive game, and if the last plank fell after the failure it completes the level and turns
    // taps off again.
    LevelController::SetIsRaycastEnabled(true);
    LevelController::EndStageIfCleared();
}

void GameController::ReturnToMenu() {
    isGameActive_ = false;
    LevelController::UnloadLevel();
    if (auto* map = MapBehavior::Instance()) map->Show();
    AdsManager::ShowInterstitial();
    UIController::ShowPage<UIMainMenu>();
    AdsManager::EnableBanner();
}

}  // namespace pinfall
