/*
 * Runs a level from loading to its reward. LoadLevel resolves the index, builds the first stage
 * and starts the countdown and the free-hole checker; cleared planks are then counted until
 * EndStageIfCleared either swaps in the next stage or completes the level. Nearly all state is
 * static and tied to the one live instance: Init must run before a level loads, and Reset clears
 * it when that instance goes. Work put off to a later frame or to a fade checks instance_ again
 * before touching that state.
 */
#include "game/flow/LevelController.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/pages/UIController.h"
#include "framework/save/SaveStore.h"
#include "framework/services/AudioService.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "game/board/BoardLayers.h"
#include "game/board/HoleBehavior.h"
#include "game/board/HoleCover.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/LevelProgress.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/RaycastController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/SkinsManager.h"

namespace pinfall {

LevelController* LevelController::instance_ = nullptr;
bool LevelController::isLevelLoaded_ = false;
LevelData* LevelController::level_ = nullptr;
StageData* LevelController::stage_ = nullptr;
LevelSave* LevelController::levelSave_ = nullptr;
bool LevelController::isRaycastEnabled_ = true;
bool LevelController::firstTimeCompletedLevel_ = false;
std::unique_ptr<StageLoader> LevelController::stageLoader_;
std::unique_ptr<SkinsManager> LevelController::skinManager_;
std::unique_ptr<GameplayTimer> LevelController::gameplayTimer_;
int LevelController::destroyedPlanksCounter_ = 0;
int LevelController::stageId_ = 0;
int LevelController::levelNumber_ = 0;
// Not cleared by Reset: each checker takes its own count back when its coroutine frame is
// destroyed.
int LevelController::runningCheckers_ = 0;
CallbackList<> LevelController::levelLoaded_;
CallbackList<> LevelController::levelLeft_;
IGameView* LevelController::view = nullptr;
RandomRange LevelController::randomRange = [](int lo, int hi) { return Random::Range(lo, hi); };

LevelController::~LevelController() {
    if (instance_ == this) Reset();
}

void LevelController::OnDestroy() {
    if (instance_ == this) Reset();
}

void LevelController::Reset() {
    // The stage's objects belong to the pools; unloading the skin destroys them.
    if (skinManager_) skinManager_->UnloadSkin();
    // The loader goes before the skins manager because it was built with a plain pointer to it.
    stageLoader_.reset();
    skinManager_.reset();
    gameplayTimer_.reset();
    instance_ = nullptr;
    isLevelLoaded_ = false;
    level_ = nullptr;
    stage_ = nullptr;
    levelSave_ = nullptr;
    levelNumber_ = 0;
    isRaycastEnabled_ = true;
    firstTimeCompletedLevel_ = false;
    destroyedPlanksCounter_ = 0;
    stageId_ = 0;
    levelLoaded_.Clear();
    levelLeft_.Clear();
    view = nullptr;
}

void LevelController::Init() {
    instance_ = this;
    levelSave_ = &SaveStore::GetSaveObject<LevelSave>(LEVEL_SAVE_KEY);
    gameObject()->AddComponent<RaycastController>()->Init();
    skinManager_ = std::make_unique<SkinsManager>(poolContainer);
    stageLoader_ = std::make_unique<StageLoader>(skinManager_.get());
    gameplayTimer_ = std::make_unique<GameplayTimer>();
    board_layers::ConfigureLayerMatrix();

    if (auto* skins = SkinController::Instance()) {
        for (auto& db : skins->databases()) {
            // Databases of other skin kinds fail the cast and are passed over; the first selected
            // plank skin found is loaded.
            if (auto* skin = dynamic_cast<PlankSkinData*>(skins->GetSelectedSkin(*db))) {
                skinManager_->LoadSkin(skin->planksSkinData);
                break;
            }
        }
        skinSubscription_ = skins->SkinSelected().Add([this](SkinData* s) { SkinSelected(s); });
    }
    gameplayTimer_->OnTimerFinished.Add([] { OnGameplayTimerFinished(); });
}

void LevelController::LoadLevel(int levelIndex, std::function<void()> onLevelLoaded) {
    UnloadLevel();
    // levelIndex is what the player sees and may lie past the last authored level; realIndex picks
    // the database entry. The displayed number below therefore comes from levelIndex, and the save
    // is marked because resolving works on the saved record.
    int realIndex = ResolveLevelIndex(*levelSave_, *database, levelIndex, randomRange);
    SaveStore::MarkAsSaveIsRequired();
    firstTimeCompletedLevel_ = false;
    stageId_ = 0;
    levelNumber_ = levelIndex + 1;
    level_ = database->GetLevel(realIndex);
    // Relies on the level having at least one stage.
    stage_ = &level_->Stages()[0];
    stageLoader_->LoadStage(*stage_);
    destroyedPlanksCounter_ = 0;
    // A new level: whatever held the last one's countdown is over.
    gameplayTimer_->ReleaseAll();
    // ReleaseAll dropped the cover hold too, so it is taken again at once if a popup is open.
    gameplayTimer_->SetHeld(CountdownHold::Cover, UIController::IsPopupOpened());
    InitTimer();
    if (PUUIController* bar = PUController::PowerUpsUIController()) bar->OnLevelStarted(levelIndex + 1);
    if (view) {
        view->UpdateLevelNumber(levelIndex + 1);
        const GameData& data = GameController::Data();
        // The introduction is for one level only: with a first countdown level of 5, number 5
        // introduces it and 6 just shows the clock. A countdown that starts at level 1 gets no
        // introduction.
        view->ShowCountdown(CountdownInUse() != nullptr, data.GameplayTimerOnLevel(levelNumber_) &&
                                                             data.GameplayTimerFirstLevel() > 1 &&
                                                             levelNumber_ == data.GameplayTimerFirstLevel());
        view->SpawnLevelStages(static_cast<int>(level_->Stages().size()));
        view->SetActiveStage(0);
    }
    RaycastController::isActive = false;
    isLevelLoaded_ = true;
    RaycastController::Enable();
    if (onLevelLoaded) onLevelLoaded();
    levelLoaded_.Invoke();
    // One checker serves the whole level, since it asks the loader for the current holes at each
    // check. UnloadLevel stops it, so loading again never leaves two running.
    obstructedHolesChecker_ = StartRoutine(ObstructedHolesChecker());
    isRaycastEnabled_ = true;
    SaveStore::RegisterSavePreset(fmt::format("Level {:03}", levelIndex + 1), "Levels",
                                  fmt::format("Level {}", levelIndex + 1));
}

// LoadLevel always comes through here first, so levelLeft_ is also raised before the very first
// level.
void LevelController::UnloadLevel() {
    if (!instance_) return;
    stageLoader_->UnloadStage(false);
    // Leaving disarms the booster as well, uncharged: it is not waiting on the next level's first tap.
    PUController::UnselectPowerUp();
    PUController::ResetBehaviors();
    if (instance_->obstructedHolesChecker_) instance_->StopRoutine(instance_->obstructedHolesChecker_);
    levelLeft_.Invoke();
}

void LevelController::BuildStageNextFrame() {
    Tween::NextFrame(
        [] {
            // The controller may have been destroyed during the wait, which leaves both pointers
            // null. Callers set stage_ before asking for the build.
            if (!instance_ || !stage_) return;
            stageLoader_->LoadStage(*stage_);
            if (view) view->SetActiveStage(stageId_);
            InitTimer();
        },
        1, gameObject());
}

// Rebuilds the current stage only; stageId_ stays, so stages already cleared in this level remain
// cleared. The countdown starts afresh once the stage is built.
void LevelController::ReloadStage() {
    stageLoader_->UnloadStage(false);
    PUController::ResetBehaviors();
    stage_ = &level_->Stages()[static_cast<size_t>(stageId_)];
    destroyedPlanksCounter_ = 0;
    BuildStageNextFrame();
}

void LevelController::UpdateDestroyedPlanks() {
    if (!instance_) return;
    // Counted before the activity check, so a plank that lands after a failure is still included
    // when Revive calls EndStageIfCleared.
    ++destroyedPlanksCounter_;
    // The countdown ran out while this plank fell: the level has failed, and a plank landing now
    // neither wins it nor pays for it. A revive gives the board back as it is, and the stage ends then.
    if (!GameController::IsGameActive()) return;
    EndStageIfCleared();
}

void LevelController::EndStageIfCleared() {
    if (!instance_ || !GameController::IsGameActive()) return;
    // Planks are counted one by one, so with 8 planks the stage ends exactly at the eighth call.
    if (destroyedPlanksCounter_ != stageLoader_->AmountOfPlanks()) return;
    // The board is about to go: an armed booster goes back unused.
    PUController::UnselectPowerUp();
    // Advanced before the branch, so swap already reads the new index. In a level of 3 stages,
    // clearing the second gives 2 and loads the last one; clearing that gives 3 and completes the
    // level.
    ++stageId_;
    // Stops the countdown so it cannot run out behind the stage-complete cover; InitTimer starts
    // it again with the next stage.
    gameplayTimer_->Reset();
    if (stageId_ < static_cast<int>(level_->Stages().size())) {
        auto swap = [] {
            if (!instance_) return;
            stageLoader_->UnloadStage(true);
            stage_ = &level_->Stages()[static_cast<size_t>(stageId_)];
            destroyedPlanksCounter_ = 0;
            instance_->BuildStageNextFrame();
            AudioService::PlaySound(AudioService::Clips().levelComplete, 1, 1);
        };
        if (view) {
            // The swap waits until the screen is fully covered, hiding the old board's removal.
            // Without a view it happens straight away.
            view->ShowStageComplete(swap);
        } else {
            swap();
        }
        return;
    }
    // Must come before the rewards: both GetCurrentLevelReward and GetPUReward depend on this
    // flag.
    firstTimeCompletedLevel_ = CompleteLevel(*levelSave_);
    // The coins go with the progress, in the same save: the complete page's flying coins only show
    // them arrive, so a quit or a kill before they land keeps them.
    if (const int reward = GetCurrentLevelReward(); reward > 0)
        CurrencyStore::Add(CurrencyType::Coins, reward);
    SaveStore::MarkAsSaveIsRequired();
    if (const std::vector<PUPrice>* rewards = GetPUReward())
        for (const PUPrice& reward : *rewards) PUController::AddPowerUp(reward.powerUpType, reward.amount);
    // Taps stay off until the next LoadLevel.
    isRaycastEnabled_ = false;
    GameController::OnLevelCompleted();
}

// The first completion pays the base unrounded; a replay pays a percentage of it rounded to tens.
// At 50 percent, a base of 50 gives 2.5 tens, which rounds to 2 and pays 20, while 70 gives 3.5,
// which rounds to 4 and pays 40. With the percentage disabled a replay pays nothing.
int LevelReward(int base, bool firstTime, bool replayPercentEnabled, int replayPercent) {
    if (firstTime) return base;
    float p = replayPercentEnabled ? static_cast<float>(replayPercent) : 0.0f;
    float tens = p / 100.0f * static_cast<float>(base) / 10.0f;
    return static_cast<int>(std::nearbyint(tens)) * 10;  // the default rounding mode: halves to even
}

int LevelController::GetCurrentLevelReward() {
    const GameData& data = GameController::Data();
    int base = data.CoinsRewardPerLevel();
    // A level's own reward replaces the game-wide one as the base, so replays take their
    // percentage from it as well.
    if (level_ && level_->OverrideLevelReward().enabled) base = level_->OverrideLevelReward().value;
    auto percent = data.ReplayingLevelRewardPercent();
    return LevelReward(base, firstTimeCompletedLevel_, percent.enabled, percent.value);
}

// Null unless this was the first completion, so replays give no boosters. The list belongs to the
// level data.
const std::vector<PUPrice>* LevelController::GetPUReward() {
    return level_ && firstTimeCompletedLevel_ ? &level_->PowerUpsReward() : nullptr;
}

void LevelController::ClampMaxReachedLevel() {
    if (!levelSave_ || !Database()) return;
    // Qualified because the member function of the same name hides the free one.
    pinfall::ClampMaxReachedLevel(*levelSave_, Database()->AmountOfLevels());
    SaveStore::MarkAsSaveIsRequired();
}

void LevelController::InitTimer() {
    const GameData& data = GameController::Data();
    // With the countdown disabled altogether the timer is left untouched; a level too early for it
    // resets it instead, clearing what an earlier level left running.
    if (!data.GameplayTimerEnabled() || !gameplayTimer_) return;
    if (!data.GameplayTimerOnLevel(levelNumber_)) {
        gameplayTimer_->Reset();  // a level before the countdown's first: it stays off
        return;
    }
    float length = data.GameplayTimerValue();
    // The stage's own length wins over the game-wide one.
    if (stage_ && stage_->TimerOverrideEnabled()) length = stage_->TimerOverride();
    gameplayTimer_->SetMaxTime(length);
    gameplayTimer_->Start();
}

void LevelController::OnGameplayTimerFinished() {
    // Taps go off and the game goes inactive, leaving the board as it stands; Revive undoes both.
    isRaycastEnabled_ = false;
    GameController::OnLevelFailed();
    AudioService::PlaySound(AudioService::Clips().levelFailed, 1, 1);
}

void LevelController::SkinSelected(SkinData* skinData) {
    auto* skin = dynamic_cast<PlankSkinData*>(skinData);
    // Selecting a skin of another kind does not concern the board.
    if (!skin) return;
    // Unloading the skin destroys its pools, and with them a board still standing: the loader
    // swaps the skin once its stage is gone.
    stageLoader_->ChangeSkin(skin->planksSkinData);
}

void LevelController::Update() {
    if (!gameplayTimer_) return;
    // Anything that covers the board holds the countdown while it is open.
    gameplayTimer_->SetHeld(CountdownHold::Cover, UIController::IsPopupOpened());
    gameplayTimer_->Update(Time::deltaTime());
}

// ---------------------------------------------------------------- the move rule

void LevelController::ProcessClick(const std::vector<IClickableObject*>& stack) {
    static HoleCover cover;
    cover.Read(stack);
    ScrewBehavior* screw = ScrewBehavior::SelectedScrew();
    // A refused tap is answered only when a screw is selected; with none selected the tap does
    // nothing either way.
    if (!cover.Allows()) {
        if (screw) screw->Deny();
        return;
    }
    if (screw) screw->ChangeHoles(cover.Holes());
}

// ---------------------------------------------------------------- the obstruction checker

bool LevelController::IsBaseHoleFree(BaseHoleBehavior& hole) {
    // The checker asks this for every hole twice a second, so its lists are kept, not made anew.
    static std::vector<Collider2D*> colliders;
    static std::vector<IClickableObject*> stack;
    static HoleCover cover;
    // Gathers what the physics finds within the hole's radius, keeps the clickable objects and
    // sorts them by depth, so the hole is judged by the same HoleCover rule as a tap.
    Vec2 at = hole.Position().xy();
    colliders.clear();
    if (auto* world = PhysicsWorld::Current())
        world->OverlapCircle(at, hole.PhysicsRadius(), colliders, board_layers::OBSTRUCTION_MASK);
    stack.clear();
    for (Collider2D* c : colliders)
        if (auto* o = c->gameObject()->GetComponent<IClickableObject>()) stack.push_back(o);
    RaycastController::SortByDepth(stack);
    cover.Read(stack, &hole);
    return cover.Allows();
}

Routine LevelController::ObstructedHolesChecker() {
    ++runningCheckers_;
    struct Count {
        // The loop below never ends by itself, so the count is taken back by this destructor when
        // the routine's frame is destroyed.
        ~Count() { --runningCheckers_; }
    } count;
    int counter = 0;
    // The search starts at the hole found free last time: it mostly still is, so a check asks
    // the physics once instead of going through every covered hole before it.
    size_t lastFree = 0;
    co_await WaitForSeconds{OBSTRUCTION_CHECK_INTERVAL};
    while (true) {
        // While the game is inactive the check is skipped and the counter keeps its value.
        if (GameController::IsGameActive() && stageLoader_) {
            bool foundFree = false;
            const std::vector<BaseHoleBehavior*>& holes = stageLoader_->BaseHoles();
            for (size_t k = 0; k < holes.size(); ++k) {
                // Goes once round all holes: with 5 holes and lastFree 3 the order is 3, 4, 0, 1,
                // 2. The remainder also brings an index left over from a larger stage back into
                // range. An empty list never gets here and counts as no free hole.
                size_t i = (lastFree + k) % holes.size();
                if (holes[i]->IsActive()) continue;
                if (IsBaseHoleFree(*holes[i])) {
                    foundFree = true;
                    lastFree = i;
                    break;
                }
            }
            if (foundFree) {
                if (view) view->HideNoMoreMovesIndicator(false);
                counter = 0;
            } else {
                // Shown on the sixth check in a row without a free hole, as the counter starts at
                // 0, so a brief obstruction raises nothing. Testing for equality shows it once per
                // blocked spell rather than at each later check.
                if (counter == 5 && view) view->ShowNoMoreMovesIndicator();
                ++counter;
            }
        }
        co_await WaitForSeconds{OBSTRUCTION_CHECK_INTERVAL};
    }
}

void LevelController::PlaceAdditionalBaseHole(Vec3 position) {
    if (stageLoader_) stageLoader_->PlaceAdditionalBaseHole(position);
}

GameplayTimer* LevelController::CountdownInUse() {
    const GameData& data = GameController::Data();
    // Before the first level the number is 0, and the general switch decides instead of the level.
    const bool on = levelNumber_ > 0 ? data.GameplayTimerOnLevel(levelNumber_) : data.GameplayTimerEnabled();
    // The timer stays owned here; a caller's pointer is good only until Reset.
    return on ? gameplayTimer_.get() : nullptr;
}

}  // namespace pinfall
