#pragma once
// A screw: it stands in one base hole and pins the plank holes lined up over it. Tapped, it lifts
// out ("Unscrew") and becomes the selected screw; a valid move (ChangeHoles) puts it into new holes
// at once while its picture glides there (SineInOut) and screws itself in. The screw-removal booster
// plays "Unscrew PU" and takes it off the board when that animation ends.
// Units: board units, seconds of scaled game time.
#include <vector>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"
#include "framework/tween/Tween.h"
#include "game/board/IClickableObject.h"

namespace pinfall {

class Collider2D;
class SpriteRenderer;
class Animator;
class HoleBehavior;
class BaseHoleBehavior;
class PlankBehavior;
class HoleLookup;

class ScrewBehavior : public Component, public IClickableObject {
public:
    static constexpr const char* UNSCREW_TRIGGER = "Unscrew";
    static constexpr const char* UNSCREW_PU_TRIGGER = "Unscrew PU";
    static constexpr const char* SCREW_IN_TRIGGER = "Screw In";
    static constexpr const char* UNSCREW_SPEED_MULTIPLIER_FLOAT = "Unscrew Speed Multiplier";
    static constexpr const char* UNSCREW_PU_SPEED_MULTIPLIER_FLOAT = "Unscrew PU Speed Multiplier";
    static constexpr const char* SCREW_IN_SPEED_MULTIPLIER_FLOAT = "Screw In Speed Multiplier";
    static constexpr Vec3 DEFAULT_HIGHLIGHT_SIZE{1, 1, 1};
    static constexpr float HIGHLIGHT_BREATHING_SPEED = 1.2f;
    static constexpr float DENY_SHAKE_DURATION = 0.3f;    // seconds
    static constexpr float DENY_SHAKE_AMPLITUDE = 0.12f;  // board units

    static ScrewBehavior* SelectedScrew() { return selectedScrew_; }

    // Set on the template.
    Collider2D* screwCollider = nullptr;
    SpriteRenderer* shadowSpriteRenderer = nullptr;
    Transform* visuals = nullptr;
    Animator* animator = nullptr;

    CallbackList<> Unscrewed;
    CallbackList<> Selected;
    CallbackList<> Deselected;

    ~ScrewBehavior() override;

    Vec3 Position() const override { return transform()->position(); }
    const std::vector<HoleBehavior*>& ConnectedHoles() const { return connectedHoles_; }
    bool IsHighlighted() const { return isHighlighted_; }
    bool IsFlying() const { return moveTweenCase_.IsActive(); }
    // Playing the removal animation of the screw-removal booster, on its way off the board.
    bool IsBeingRemoved() const { return isBeingRemoved_; }
    float HighlightBreathingState() const { return highlightBreathingState_; }

    // Takes the base hole and the plank holes under the screw, pinning those planks.
    void Init(const HoleLookup& holes);
    void EnableCollider();
    void OnObjectClicked(Vec3 clickPosition) override;
    void Select();
    void Deselect();
    void ChangeHoles(const std::vector<HoleBehavior*>& newHoles);
    // Feedback for a move the board refuses: the "denied" sound and a short shake of the picture.
    void Deny();
    bool IsShaking() const { return denyCase_.IsActive(); }
    void UnscrewAndDiscard();
    void OnUnscrewPUAnimEnded();
    void Discard();
    void Highlight();
    void Unhighlight();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Unscrew();
    void Land();
    void ApplyShadowScale(float factor);

    static ScrewBehavior* selectedScrew_;
    std::vector<HoleBehavior*> connectedHoles_;
    bool isHighlighted_ = false;
    bool isBeingRemoved_ = false;
    TweenCase moveTweenCase_;
    TweenCase denyCase_;
    float highlightBreathingState_ = 0;
    Vec3 cachedVisualsLocalPos_{};
    Vec3 cachedShadowScale_{1, 1, 1};
};

// On the animated child of the screw: receives the end event of "Unscrew PU", and keeps what the
// screw's poses move (set where the screw is built): the head, whose pictures sit on the head
// object itself, and the glow.
class ScrewAnimCallbackHandler : public Component {
public:
    ScrewBehavior* behavior = nullptr;
    Transform* head = nullptr;
    std::vector<SpriteRenderer*> headParts;
    SpriteRenderer* glow = nullptr;
    void OnUnscrewPUAnimEnded();

protected:
    void Awake() override;

private:
    int listener_ = 0;
};

}  // namespace pinfall
