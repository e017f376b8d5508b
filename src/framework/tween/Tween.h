#pragma once
// The tween engine: values animated over time, delayed calls and next-frame calls.
//
//   Tween::DoAnchoredPosition(panel, {0, 0}, 0.3f).SetEasing(Ease::SineOut).OnComplete([] { ... });
//
// Tweens run once per frame after the routines (an engine after-update hook), on scaled game time
// unless SetUnscaledTime(true). Durations and delays are seconds. A tween started during a frame
// begins counting on the next frame, as a routine's wait does. The start value is read when the tween
// starts (after its delay) unless From() gives one.
//
// A tween on a scene object is tied to it: destroying the object kills the tween, so nothing touches
// a destroyed object. Callback-only tweens (delayed calls, float counters) can be tied to an owner
// object the same way; tie them whenever the callback captures that object.
//
// TweenCase is a small handle. Every call on the handle of a finished or killed tween does nothing,
// so Kill() is safe after completion and twice. The engine keeps its tweens in reused slots and does
// not allocate per frame once warmed up.
#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "framework/tween/Ease.h"

namespace pinfall {

class GameObject;
class Transform;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;
class SpriteRenderer;

class TweenCase {
public:
    TweenCase() = default;

    // Running (waiting for its delay, or animating).
    bool IsActive() const;
    // Stops without completing: no further changes, no completion callback.
    void Kill();
    // Jumps to the end value and runs the completion callback (once).
    void Complete();

    TweenCase& SetEasing(Ease ease);
    // A custom curve from normalised time to progress; overrides the easing.
    TweenCase& SetCurve(std::function<float(float)> curve);
    TweenCase& SetDelay(float seconds);
    TweenCase& SetUnscaledTime(bool unscaled);
    TweenCase& OnComplete(std::function<void()> callback);
    // Start value for value tweens (otherwise the value when the tween starts).
    TweenCase& From(Vec3 v);
    TweenCase& From(Color c);
    TweenCase& From(float v);

    bool operator==(const TweenCase&) const = default;

private:
    friend class TweenRunner;
    TweenCase(std::uint32_t runner, std::uint32_t slot, std::uint32_t generation)
        : runner_(runner), slot_(slot), generation_(generation) {}
    std::uint32_t runner_ = 0, slot_ = 0, generation_ = 0;
};

class Tween {
public:
    // Counts a float from `from` to `to`, calling onStep with each value (and the last one).
    static TweenCase DoFloat(float from, float to, float duration, std::function<void(float)> onStep,
                             GameObject* owner = nullptr);
    static TweenCase DelayedCall(float delay, std::function<void()> callback, GameObject* owner = nullptr,
                                 bool unscaledTime = false);
    // Runs the callback after the given number of frames, whatever the time scale.
    static TweenCase NextFrame(std::function<void()> callback, int frames = 1, GameObject* owner = nullptr);

    static TweenCase DoPosition(Transform* t, Vec3 to, float duration);
    static TweenCase DoLocalPosition(Transform* t, Vec3 to, float duration);
    static TweenCase DoScale(Transform* t, Vec3 to, float duration);
    static TweenCase DoScale(Transform* t, float to, float duration) {
        return DoScale(t, Vec3{to, to, to}, duration);
    }
    static TweenCase DoLocalRotationZ(Transform* t, float degrees, float duration);
    static TweenCase DoAnchoredPosition(RectTransform* rt, Vec2 to, float duration);
    static TweenCase DoAlpha(CanvasGroup* group, float to, float duration);
    static TweenCase DoAlpha(Graphic* graphic, float to, float duration);
    static TweenCase DoColor(Graphic* graphic, Color to, float duration);
    static TweenCase DoColor(SpriteRenderer* sprite, Color to, float duration);
    static TweenCase DoFillAmount(Image* image, float to, float duration);

    // Scales to `peak` over growDuration, then to `end` over settleDuration.
    static TweenCase PushScale(Transform* t, Vec3 peak, Vec3 end, float growDuration, float settleDuration,
                               Ease growEase = Ease::Linear, Ease settleEase = Ease::Linear);
    // Endless pulse of the scale between fromFactor and toFactor times the scale at the start; one
    // cycle (grow and shrink) lasts cycleDuration.
    static TweenCase PingPongScale(Transform* t, float fromFactor, float toFactor, float cycleDuration,
                                   Ease growEase = Ease::QuadIn, Ease shrinkEase = Ease::QuadOut);

    // Kills every tween tied to the object (or aimed at the component).
    static void KillTweensOf(GameObject* owner);
    static void KillTweensOf(const void* target);
    // Number of running tweens (tests, debugging).
    static int ActiveCount();
};

}  // namespace pinfall
