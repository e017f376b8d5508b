#pragma once
// Turns the active board skin into object pools and hands out board objects from them. One for the
// whole game, created and owned by the level controller. Pools live under a container object of
// the game scene and are destroyed (with their objects) by UnloadSkin.
#include <map>
#include <memory>

#include "framework/pool/Pool.h"
#include "game/board/BoardHost.h"
#include "game/data/PlankType.h"
#include "game/skins/PlanksSkinData.h"

namespace pinfall {

class PlankBehavior;
class ScrewBehavior;
class BaseHoleBehavior;
class PlankHoleBehavior;
class BaseBehavior;

class SkinsManager : public IPlankHoleSource {
public:
    explicit SkinsManager(GameObject* container = nullptr) : container_(container) {}
    ~SkinsManager() { UnloadSkin(); }

    std::shared_ptr<PlanksSkinData> Data;

    bool IsSkinLoaded() const { return Data != nullptr; }
    void LoadSkin(std::shared_ptr<PlanksSkinData> data);
    void UnloadSkin();

    PlankBehavior* GetPlank(PlankType type);
    ScrewBehavior* GetScrew();
    BaseHoleBehavior* GetBaseHole();
    PlankHoleBehavior* GetPlankHole() override;
    BaseBehavior* GetBase();
    Color GetLayerPlankColor(int layerId) const {
        return Data ? Data->GetLayerColor(layerId) : Color::White();
    }

    // Builds objects ahead of a stage so that building it allocates nothing.
    void Prewarm(size_t planksPerType, size_t screws, size_t holes);

private:
    GameObject* container_;
    std::map<PlankType, std::unique_ptr<Pool>> plankPools;
    std::unique_ptr<Pool> screwPool;
    std::unique_ptr<Pool> baseHolePool;
    std::unique_ptr<Pool> plankHolePool;
    std::unique_ptr<Pool> baseBoardPool;
};

}  // namespace pinfall
