/*
 * Runs one screw from the moment it takes its holes until it goes back to the pool. Taps toggle
 * the selection held in the static selectedScrew_, so one screw at a time can be the selected one.
 * In a move the physics goes first and the picture follows: ChangeHoles frees the old holes, jumps
 * the transform and pins the new planks, then a tween brings the picture home and Land ends the
 * selection. The hole list carries the state: Init fills it, ChangeHoles replaces it and Discard
 * empties it. Booster removal waits for the animation's end event, which ScrewAnimCallbackHandler
 * passes on.
 */
#include "game/board/ScrewBehavior.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "framework/services/AudioService.h"
#include "framework/services/HapticsService.h"
#include "game/board/BoardHost.h"
#include "game/board/HoleBehavior.h"
#include "game/board/HoleLookup.h"
#include "game/board/PlankBehavior.h"

namespace pinfall {

// Shared by all screws and owning nothing; the destructor and OnDestroy clear it when it points at
// the screw that goes away.
ScrewBehavior* ScrewBehavior::selectedScrew_ = nullptr;

namespace {
Color ToColor(const ColorRGBA& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

ScrewBehavior::~ScrewBehavior() {
    if (selectedScrew_ == this) selectedScrew_ = nullptr;
}

void ScrewBehavior::OnDestroy() {
    if (selectedScrew_ == this) selectedScrew_ = nullptr;
}

void ScrewBehavior::Awake() {
    // The rest pose: flights end at it, shakes swing about it and Discard restores it.
    if (visuals) cachedVisualsLocalPos_ = visuals->localPosition();
    if (shadowSpriteRenderer) cachedShadowScale_ = shadowSpriteRenderer->transform()->localScale();
    if (screwCollider) screwCollider->SetEnabled(false);
}

void ScrewBehavior::ApplyShadowScale(float factor) {
    if (!shadowSpriteRenderer) return;
    // Starts from the cached scale, not the current one, so repeated calls do not build up: 0.5
    // with factor 1.2 gives 0.6 each time.
    Vec3 s = Vec3::Scale(cachedShadowScale_, DEFAULT_HIGHLIGHT_SIZE) * factor;
    shadowSpriteRenderer->transform()->SetLocalScale(s);
}

void ScrewBehavior::Init(const HoleLookup& holes) {
    isHighlighted_ = false;
    isBeingRemoved_ = false;
    // Listeners from the screw's last use are dropped here, so new ones have to be added after
    // Init.
    Selected.Clear();
    Deselected.Clear();
    Unscrewed.Clear();
    if (shadowSpriteRenderer) shadowSpriteRenderer->SetColor(ToColor(board::Settings().ScrewShadowColor()));
    ApplyShadowScale(1);
    highlightBreathingState_ = 0;

    Vec3 pos = transform()->position();
    if (BaseHoleBehavior* hole = holes.BaseHoleAt(pos.xy())) {
        hole->SetActive(true);
        connectedHoles_.push_back(hole);
    }
    // Kept between calls so that its memory is reused from screw to screw.
    thread_local std::vector<PlankHoleBehavior*> plankHoles;
    holes.PlankHolesAt(pos.xy(), plankHoles);
    for (auto* hole : plankHoles) {
        connectedHoles_.push_back(hole);
        hole->ActivateJoint(screwCollider, pos);
    }
}

void ScrewBehavior::EnableCollider() {
    if (screwCollider) screwCollider->SetEnabled(true);
}

void ScrewBehavior::OnObjectClicked(Vec3) {
    // A screw on its way out (the remove-screw booster) is no longer the player's to lift.
    if (moveTweenCase_.IsActive() || isBeingRemoved_) return;
    if (selectedScrew_ == this) {
        Deselect();
    } else {
        Select();
    }
}

void ScrewBehavior::Select() {
    // Has to come before the assignment: Deselect sets selectedScrew_ to null and would wipe out
    // the new selection.
    if (selectedScrew_) selectedScrew_->Deselect();
    selectedScrew_ = this;
    if (animator) {
        animator->SetFloat(UNSCREW_SPEED_MULTIPLIER_FLOAT,
                           board::Settings().UnscrewAnimationSpeedMultiplier());
        animator->SetTrigger(UNSCREW_TRIGGER);
    }
    AudioService::PlaySound(AudioService::Clips().screwPick, 1, 1);
    HapticsService::PlayLight();
    Selected.Invoke();
}

void ScrewBehavior::Deselect() {
    if (animator) {
        animator->SetFloat(SCREW_IN_SPEED_MULTIPLIER_FLOAT,
                           board::Settings().ScrewInAnimationSpeedMultiplier());
        animator->SetTrigger(SCREW_IN_TRIGGER);
    }
    AudioService::PlaySound(AudioService::Clips().screwPlace, 1, 1);
    // Cleared before Deselected fires, so its listeners already see no selected screw.
    selectedScrew_ = nullptr;
    Deselected.Invoke();
}

void ScrewBehavior::Unscrew() {
    // The list stays filled afterwards, because Discard walks the same holes once more.
    for (auto* hole : connectedHoles_) {
        if (auto* plankHole = hole->AsPlankHole()) {
            plankHole->DisableJoint(screwCollider, true);
        } else if (auto* baseHole = hole->AsBaseHole()) {
            baseHole->SetActive(false);
        }
    }
    Unscrewed.Invoke();
}

void ScrewBehavior::ChangeHoles(const std::vector<HoleBehavior*>& newHoles) {
    // Walks the old list, so it must run before the list is overwritten.
    Unscrew();
    connectedHoles_.assign(newHoles.begin(), newHoles.end());  // into the list's own room
    if (connectedHoles_.empty()) return;
    Vec3 current = transform()->position();
    // The last hole given sets the spot, while the screw keeps its own z.
    Vec3 target = connectedHoles_.back()->Position();
    target.z = current.z;
    if (visuals) {
        // Keep the picture where it is on screen while the screw itself jumps to the target.
        Vec3 delta = target - current;
        // Visuals are placed in the screw's local space: a jump of 3 units under a scale of 2
        // shifts the picture back by 1.5.
        Vec3 localDelta = transform()->WorldToLocal().ApplyVector(delta);
        visuals->SetLocalPosition(visuals->localPosition() - localDelta);
    }
    transform()->SetPosition(target);
    for (auto* hole : connectedHoles_) {
        if (auto* plankHole = hole->AsPlankHole()) {
            plankHole->ActivateJoint(screwCollider, target);
        } else if (auto* baseHole = hole->AsBaseHole()) {
            baseHole->SetActive(true);
        }
    }
    HapticsService::PlayLight();
    // A flight or shake still running would go on writing the same local position as the new
    // flight.
    moveTweenCase_.Kill();
    denyCase_.Kill();
    if (visuals) {
        moveTweenCase_ =
            Tween::DoLocalPosition(visuals, cachedVisualsLocalPos_, board::Settings().ScrewMovementDuration())
                .SetEasing(Ease::SineInOut)
                .OnComplete([this] { Land(); });
    } else {
        Land();
    }
}

void ScrewBehavior::Land() {
    // A screw tapped during the flight took the selection (and played this one's screw-in): the
    // landing must not take it away again.
    if (selectedScrew_ == this) Deselect();
}

void ScrewBehavior::Deny() {
    AudioService::PlaySound(AudioService::Clips().denied, 1, 1);
    // During a flight only the sound plays, since a shake would fight the flight over the
    // picture's position.
    if (!visuals || moveTweenCase_.IsActive()) return;
    // A short sideways shake of the lifted picture: "not there".
    denyCase_.Kill();
    // A shake cut short may have left the picture off its rest place.
    visuals->SetLocalPosition(cachedVisualsLocalPos_);
    const Vec3 rest = cachedVisualsLocalPos_;
    denyCase_ = Tween::DoFloat(
        0, 1, DENY_SHAKE_DURATION,
        [this, rest](float t) {
            // Three full swings that die away: at t = 0.25 the amplitude is 0.09 and the sine -1,
            // so x is off by -0.09; at t = 1 it is back at rest.
            const float amplitude = DENY_SHAKE_AMPLITUDE * (1 - t);
            visuals->SetLocalPosition(rest + Vec3{amplitude * std::sin(t * 6 * kPi), 0, 0});
        },
        gameObject());
}

void ScrewBehavior::UnscrewAndDiscard() {
    if (isBeingRemoved_) return;
    isBeingRemoved_ = true;
    if (animator) {
        animator->SetFloat(UNSCREW_PU_SPEED_MULTIPLIER_FLOAT,
                           board::Settings().UnscrewPUAnimationSpeedMultiplier());
        animator->SetTrigger(UNSCREW_PU_TRIGGER);
    } else {
        OnUnscrewPUAnimEnded();
    }
}

void ScrewBehavior::OnUnscrewPUAnimEnded() {
    // Must precede Discard, which empties the hole list that Unscrew walks.
    Unscrew();
    Discard();
}

void ScrewBehavior::Discard() {
    // Back in the pool, the screw stops passing through the planks it held; otherwise every build
    // would leave more ignored pairs behind in the physics world.
    for (auto* hole : connectedHoles_)
        if (auto* plankHole = hole->AsPlankHole()) plankHole->DisableJoint(screwCollider, false);
    connectedHoles_.clear();
    gameObject()->SetActive(false);
    // Both tweens stop before the picture is reset, or they would move it again.
    moveTweenCase_.Kill();
    denyCase_.Kill();
    if (visuals) visuals->SetLocalPosition(cachedVisualsLocalPos_);
    if (screwCollider) screwCollider->SetEnabled(false);
    if (animator) animator->Play("Idle");
}

void ScrewBehavior::Highlight() {
    if (isHighlighted_) return;
    isHighlighted_ = true;
    if (shadowSpriteRenderer)
        shadowSpriteRenderer->SetColor(ToColor(board::Settings().ScrewHighlightColor()));
    ApplyShadowScale(board::Settings().HighlightSizeMultiplier());
    ResumeUpdates();  // the breathing glow
}

void ScrewBehavior::Unhighlight() {
    if (!isHighlighted_) return;
    isHighlighted_ = false;
    if (shadowSpriteRenderer) shadowSpriteRenderer->SetColor(ToColor(board::Settings().ScrewShadowColor()));
    ApplyShadowScale(1);
    highlightBreathingState_ = 0;
}

void ScrewBehavior::Update() {
    if (!isHighlighted_ || !board::Settings().HighlightBreathingEffect()) {
        PauseUpdates();  // until the next highlight: a board of resting screws costs nothing a frame
        return;
    }
    float t = Time::time() * HIGHLIGHT_BREATHING_SPEED;
    // Folds time into 0 .. 2, which the next line turns into a triangle wave 0, 1, 0. At 1.25 s, t
    // and r are 1.5 and the state is 0.5; one breath lasts 2 / 1.2, about 1.67 s.
    float r = std::clamp(t - 2.0f * std::floor(t / 2.0f), 0.0f, 2.0f);
    highlightBreathingState_ = 1.0f - std::fabs(r - 1.0f);
    Color c = ToColor(board::Settings().ScrewHighlightColor());
    if (shadowSpriteRenderer)
        shadowSpriteRenderer->SetColor(Color::Lerp(c, c.WithAlpha(0.5f), Clamp01(highlightBreathingState_)));
}

void ScrewAnimCallbackHandler::Awake() {
    if (auto* anim = GetComponent<Animator>()) {
        listener_ = anim->AddEventListener([this](const std::string& fn) {
            if (fn == "OnUnscrewPUAnimEnded") OnUnscrewPUAnimEnded();
        });
    }
}

void ScrewAnimCallbackHandler::OnUnscrewPUAnimEnded() {
    if (behavior) behavior->OnUnscrewPUAnimEnded();
}

}  // namespace pinfall
