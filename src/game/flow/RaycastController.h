#pragma once
// Tap picking. InputController keeps the pointer position; RaycastController turns a new tap into the
// board objects under it, nearest first, and decides what the tap means: a booster use, a move of
// the selected screw into the stack of holes over a base hole, or a click on the nearest object.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

class IClickableObject;
class Input;

class InputController : public Component {
public:
    static Vec2 MousePosition() { return mousePosition_; }
    static Input* ClickAction() { return clickAction_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static Vec2 mousePosition_;
    static Input* clickAction_;
};

class RaycastController : public Component {
public:
    static bool isActive;
    static CallbackList<>& OnInputActivated() { return onInputActivated_; }

    static void Enable();
    static void Disable() { isActive = false; }
    void Init() { isActive = true; }
    void ResetControl() {}

    // Clickable objects whose colliders meet the circle, ordered nearest first, into out.
    static void HasOverlapCircle2D(Vec2 point, float radius, std::uint32_t mask,
                                   std::vector<IClickableObject*>& out);
    void ApplyPUOrClick(IClickableObject* object, Vec3 clickPosition);

    // Whether a tap at the screen point now would move the lifted screw: the same picking and move
    // rule as a real tap, without the move. False with no screw lifted.
    static bool TapMovesLiftedScrew(Vec2 screenPoint);

    // Orders nearest first by depth, as picking does.
    static void SortByDepth(std::vector<IClickableObject*>& objects);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // What a tap comes to: an object clicked (or handed to the armed booster) at `point`, a stack
    // around a base hole for the move rule, or a lifted screw refused by a plank over the hole.
    struct TapOutcome {
        IClickableObject* clicked = nullptr;
        Vec3 point{};
        const std::vector<IClickableObject*>* moveStack = nullptr;
        bool denied = false;
    };
    static TapOutcome ResolveTap(Vec2 screenPoint);
    void HandleTap(Vec2 screenPoint);
    static CallbackList<> onInputActivated_;
};

}  // namespace pinfall
