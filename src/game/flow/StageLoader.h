#pragma once
// Builds one stage from its data out of pooled skin objects, and removes it again. Physics is held
// for the first 0.2 s of game time (a 10 s fixed step) so nothing moves while the board assembles.
// Owned by the level controller.
//
// The board on screen is made of the loaded skin's pooled objects and the loader holds them, so a
// skin chosen while a stage stands is only put in place once that stage is unloaded (ChangeSkin):
// the stage plays on in the skin it was built in, and the next build uses the new one.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "framework/tween/Tween.h"
#include "game/board/HoleLookup.h"
#include "game/data/HoleData.h"  // complete: a vector of it is destroyed in the inline constructor

namespace pinfall {

struct StageData;
class SkinsManager;
class BaseHoleBehavior;
class PlankBehavior;
class ScrewBehavior;
class BaseBehavior;
class PlanksSkinData;

class StageLoader {
public:
    static constexpr float FREEZE_STEP = 10.0f;
    static constexpr float SETTLE_DELAY = 0.2f;

    explicit StageLoader(SkinsManager* skinsManager) : skinsManager(skinsManager) {}

    std::vector<BaseHoleBehavior*>& BaseHoles() { return baseHoles_; }
    std::vector<PlankBehavior*>& Planks() { return planks_; }
    std::vector<ScrewBehavior*>& Screws() { return screws_; }
    BaseBehavior* baseBoard() const { return baseBoard_; }
    bool StageLoaded() const { return stageLoaded_; }
    // The first SETTLE_DELAY of a stage: the planks are not simulated yet, so the physics' queries do
    // not see them.
    bool Settling() const { return settleCase_.IsActive(); }
    int AmountOfPlanks() const { return static_cast<int>(planks_.size()); }

    void LoadStage(StageData& levelData);
    void UnloadStage(bool withParticle);
    void PlaceAdditionalBaseHole(Vec3 position);
    // Unloads the skin manager's skin and loads this one, now or, with a stage on the board, as soon
    // as it is unloaded.
    void ChangeSkin(std::shared_ptr<PlanksSkinData> skin);
    bool HasPendingSkin() const { return pendingSkin_ != nullptr; }

    SkinsManager* skinsManager;

private:
    std::vector<BaseHoleBehavior*> baseHoles_;
    std::vector<PlankBehavior*> planks_;
    std::vector<ScrewBehavior*> screws_;
    HoleLookup holeLookup_;
    std::vector<HoleData> addedHoles_;
    BaseBehavior* baseBoard_ = nullptr;
    bool stageLoaded_ = false;
    TweenCase settleCase_;
    float rememberedFixedStep_ = 0.02f;
    std::shared_ptr<PlanksSkinData> pendingSkin_;
};

}  // namespace pinfall
