#pragma once
// The page animations the game's pages are built from.
//
// UIScaleAnimation pops an element: Show starts it at zero size, grows it to `multiplier` times its
// full size in the first 60 % of the duration and settles it back to full size in the rest, after the
// delay; Hide grows it to `multiplier` times its current size in the first 35 % and shrinks it to
// nothing in the rest. "immediately" jumps to the end. UIFadeAnimation fades a canvas group (added to
// the object if it has none) in to 1 or out to 0; a faded-out group stops taking taps. UISlideAnimation
// slides a panel up from below the screen over a dimming layer, as pages and popups arrive. All run
// on scaled game time, and each call can carry a completion callback; a new call replaces the one
// running (its callback does not run).
#include <functional>

#include "engine/Object.h"
#include "framework/tween/Tween.h"

namespace pinfall {

class CanvasGroup;
class Image;
class RectTransform;

class UIScaleAnimation {
public:
    UIScaleAnimation() = default;
    explicit UIScaleAnimation(Transform* target, Vec3 fullScale = {1, 1, 1})
        : target_(target), full_(fullScale) {}

    void Show(float multiplier = 1.05f, float duration = 0.5f, float delay = 0, bool immediately = false,
              std::function<void()> onComplete = {});
    void Hide(float multiplier = 1.05f, float duration = 0.5f, float delay = 0, bool immediately = false,
              std::function<void()> onComplete = {});
    void Kill() { case_.Kill(); }
    bool IsRunning() const { return case_.IsActive(); }
    Transform* target() const { return target_; }
    Vec3 fullScale() const { return full_; }

private:
    Transform* target_ = nullptr;
    Vec3 full_{1, 1, 1};
    TweenCase case_;
};

class UIFadeAnimation {
public:
    UIFadeAnimation() = default;
    explicit UIFadeAnimation(GameObject* target);

    void Show(float duration = 0.3f, float delay = 0, bool immediately = false,
              std::function<void()> onComplete = {});
    void Hide(float duration = 0.3f, float delay = 0, bool immediately = false,
              std::function<void()> onComplete = {});
    void Kill() { case_.Kill(); }
    bool IsRunning() const { return case_.IsActive(); }
    CanvasGroup* group() const { return group_; }

private:
    CanvasGroup* group_ = nullptr;
    TweenCase case_;
};

class UISlideAnimation {
public:
    UISlideAnimation() = default;
    // The panel's current anchored position is its resting place; hiddenPosition is where it waits.
    UISlideAnimation(RectTransform* panel, Image* dim, float dimAlpha = 0.3f,
                     Vec2 hiddenPosition = {0, -2000});

    void Show(float duration = 0.3f, std::function<void()> onComplete = {});
    void Hide(float duration = 0.3f, std::function<void()> onComplete = {});
    Vec2 restingPosition() const { return rest_; }

private:
    RectTransform* panel_ = nullptr;
    Image* dim_ = nullptr;
    float dimAlpha_ = 0.3f;
    Vec2 rest_{}, hidden_{};
    TweenCase move_, fade_;
};

}  // namespace pinfall
