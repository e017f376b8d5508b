#include "game/flow/RaycastController.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TapTarget.h"
#include "framework/pages/UIController.h"
#include "game/board/HoleBehavior.h"
#include "game/board/HoleCover.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUController.h"

namespace pinfall {

Vec2 InputController::mousePosition_{};
Input* InputController::clickAction_ = nullptr;
bool RaycastController::isActive = false;
CallbackList<> RaycastController::onInputActivated_;

void InputController::Awake() {
    clickAction_ = &Engine::Get().input;
    mousePosition_ = clickAction_->Point();
}
void InputController::Update() {
    if (clickAction_) mousePosition_ = clickAction_->Point();
}
void InputController::OnDestroy() {
    clickAction_ = nullptr;
}

// Raises the flag before calling the listeners, so they already see input as active. Init raises
// it without notifying them.
void RaycastController::Enable() {
    isActive = true;
    onInputActivated_.Invoke();
}

void RaycastController::OnDestroy() {
    isActive = false;
    onInputActivated_.Clear();
}

namespace {
IClickableObject* ClickableOf(Collider2D* c) {
    return c ? c->gameObject()->GetComponent<IClickableObject>() : nullptr;
}
}  // namespace

void RaycastController::SortByDepth(std::vector<IClickableObject*>& objects) {
    // Nearest first by depth; a plank hole lies 0.005 in front of its plank, so it comes first.
    // Insertion sort: stable like std::stable_sort, without its buffer, and quick for the few
    // objects under a tap.
    for (size_t i = 1; i < objects.size(); ++i) {
        IClickableObject* o = objects[i];
        const float z = o->Position().z;
        size_t j = i;
        for (; j > 0 && z < objects[j - 1]->Position().z; --j) objects[j] = objects[j - 1];
        objects[j] = o;
    }
}

void RaycastController::HasOverlapCircle2D(Vec2 point, float radius, std::uint32_t mask,
                                           std::vector<IClickableObject*>& out) {
    // Kept from tap to tap, so a tap makes no list.
    static std::vector<Collider2D*> colliders;
    Physics2D::OverlapCircle(point, radius, colliders, mask);
    out.clear();
    for (Collider2D* c : colliders)
        if (auto* o = ClickableOf(c)) out.push_back(o);
    SortByDepth(out);
}

void RaycastController::Update() {
    Input* click = InputController::ClickAction();
    if (!isActive || !LevelController::IsRaycastEnabled() || !LevelController::IsLevelLoaded()) return;
    if (UIController::IsPopupOpened()) return;
    // While a stage settles its planks are out of the physics' queries: a tap then would see every
    // hole bare.
    if (StageLoader* loader = LevelController::GetStageLoader(); loader && loader->Settling()) return;
    if (!click || !click->ClickPressedThisFrame()) return;
    HandleTap(InputController::MousePosition());
}

RaycastController::TapOutcome RaycastController::ResolveTap(Vec2 screenPoint) {
    TapOutcome outcome;
    Camera* cam = Camera::main();
    if (!cam) return outcome;
    Vec3 origin = cam->RayOrigin(screenPoint);
    outcome.point = origin;

    // Screws carry a tap target in the screen plane and are found ahead of the planks over them.
    TapHit hit;
    if (Physics2D::RaycastTapTarget(origin, {0, 0, 1}, hit)) {
        outcome.clicked = hit.target->gameObject()->GetComponent<IClickableObject>();
        outcome.point = hit.point;
        return outcome;
    }

    static std::vector<IClickableObject*> list;
    static std::vector<Collider2D*> colliders;
    Physics2D::OverlapPoint(origin.xy(), colliders, kDefaultRaycastLayers);
    list.clear();
    for (Collider2D* c : colliders)
        if (auto* o = ClickableOf(c)) list.push_back(o);
    SortByDepth(list);
    if (list.empty()) return outcome;
    // The base hole under the tap, whatever lies over it (and whether or not the board is behind it).
    BaseHoleBehavior* baseHole = nullptr;
    for (IClickableObject* o : list)
        if ((baseHole = dynamic_cast<BaseHoleBehavior*>(o))) break;
    if (list.size() == 1 || !baseHole) {
        outcome.clicked = list[0];
        return outcome;
    }
    static std::vector<IClickableObject*> stack;
    HasOverlapCircle2D(baseHole->Position().xy(), baseHole->PhysicsRadius(), kDefaultRaycastLayers, stack);
    if (stack.empty()) return outcome;
    if (!ScrewBehavior::SelectedScrew()) {
        outcome.clicked = stack[0];
    } else if (dynamic_cast<HoleBehavior*>(stack[0])) {
        outcome.moveStack = &stack;
    } else if (dynamic_cast<PlankBehavior*>(stack[0])) {
        // A plank covers the hole: the lifted screw cannot go there.
        outcome.denied = true;
    }
    return outcome;
}

void RaycastController::HandleTap(Vec2 screenPoint) {
    const TapOutcome outcome = ResolveTap(screenPoint);
    if (outcome.clicked) {
        ApplyPUOrClick(outcome.clicked, outcome.point);
    } else if (outcome.moveStack) {
        LevelController::ProcessClick(*outcome.moveStack);
    } else if (outcome.denied) {
        ScrewBehavior::SelectedScrew()->Deny();
    }
}

bool RaycastController::TapMovesLiftedScrew(Vec2 screenPoint) {
    if (!ScrewBehavior::SelectedScrew()) return false;
    const TapOutcome outcome = ResolveTap(screenPoint);
    if (!outcome.moveStack) return false;
    static HoleCover cover;
    cover.Read(*outcome.moveStack);
    return cover.Allows();
}

// A selected booster takes the tap in place of the object's own click handler.
void RaycastController::ApplyPUOrClick(IClickableObject* object, Vec3 clickPosition) {
    if (PUController::SelectedPU()) {
        PUController::ApplyToElement(object, clickPosition);
        return;
    }
    object->OnObjectClicked(clickPosition);
}

}  // namespace pinfall
