/*
 * Plays one state at a time and moves between states by trigger or at a clip's end. Each frame
 * Advance first uses at most one trigger, then moves the normalised time, poses the object,
 * delivers the events passed, and last enters the next state or rests. State changes go through
 * Enter, which also wakes a resting animator.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Time.h"

namespace pinfall {

const AnimatorState* AnimatorController::Find(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Pending triggers belong to the old controller and are dropped; float parameters and
    // listeners stay.
    triggers_.clear();
    if (controller_) Enter(controller_->entry, 0);
}

void Animator::Awake() {
    // A state chosen before Awake, by Play for instance, is kept.
    if (controller_ && state_.empty()) Enter(controller_->entry, 0);
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger is held at most once, so setting it twice before it is used gives one transition.
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
    Wake();
}
void Animator::ResetTrigger(std::string_view name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

void Animator::SetFloat(std::string_view name, float v) {
    if (auto it = floats_.find(name); it != floats_.end()) {
        it->second = v;
    } else {
        floats_.emplace(std::string(name), v);
    }
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    // A state whose speed parameter was never set therefore stands still, at speed 0.
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    Enter(state, normalizedTime);
}

int Animator::AddEventListener(EventListener l) {
    int id = nextListener_++;
    listeners_[id] = std::move(l);
    return id;
}
void Animator::RemoveEventListener(int id) {
    listeners_.erase(id);
}

void Animator::Enter(const std::string& state, float t) {
    state_ = state;
    time_ = t;
    // An unknown name leaves no current state: time stops, but triggers can still lead out.
    current_ = controller_ ? controller_->Find(state_) : nullptr;
    if (current_ && current_->sample && gameObject()) current_->sample(*gameObject(), time_);
    Wake();
}

void Animator::Rest() {
    resting_ = true;
    PauseUpdates();
}

void Animator::Wake() {
    if (!resting_) return;
    resting_ = false;
    ResumeUpdates();
}

void Animator::ConsumeTriggers() {
    // The first match in the controller's order wins, and the other triggers wait for a later
    // frame.
    if (!controller_ || triggers_.empty()) return;
    // A set trigger stays set until a transition uses it.
    for (auto& tr : controller_->transitions) {
        if (!tr.from.empty() && tr.from != state_) continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
        if (it == triggers_.end()) continue;
        triggers_.erase(it);
        Enter(tr.to, 0);
        return;
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    ConsumeTriggers();
    const AnimatorState* s = current_;
    if (!s) return;
    float sp = speed * (s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter));
    // Keeps a zero-length clip from dividing by zero. At speed 2, a 0.5 second clip moves by 0.4
    // in a 0.1 second frame.
    float len = std::max(s->length, 1e-4f);
    float prev = time_;
    float next = time_ + dt * sp / len;
    // Events are copied out first: a listener may change the state.
    std::vector<std::string> fired;
    // The range leaves out its start and includes its end, so an event on a frame boundary is not
    // delivered by both frames. Time 0 is the exception, or an event there could never fire.
    auto collect = [&](float a, float b) {
        for (auto& e : s->events)
            if ((e.normalizedTime > a || (a == 0 && e.normalizedTime == 0)) && e.normalizedTime <= b)
                fired.push_back(e.function);
    };
    std::string enterNext;
    if (next >= 1.0f) {
        // Going from 0.9 to 1.2 collects events up to 1, wraps to 0.2, then collects from 0 to
        // there.
        if (s->loop) {
            collect(prev, 1.0f);
            next = std::fmod(next, 1.0f);
            collect(0.0f, next);
        } else {
            collect(prev, 1.0f);
            next = 1.0f;
            // Only the frame that reaches the end moves on; later frames find the time already at
            // 1.
            if (prev < 1.0f && !s->next.empty()) enterNext = s->next;
        }
    } else {
        collect(prev, next);
    }
    bool moved = time_ != next;
    time_ = next;
    // A held pose was already sampled by Enter.
    if (s->sample && gameObject() && moved && !s->holdsPose) s->sample(*gameObject(), time_);
    if (!fired.empty()) {
        // Listeners are copied too (one may remove itself), but only on a frame that fires, so an
        // idle animator allocates nothing.
        std::string before = state_;
        auto listeners = listeners_;
        for (auto& f : fired)
            for (auto& [id, l] : listeners) l(f);
        // A listener has changed the state, so the old clip's next state and its rest check no
        // longer apply.
        if (state_ != before) return;
    }
    if (!enterNext.empty()) {
        Enter(enterNext, 0);
        return;
    }
    bool ended = !s->loop && time_ >= 1.0f;
    // An unused trigger keeps the updates running, since ConsumeTriggers has to look at it again.
    if (triggers_.empty() && (ended || (s->loop && s->holdsPose && s->events.empty()))) Rest();
}

}  // namespace pinfall
