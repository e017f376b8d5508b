#pragma once
// Runs one level from load to unload: resolves the displayed level to its data, has the stage loader
// build each stage, counts the planks that leave the board, advances stages behind the
// stage-complete cover, completes the level and works out its coin reward. It also owns the stage
// countdown, the move rule and the obstruction checker. A component of the game scene's root
// object; its state is static for the rest of the game and cleared when it is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"
#include "game/data/LevelDatabase.h"
#include "game/data/LevelSave.h"
#include "game/data/MoveRule.h"
#include "game/data/PUPrice.h"
#include "game/flow/GameplayTimer.h"

namespace pinfall {

class StageLoader;
class SkinsManager;
class SkinData;
class IClickableObject;
class IGameView;
struct LevelData;
struct StageData;

class LevelController : public Component {
public:
    static constexpr float ALIGNMENT_DISTANCE = pinfall::ALIGNMENT_DISTANCE;
    static constexpr float OBSTRUCTION_CHECK_INTERVAL = 0.5f;
    static constexpr const char* AUTO_RUN_LEVEL_SAVE_NAME = "autoRunLevel";
    static constexpr const char* AUTO_RUN_LEVEL_INDEX_SAVE_NAME = "autoRunLevelIndex";

    // Assigned before Init: the authored levels (shared with whoever loaded them).
    std::shared_ptr<LevelDatabase> database;
    // Where the board skin's pools keep their objects.
    GameObject* poolContainer = nullptr;

    static LevelController* Instance() { return instance_; }
    static bool IsLevelLoaded() { return isLevelLoaded_; }
    static LevelData* Level() { return level_; }
    static StageData* Stage() { return stage_; }
    static int MaxReachedLevelIndex() { return levelSave_ ? levelSave_->MaxReachedLevelIndex : 0; }
    static int DisplayedLevelIndex() { return levelSave_ ? levelSave_->DisplayLevelIndex : 0; }
    static LevelSave* Progress() { return levelSave_; }
    static bool IsRaycastEnabled() { return isRaycastEnabled_; }
    static void SetIsRaycastEnabled(bool v) { isRaycastEnabled_ = v; }
    static StageLoader* GetStageLoader() { return stageLoader_.get(); }
    static SkinsManager* GetSkinsManager() { return skinManager_.get(); }
    static GameplayTimer* GetGameplayTimer() { return gameplayTimer_.get(); }
    // The countdown when the level in play runs on one (or, before any level, when the game plays
    // with one), else null: what pages over the board hold.
    static GameplayTimer* CountdownInUse();
    static LevelDatabase* Database() { return instance_ ? instance_->database.get() : nullptr; }
    static int StageId() { return stageId_; }
    static int DestroyedPlanksCounter() { return destroyedPlanksCounter_; }

    // The in-game page (or a test double) the level runtime reports to; may be null.
    static IGameView* view;
    // Random draw for levels past the authored ones (injectable for tests).
    static RandomRange randomRange;

    static CallbackList<>& LevelLoaded() { return levelLoaded_; }
    static CallbackList<>& LevelLeft() { return levelLeft_; }

    ~LevelController() override;

    void Init();
    void LoadLevel(int levelIndex, std::function<void()> onLevelLoaded);
    static void UnloadLevel();
    void ReloadStage();
    static void UpdateDestroyedPlanks();
    // After a revive: a stage whose last plank landed while the level stood failed ends now.
    static void EndStageIfCleared();
    static int GetCurrentLevelReward();
    static const std::vector<PUPrice>* GetPUReward();
    static void ClampMaxReachedLevel();
    static void InitTimer();
    static void OnGameplayTimerFinished();
    void SkinSelected(SkinData* skinData);

    // A tap on a base hole with a screw lifted: the stack of objects around the hole, nearest first,
    // goes to the move rule, and the screw moves in or is refused.
    static void ProcessClick(const std::vector<IClickableObject*>& clickableObjects2D);
    // The routine that watches for a board with no free base hole.
    static Routine ObstructedHolesChecker();
    static void PlaceAdditionalBaseHole(Vec3 position);

    // Whether the base hole could take a screw now (nothing over it, or only lined-up plank holes).
    static bool IsBaseHoleFree(class BaseHoleBehavior& hole);

    static bool CheckIfNeedToAutoRunLevel() { return false; }
    static int GetAutoRunLevelIndex() { return 0; }
    static void EnableAutoRun(int) {}

    // How many obstruction checkers run now (exactly one while a level is loaded).
    static int RunningCheckers() { return runningCheckers_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void BuildStageNextFrame();
    static void Reset();

    RoutineHandle obstructedHolesChecker_;
    int skinSubscription_ = 0;
    int timerSubscription_ = 0;

    static LevelController* instance_;
    static bool isLevelLoaded_;
    static LevelData* level_;
    static StageData* stage_;
    static LevelSave* levelSave_;
    static bool isRaycastEnabled_;
    static bool firstTimeCompletedLevel_;
    static std::unique_ptr<StageLoader> stageLoader_;
    static std::unique_ptr<SkinsManager> skinManager_;
    static std::unique_ptr<GameplayTimer> gameplayTimer_;
    static int destroyedPlanksCounter_;
    static int stageId_;
    static int levelNumber_;  // displayed number of the level loaded last, 0 before any
    static int runningCheckers_;
    static CallbackList<> levelLoaded_;
    static CallbackList<> levelLeft_;
};

// Coins for a completed level: base on the first completion, otherwise the replay share rounded to
// a multiple of ten (halves to even).
int LevelReward(int base, bool firstTime, bool replayPercentEnabled, int replayPercent);

}  // namespace pinfall
