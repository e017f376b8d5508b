#pragma once
// The root component of the game scene. It initialises the scene's managers in a fixed order,
// decides on the first frame where the player starts, and offers the entry points that start,
// end, replay and revive a level. Its state is static and cleared when it is destroyed.
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "game/data/GameData.h"

namespace pinfall {

class LevelController;
class TutorialController;
class UIController;

class GameController : public Component {
public:
    // Assigned before the object becomes active.
    std::shared_ptr<const GameData> data;
    UIController* uiController = nullptr;
    GameObject* musicSource = nullptr;

    // The game-wide settings (defaults when no game controller exists, as in board tests).
    static const GameData& Data();
    static bool IsGameActive() { return isGameActive_; }
    static GameController* Instance() { return gameController_; }
    static LevelController* Levels() { return gameController_ ? gameController_->levelController_ : nullptr; }

    // Starts a level (display index). It may show a paced interstitial first, unless the level
    // introduces a booster.
    static void LoadLevel(int index, std::function<void()> onLevelLoaded = nullptr);
    static bool IntroducesABooster(int index);
    static void LoadNextLevel(std::function<void()> onLevelLoaded = nullptr);
    static void OnLevelCompleted();
    static void OnLevelFailed();
    static void ReplayLevel();
    static void ReplayStage();
    static void Revive();
    static void ReturnToMenu();
    void OpenMainMenu();

    ~GameController() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void Clear();
    LevelController* levelController_ = nullptr;
    TutorialController* tutorialController_ = nullptr;
    static GameController* gameController_;
    static bool isGameActive_;
};

}  // namespace pinfall
