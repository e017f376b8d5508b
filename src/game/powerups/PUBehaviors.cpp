/*
 * Carries out the boosters' effects on the board and freezes the level countdown. Targeted
 * boosters first check the tapped object and return false before changing anything; on success
 * they start a burst and then alter the board. The freeze instead takes a hold on the countdown
 * and runs its own timer from Update, until completion or ResetBehavior gives the hold back.
 * Bursts are registered in Init and later played by the same name.
 */
#include "game/powerups/PUBehaviors.h"

#include <vector>

#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/services/Particles.h"
#include "game/board/BaseBehavior.h"
#include "game/board/PlankBehavior.h"
#include "game/board/ScrewBehavior.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayTimer.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageLoader.h"
#include "game/powerups/PUSettings.h"

namespace pinfall {

namespace {

// The bursts of the boosters: plank splinters in the plank's colour and outline, wood chips and
// sparks where a hole is drilled, and silver stars where a screw pops out.
ParticleSettings BoosterParticle(const std::string& name) {
    // The name alone picks the burst, and a name matching neither of the first two gets the stars.
    // Fields a branch leaves out, such as the lifetime of the splinters, keep the defaults of
    // ParticleSettings.
    ParticleSettings s;
    s.name = name;
    if (name == PUDestroyPlankBehavior::PARTICLE) {
        s.count = 36;
        s.shape = ParticleShape::Rect;
        s.aspect = 0.35f;
        s.speedMin = 2;
        s.speedMax = 6;
        s.spreadDegrees = 180;
        s.gravity = {0, -10};
        s.sizeMin = 0.16f;
        s.sizeMax = 0.3f;
        // Only the starting colour: ApplyToElement replaces it with the plank's own when
        // usePlankColor is set.
        s.colors = {Color::FromHex("#E8C89A")};
    } else if (name == PUExtraHoleBehavior::PARTICLE) {
        s.count = 22;
        s.shape = ParticleShape::Circle;
        s.speedMin = 1.5f;
        s.speedMax = 4;
        s.spreadDegrees = 180;
        s.gravity = {0, -6};
        s.lifetimeMin = 0.4f;
        s.lifetimeMax = 0.8f;
        s.sizeMin = 0.07f;
        s.sizeMax = 0.16f;
        s.colors = {Color::FromHex("#B98B57"), Color::FromHex("#E8C89A"), Color::FromHex("#FFE08A")};
    } else {
        s.count = 16;
        s.shape = ParticleShape::Star;
        s.speedMin = 2;
        s.speedMax = 5;
        s.spreadDegrees = 180;
        s.gravity = {0, -3};
        s.lifetimeMin = 0.4f;
        s.lifetimeMax = 0.7f;
        s.sizeMin = 0.16f;
        s.sizeMax = 0.3f;
        s.colors = {Color::FromHex("#FFFFFF"), Color::FromHex("#D9E2EC"), Color::FromHex("#C77DFF")};
    }
    return s;
}

// Accepts null, so the result of a failed dynamic_cast can be passed straight in.
bool Live(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace

// ---------------------------------------------------------------- selectable boosters

void PUSelectableBehavior::Init() {
    if (auto* particles = ParticlesController::Instance())
        particles->RegisterParticle(BoosterParticle(particle));
}

// Arming lets go of a screw that is still selected, so the next tap is not shared between that
// screw and the booster.
void PUSelectableBehavior::OnSelected() {
    PUBehavior::OnSelected();
    if (ScrewBehavior* screw = ScrewBehavior::SelectedScrew()) screw->Deselect();
}

bool PUDestroyPlankBehavior::ApplyToElement(IClickableObject* clickableObject, Vec3) {
    auto* plank = dynamic_cast<PlankBehavior*>(clickableObject);
    // A plank already being disabled is refused, so one plank cannot take two uses.
    if (!Live(plank) || plank->IsBeingDisabled()) return false;
    if (ParticleSystem* effect = ParticlesController::Play(particle)) {
        effect->transform()->SetPosition(plank->transform()->position());
        // The burst is halted while its turn, colour and outline are set, then played again so
        // that it emits with them. All of this reads the plank, so it comes before DestroyPlank.
        effect->Stop();
        effect->transform()->SetLocalEulerAngles(plank->transform()->localEulerAngles());
        SpriteRenderer* sprite = plank->GetSpriteRenderer();
        if (usePlankColor && sprite) effect->SetStartColor(plank->GetColor());
        // The outline is the sprite's own mesh in the plank's frame, which the effect now shares, so
        // it needs no turn of its own.
        if (usePlankShape && sprite) effect->emissionShape = sprite->mesh();
        effect->Play();
    }
    plank->DestroyPlank();
    return true;
}

bool PUExtraHoleBehavior::ApplyToElement(IClickableObject* clickableObject, Vec3 clickPosition) {
    auto* board = dynamic_cast<BaseBehavior*>(clickableObject);
    if (!Live(board)) return false;
    // The mask takes in all layers, and one collider other than the board's own within FREE_RADIUS
    // of the tap refuses the hole. A tap overlapping only the board passes.
    for (Collider2D* c : Physics2D::OverlapCircle(clickPosition.xy(), FREE_RADIUS, ~0u))
        if (c != static_cast<Collider2D*>(board->BoxCollider())) return false;
    if (ParticleSystem* effect = ParticlesController::Play(particle))
        effect->transform()->SetPosition({clickPosition.x, clickPosition.y, 0.9f});
    LevelController::PlaceAdditionalBaseHole(clickPosition);
    return true;
}

bool PURemoveScrewBehavior::ApplyToElement(IClickableObject* clickableObject, Vec3) {
    auto* screw = dynamic_cast<ScrewBehavior*>(clickableObject);
    // A screw already on its way out would cost a second unit for nothing.
    if (!Live(screw) || screw->IsBeingRemoved()) return false;
    if (ParticleSystem* effect = ParticlesController::Play(particle))
        effect->transform()->SetPosition(screw->transform()->position());
    screw->UnscrewAndDiscard();
    return true;
}

void PURemoveScrewBehavior::OnSelected() {
    PUSelectableBehavior::OnSelected();
    // Only screws active in the scene light up, whereas OnDeselected clears every screw in the
    // list, so one hidden in between does not keep its highlight.
    if (StageLoader* loader = LevelController::GetStageLoader())
        for (ScrewBehavior* screw : loader->Screws())
            if (Live(screw)) screw->Highlight();
}

void PURemoveScrewBehavior::OnDeselected() {
    PUBehavior::OnDeselected();
    if (StageLoader* loader = LevelController::GetStageLoader())
        for (ScrewBehavior* screw : loader->Screws()) screw->Unhighlight();
}

// ---------------------------------------------------------------- the freeze

void PUTimerBehavior::Init() {
    // Needs InitialiseSettings to have run first. Settings of another type leave this null, and
    // Activate then falls back to 10 seconds.
    timerSettings = dynamic_cast<PUTimerSettings*>(settings);
    timer.reset();
}

bool PUTimerBehavior::IsActive() const {
    return LevelController::CountdownInUse() != nullptr;
}

bool PUTimerBehavior::Activate() {
    SetIsBusy(true);
    // The hold is taken under the Freeze reason, so releasing it later leaves holds taken for
    // other reasons alone.
    if (GameplayTimer* countdown = LevelController::GetGameplayTimer())
        countdown->Hold(CountdownHold::Freeze);
    const float duration = timerSettings ? timerSettings->timeFreezeDuration : 10.0f;
    // The callback captures this, and it runs only from the Advance call in Update.
    timer = std::make_shared<PUTimer>(duration, [this] { OnFreezeEnded(); });
    return true;
}

// Runs inside PUTimer::Advance. The reset drops only this component's reference; the copy held by
// Update keeps the timer alive until Advance returns.
void PUTimerBehavior::OnFreezeEnded() {
    if (timer) timer->isActive = false;
    timer.reset();
    SetIsBusy(false);
    if (GameplayTimer* countdown = LevelController::GetGameplayTimer())
        countdown->Release(CountdownHold::Freeze);
}

void PUTimerBehavior::Update() {
    if (!timer || !timer->IsActive()) return;
    GameplayTimer* countdown = LevelController::GetGameplayTimer();
    // Another hold, such as a pause, also stops the freeze: with 4 of 10 seconds gone, 6 are still
    // left when that hold ends.
    if (countdown && countdown->IsHeldBesides(CountdownHold::Freeze)) return;
    // Advance may end the freeze, which lets go of the timer.
    std::shared_ptr<PUTimer> running = timer;
    running->Advance(Time::deltaTime());
}

void PUTimerBehavior::ResetBehavior() {
    if (timer) {
        // Others may still share the timer, so it is disabled before this reference goes; its
        // callback then cannot release the hold a second time.
        timer->Disable();
        timer.reset();
        if (GameplayTimer* countdown = LevelController::GetGameplayTimer())
            countdown->Release(CountdownHold::Freeze);
    }
    // Done even without a timer, which also marks the button for a redraw; the hold is released
    // only when a freeze was running.
    SetIsBusy(false);
}

}  // namespace pinfall
