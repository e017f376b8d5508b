/*
 * Three small tween drivers that pages hold by value: scale, fade and slide. Each call first kills
 * the tween in progress, then either jumps to the end state and runs the callback at once, or
 * hands the callback to a new tween. With no target, the scale and fade calls return without
 * running the callback, while a slide with no panel still runs it.
 */
#include "framework/pages/UIAnimations.h"

#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

void UIScaleAnimation::Show(float multiplier, float duration, float delay, bool immediately,
                            std::function<void()> onComplete) {
    case_.Kill();
    if (!target_) return;
    // A duration of zero skips the delay as well, unlike in the fades below.
    if (immediately || duration <= 0) {
        target_->SetLocalScale(full_);
        if (onComplete) onComplete();
        return;
    }
    // Set before the delay starts, so the element stays invisible while it waits.
    target_->SetLocalScale({0, 0, 0});
    case_ = Tween::PushScale(target_, full_ * multiplier, full_, duration * 0.6f, duration * 0.4f,
                             Ease::SineOut, Ease::SineInOut)
                .SetDelay(delay)
                .OnComplete(std::move(onComplete));
}

void UIScaleAnimation::Hide(float multiplier, float duration, float delay, bool immediately,
                            std::function<void()> onComplete) {
    case_.Kill();
    if (!target_) return;
    if (immediately || duration <= 0) {
        target_->SetLocalScale({0, 0, 0});
        if (onComplete) onComplete();
        return;
    }
    // Starting from the current scale lets Hide interrupt a Show without a jump: caught at 0.5, it
    // swells to 0.525 and then shrinks.
    Vec3 now = target_->localScale();
    case_ = Tween::PushScale(target_, now * multiplier, Vec3{0, 0, 0}, duration * 0.35f, duration * 0.65f,
                             Ease::SineOut, Ease::QuadIn)
                .SetDelay(delay)
                .OnComplete(std::move(onComplete));
}

UIFadeAnimation::UIFadeAnimation(GameObject* target) {
    if (!target) return;
    group_ = target->GetComponent<CanvasGroup>();
    if (!group_) group_ = target->AddComponent<CanvasGroup>();
}

void UIFadeAnimation::Show(float duration, float delay, bool immediately, std::function<void()> onComplete) {
    case_.Kill();
    if (!group_) return;
    // Taps are blocked from the start of the call, even during the delay.
    group_->blocksRaycasts = true;
    // Zero duration with a delay still goes through the tween, so the delay is kept.
    if (immediately || (duration <= 0 && delay <= 0)) {
        group_->alpha = 1;
        if (onComplete) onComplete();
        return;
    }
    case_ = Tween::DoAlpha(group_, 1, duration).SetDelay(delay).OnComplete(std::move(onComplete));
}

void UIFadeAnimation::Hide(float duration, float delay, bool immediately, std::function<void()> onComplete) {
    case_.Kill();
    if (!group_) return;
    CanvasGroup* g = group_;
    if (immediately || (duration <= 0 && delay <= 0)) {
        g->alpha = 0;
        g->blocksRaycasts = false;
        if (onComplete) onComplete();
        return;
    }
    // Captures the group and not this, so the callback doesn't depend on where the animation
    // object lives.
    case_ = Tween::DoAlpha(g, 0, duration).SetDelay(delay).OnComplete([g, cb = std::move(onComplete)] {
        // Cleared before the callback, so a Show made from it keeps its own setting.
        g->blocksRaycasts = false;
        if (cb) cb();
    });
}

UISlideAnimation::UISlideAnimation(RectTransform* panel, Image* dim, float dimAlpha, Vec2 hiddenPosition)
    : panel_(panel), dim_(dim), dimAlpha_(dimAlpha), hidden_(hiddenPosition) {
    // Read once, so the panel must be in its resting place when this is constructed.
    if (panel_) rest_ = panel_->anchoredPosition();
}

void UISlideAnimation::Show(float duration, std::function<void()> onComplete) {
    move_.Kill();
    fade_.Kill();
    if (dim_) {
        dim_->SetColor(dim_->color().WithAlpha(0));
        fade_ = Tween::DoAlpha(dim_, dimAlpha_, duration);
    }
    // The callback doesn't wait for the dimming layer, which may still be fading.
    if (!panel_) {
        if (onComplete) onComplete();
        return;
    }
    // Each Show restarts from the hidden position, even if it interrupts a Hide halfway.
    panel_->SetAnchoredPosition(hidden_);
    move_ = Tween::DoAnchoredPosition(panel_, rest_, duration)
                .SetEasing(Ease::SineOut)
                .OnComplete(std::move(onComplete));
}

void UISlideAnimation::Hide(float duration, std::function<void()> onComplete) {
    move_.Kill();
    fade_.Kill();
    if (dim_) fade_ = Tween::DoAlpha(dim_, 0, duration);
    if (!panel_) {
        if (onComplete) onComplete();
        return;
    }
    move_ = Tween::DoAnchoredPosition(panel_, hidden_, duration)
                .SetEasing(Ease::SineIn)
                .OnComplete(std::move(onComplete));
}

}  // namespace pinfall
