#include "game/flow/StageLoader.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Time.h"
#include "game/board/BaseBehavior.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/data/StageData.h"
#include "game/flow/LevelController.h"
#include "game/powerups/PUController.h"
#include "game/powerups/PUUIController.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinsManager.h"

namespace pinfall {

void StageLoader::LoadStage(StageData& stage) {
    // A settle pending from an earlier build must not restore a step we are about to remember.
    if (settleCase_.IsActive()) {
        settleCase_.Kill();
        Time::setFixedDeltaTime(rememberedFixedStep_);
    }
    rememberedFixedStep_ = Time::fixedDeltaTime();
    Time::setFixedDeltaTime(FREEZE_STEP);

    // The lists are kept and emptied rather than made anew, so a build allocates nothing once warm.
    baseHoles_.clear();
    planks_.clear();
    screws_.clear();

    // Each hole is filed for the screws as it is placed, while it is still in the cache.
    holeLookup_.Clear();
    for (const HoleData& hole : stage.HolePositions()) {
        BaseHoleBehavior* h = skinsManager->GetBaseHole();
        h->Init(hole);
        holeLookup_.Add(h, -1, static_cast<int>(baseHoles_.size()));
        baseHoles_.push_back(h);
    }

    auto& planksData = stage.PlanksData();
    std::sort(planksData.begin(), planksData.end(), [](const PlankLevelData& a, const PlankLevelData& b) {
        return a.plankLayer - b.plankLayer < 0;
    });
    for (size_t i = 0; i < planksData.size(); ++i) {
        const PlankLevelData& data = planksData[i];
        PlankBehavior* plank = skinsManager->GetPlank(data.plankType);
        // Each level starts the palette somewhere else, so level 2 does not look like level 1.
        const int offset = std::max(0, LevelController::DisplayedLevelIndex());
        Color color = skinsManager->Data->GetPlankColor(data.plankLayer, static_cast<int>(i), offset);
        plank->Init(data, color, static_cast<int>(i));
        plank->SetHoles(data.screwsPositions, *skinsManager);
        const auto& holes = plank->Holes();
        for (size_t k = 0; k < holes.size(); ++k)
            holeLookup_.Add(holes[k], static_cast<int>(planks_.size()), static_cast<int>(k));
        planks_.push_back(plank);
    }
    holeLookup_.Sort();
    for (const HoleData& hole : stage.HolePositions()) {
        if (!hole.hasScrew) continue;
        ScrewBehavior* screw = skinsManager->GetScrew();
        screw->transform()->SetPosition({hole.position.x, hole.position.y, 0});
        screw->Init(holeLookup_);
        screws_.push_back(screw);
    }

    for (auto* plank : planks_) plank->EnableColliders();

    // The sky behind the board is the skin's too.
    if (Camera* camera = Camera::main(); camera && skinsManager->Data->art) {
        camera->backgroundTop = skinsManager->Data->art->style.backgroundTop;
        camera->backgroundBottom = skinsManager->Data->art->style.backgroundBottom;
    }

    baseBoard_ = skinsManager->GetBase();
    baseBoard_->transform()->SetPosition({0, 0, 1});

    settleCase_ = Tween::DelayedCall(SETTLE_DELAY, [this] {
        Time::setFixedDeltaTime(rememberedFixedStep_);
        for (auto* plank : planks_) plank->StartSimulation();
        for (auto* screw : screws_) screw->EnableCollider();
    });

    stageLoaded_ = true;
    if (PUUIController* bar = PUController::PowerUpsUIController()) bar->OnStageStarted();
}

void StageLoader::UnloadStage(bool withParticle) {
    if (!stageLoaded_) return;
    // A stage unloaded before it settled still gives the physics step back.
    if (settleCase_.IsActive()) {
        settleCase_.Kill();
        Time::setFixedDeltaTime(rememberedFixedStep_);
    }
    for (auto* plank : planks_)
        if (plank && plank->gameObject()->activeSelf()) plank->Discard(withParticle);
    for (auto* hole : baseHoles_)
        if (hole) hole->Discard();
    if (ScrewBehavior::SelectedScrew()) ScrewBehavior::SelectedScrew()->Deselect();
    for (auto* screw : screws_)
        if (screw) screw->Discard();
    if (baseBoard_) baseBoard_->Discard();
    baseBoard_ = nullptr;
    planks_.clear();
    baseHoles_.clear();
    screws_.clear();
    addedHoles_.clear();
    stageLoaded_ = false;
    if (pendingSkin_) ChangeSkin(std::move(pendingSkin_));
}

void StageLoader::ChangeSkin(std::shared_ptr<PlanksSkinData> skin) {
    if (stageLoaded_) {
        pendingSkin_ = std::move(skin);
        return;
    }
    pendingSkin_.reset();
    skinsManager->UnloadSkin();
    skinsManager->LoadSkin(std::move(skin));
}

void StageLoader::PlaceAdditionalBaseHole(Vec3 position) {
    addedHoles_.emplace_back(Float3{position.x, position.y, 0}, false);
    BaseHoleBehavior* h = skinsManager->GetBaseHole();
    h->Init(addedHoles_.back());
    baseHoles_.push_back(h);
}

}  // namespace pinfall
