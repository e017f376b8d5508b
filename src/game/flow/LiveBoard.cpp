#include "game/flow/LiveBoard.h"

#include <cmath>

#include "engine/physics/Rigidbody2D.h"
#include "game/board/BaseBehavior.h"
#include "game/board/HoleBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"

namespace pinfall {

namespace {
// A plank is at rest below these speeds (board units per second, degrees per second).
constexpr float kRestSpeed = 0.05f;
constexpr float kRestSpin = 5.0f;
}  // namespace

StageLoader* LiveStageLoader() {
    StageLoader* loader = LevelController::GetStageLoader();
    return loader && loader->StageLoaded() ? loader : nullptr;
}

bool IsPlankOnBoard(const PlankBehavior* plank) {
    return plank && plank->gameObject()->activeSelf() && !plank->IsBeingDisabled();
}

bool IsPlankMoving(PlankBehavior* plank) {
    Rigidbody2D* rb = plank->Rigidbody();
    if (!rb || rb->isKinematic()) return false;
    return rb->velocity().Length() > kRestSpeed || std::fabs(rb->angularVelocity()) > kRestSpin;
}

StageData LiveStageData() {
    StageData live;
    StageLoader* loader = LiveStageLoader();
    if (!loader) return live;
    for (BaseHoleBehavior* hole : loader->BaseHoles()) {
        Vec3 p = hole->Position();
        live.holePositions.emplace_back(Float3{p.x, p.y, 0}, hole->IsActive());
    }
    for (PlankBehavior* plank : loader->Planks()) {
        // A plank with no screw of its own that has not fallen rests on a screw of another plank:
        // the model has no such pose, and the plank drops as soon as that screw moves, so the plan
        // goes without it.
        if (!IsPlankOnBoard(plank) || !plank->Data() || plank->IsFlying()) continue;
        PlankLevelData data = *plank->Data();
        Vec3 p = plank->Position();
        data.position = {p.x, p.y, data.position.z};
        data.rotation.z = plank->transform()->rotationZ();
        live.planksData.push_back(std::move(data));
    }
    if (StageData* stage = LevelController::Stage()) live.timerOverride = stage->timerOverride;
    return live;
}

bool BoardAtRest() {
    StageLoader* loader = LiveStageLoader();
    if (!loader) return false;
    for (ScrewBehavior* screw : loader->Screws())
        if (screw && screw->gameObject()->activeSelf() && screw->IsFlying()) return false;
    // A plank with no screw left is on its way down to the catcher, unless it came to rest on
    // something (a screw it leans on): then its speeds say so like any other plank's.
    for (PlankBehavior* plank : loader->Planks())
        if (IsPlankOnBoard(plank) && IsPlankMoving(plank)) return false;
    return true;
}

}  // namespace pinfall
