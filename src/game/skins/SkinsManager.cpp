/*
 * Builds one object pool per piece of the loaded skin and serves board objects from those pools.
 * LoadSkin must come first; until then the getters return null and Prewarm does nothing. Data
 * doubles as the "pools exist" flag, so set it through LoadSkin and not directly.
 */
#include "game/skins/SkinsManager.h"

#include "engine/Log.h"
#include "game/board/BaseBehavior.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"

namespace pinfall {

void SkinsManager::LoadSkin(std::shared_ptr<PlanksSkinData> data) {
    Data = std::move(data);
    // A new skin may lack plank types the last one had, so old plank pools must not linger.
    plankPools.clear();
    if (!Data) return;
    // Planks and templates pair up by index; entries beyond the shorter list are ignored.
    for (size_t i = 0; i < Data->planks.size() && i < Data->plankTemplates.size(); ++i) {
        PlankType type = Data->planks[i].Type();
        if (plankPools.count(type)) {
            Log::Error("[Skins]: plank type {} appears twice in skin \"{}\"", PlankTypeName(type),
                       Data->name);
            // The first entry of a type wins.
            continue;
        }
        plankPools[type] =
            std::make_unique<Pool>(std::string(PlankTypeName(type)), Data->plankTemplates[i], container_);
    }
    screwPool = std::make_unique<Pool>("Screw", Data->screwTemplate, container_);
    plankHolePool = std::make_unique<Pool>("Plank Hole", Data->plankHoleTemplate, container_);
    baseHolePool = std::make_unique<Pool>("Base Hole", Data->baseHoleTemplate, container_);
    baseBoardPool = std::make_unique<Pool>("Base Board", Data->baseBoardTemplate, container_);
}

void SkinsManager::UnloadSkin() {
    // Makes a repeated call harmless, such as the destructor's after an explicit unload.
    if (!Data) return;
    plankHolePool.reset();
    baseHolePool.reset();
    screwPool.reset();
    baseBoardPool.reset();
    plankPools.clear();
    Data.reset();
}

PlankBehavior* SkinsManager::GetPlank(PlankType type) {
    if (!Data) return nullptr;
    auto it = plankPools.find(type);
    // Null also when the skin has no plank of this type, so callers must check.
    return it == plankPools.end() ? nullptr : it->second->GetPooledComponent<PlankBehavior>();
}
ScrewBehavior* SkinsManager::GetScrew() {
    return Data ? screwPool->GetPooledComponent<ScrewBehavior>() : nullptr;
}
BaseHoleBehavior* SkinsManager::GetBaseHole() {
    return Data ? baseHolePool->GetPooledComponent<BaseHoleBehavior>() : nullptr;
}
PlankHoleBehavior* SkinsManager::GetPlankHole() {
    return Data ? plankHolePool->GetPooledComponent<PlankHoleBehavior>() : nullptr;
}
BaseBehavior* SkinsManager::GetBase() {
    return Data ? baseBoardPool->GetPooledComponent<BaseBehavior>() : nullptr;
}

void SkinsManager::Prewarm(size_t planksPerType, size_t screws, size_t holes) {
    if (!Data) return;
    // The count is per type: 10 with 4 types builds 40 planks.
    for (auto& [type, pool] : plankPools) pool->Prewarm(planksPerType);
    screwPool->Prewarm(screws);
    baseHolePool->Prewarm(holes);
    plankHolePool->Prewarm(holes);
    baseBoardPool->Prewarm(1);
}

}  // namespace pinfall
