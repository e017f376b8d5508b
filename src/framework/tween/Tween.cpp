/*
 * Runs timed changes of transforms, graphics, groups and plain floats, and delayed callbacks, from
 * a pool of slots that one hidden component advances after each update. A Tween call fills a slot
 * and hands back a TweenCase, which names it by runner serial, index and generation, so a handle
 * to an ended tween resolves to nothing. A pass takes a slot through Step, CaptureStart, Apply and
 * Finish. Callbacks may add, kill or complete tweens, so while one runs, released slots wait in a
 * pending list until Sweep.
 */
#include "framework/tween/Tween.h"

#include <bit>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Graphic.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"

namespace pinfall {

namespace {

// Names what a slot changes and so which type its target pointer has: the position, scale and
// rotation kinds hold a Transform, AnchoredPosition a RectTransform. CaptureStart and Apply cast
// back from void by it, so Start must be given a pointer of exactly that type.
enum class Kind : std::uint8_t {
    Call,
    FrameCall,
    Float,
    Position,
    LocalPosition,
    Scale,
    RotationZ,
    AnchoredPosition,
    GroupAlpha,
    GraphicAlpha,
    GraphicColor,
    SpriteColor,
    Fill,
    PushScale,
    PingPongScale,
};

// Small beside a frame (about 0.0167 s at 60 frames a second), so rounding no longer costs an
// extra frame at the end.
constexpr double kEndSlack = 1e-5;  // seconds

// Shared storage for every animated value: a scalar uses x, a 2D point x and y, a colour all four.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// At t = 1 the result is b itself, so tweens land exactly on their targets.
Vec4 Mix(const Vec4& a, const Vec4& b, float t) {
    if (t == 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
float LerpEnd(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}
Vec4 FromVec3(Vec3 v) {
    return {v.x, v.y, v.z, 0};
}
Vec4 FromColor(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Vec3 ToVec3(const Vec4& v) {
    return {v.x, v.y, v.z};
}
Color ToColor(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// One tween's whole state. The slot is reused after release; only generation carries over, which
// is how old handles are told apart from the new tween.
struct Slot {
    std::uint32_t generation = 1;
    bool started = false;
    bool unscaled = false;
    Kind kind = Kind::Call;
    Ease ease = Ease::Linear;
    Ease ease2 = Ease::Linear;
    bool hasFrom = false;
    long long createdFrame = -1;  // skipped while the frame it was made in runs
    long long dueFrame = 0;       // frame calls
    float delay = 0;
    // For DelayedCall this is the waiting time itself; for a ping-pong it is one full cycle, and
    // for a push the grow time.
    float duration = 0;
    float duration2 = 0;  // push: settle time
    double elapsed = 0;
    GameObject* owner = nullptr;
    const void* target = nullptr;
    // to2 is the resting scale of a push. A ping-pong keeps its two scale factors in to.x and
    // to.y, not a target value.
    Vec4 from, to, to2;
    std::function<float(float)> curve;
    std::function<void()> onComplete;
    std::function<void(float)> onStep;
};

}  // namespace

// Kills the tweens tied to its object when the object goes. It works from its destructor, because an
// object that was never active never delivers OnDestroy.
class TweenLink : public Component {
public:
    ~TweenLink() override;
};

// Owns the tween slots of one engine. Lives on a hidden object that survives scene loads and goes with
// the engine; its hook advances the tweens every frame.
class TweenRunner : public Component {
public:
    static TweenRunner* Get(bool create);

    TweenCase Add(Kind kind, GameObject* owner, const void* target);
    // A handle resolves only if runner, index, live bit and generation agree. The pointer is good
    // for immediate use, not for keeping, since the slot may be reused.
    Slot* Resolve(const TweenCase& c) {
        if (c.runner_ != serial_ || c.slot_ >= slots_.size()) return nullptr;
        Slot& s = slots_[c.slot_];
        return IsLive(c.slot_) && s.generation == c.generation_ ? &s : nullptr;
    }
    void Kill(std::uint32_t index);
    void Complete(std::uint32_t index);
    void KillOwner(GameObject* owner);
    void KillTarget(const void* target);
    int activeCount() const { return active_; }
    std::uint32_t serial() const { return serial_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Advance();
    void Step(std::uint32_t index, float dt);
    void Apply(Slot& s, float progress);
    void CaptureStart(Slot& s);
    void Finish(std::uint32_t index);
    void Release(std::uint32_t index);
    void Sweep();
    void MarkLive(std::uint32_t index, bool live);
    // 64 slots share a word: index 70 is word 1 (70 >> 6), bit 6 (70 & 63).
    bool IsLive(std::uint32_t index) const {
        const size_t word = index >> 6;
        return word < live_.size() && (live_[word] >> (index & 63) & 1) != 0;
    }
    // Calls f with the index of every live slot below n, in order, as each is reached: a slot that
    // goes before it is reached is skipped.
    template <typename F>
    void ForLive(std::uint32_t n, F f);

    static TweenRunner* instance_;
    static std::uint32_t nextSerial_;
    std::uint32_t serial_ = 0;
    int hook_ = 0;
    int active_ = 0;
    int depth_ = 0;           // callbacks running: slots are freed only when none is
    std::deque<Slot> slots_;  // stable addresses: callbacks may add tweens while a slot runs
    std::vector<std::uint32_t> free_;
    // Slots released during a pass or callback wait here, so they are not reused and a function
    // object is not destroyed while it may be running.
    std::vector<std::uint32_t> pendingFree_;
    // A bit per slot, set while its tween runs, so the passes skip the spent ones without a look.
    std::vector<std::uint64_t> live_;
};

void TweenRunner::MarkLive(std::uint32_t index, bool live) {
    const size_t word = index >> 6;
    if (word >= live_.size()) live_.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    live_[word] = live ? live_[word] | bit : live_[word] & ~bit;
}

template <typename F>
void TweenRunner::ForLive(std::uint32_t n, F f) {
    // live_ is indexed afresh each time because f may add tweens and make the vector grow. Bit 63
    // ends its word separately below, since shifting a 64-bit value by 64 would be undefined.
    for (size_t word = 0; word * 64 < n && word < live_.size(); ++word) {
        std::uint64_t bits = live_[word];
        while (bits) {
            const auto b = static_cast<std::uint32_t>(std::countr_zero(bits));
            const auto index = static_cast<std::uint32_t>(word * 64 + b);
            if (index >= n) return;
            f(index);
            // The rest of the word as it is now: f may have ended or started tweens.
            bits = b == 63 ? 0 : live_[word] & (~std::uint64_t{0} << (b + 1));
        }
    }
}

TweenRunner* TweenRunner::instance_ = nullptr;
std::uint32_t TweenRunner::nextSerial_ = 1;

TweenLink::~TweenLink() {
    // Asks without creating: if no runner exists there is nothing to kill, and a destructor must
    // not start one.
    if (auto* r = TweenRunner::Get(false)) r->KillOwner(gameObject());
}

// Relies on AddComponent running Awake at once, since that is where instance_ is set.
TweenRunner* TweenRunner::Get(bool create) {
    if (instance_ || !create) return instance_;
    Engine* e = Engine::Current();
    // No new objects while an engine is being torn down (no active scene then).
    if (!e || !e->scenes.active()) return nullptr;
    auto* host = GameObject::Create("[Tweens]");
    host->DontDestroyOnLoad();
    host->AddComponent<TweenRunner>();
    return instance_;
}

void TweenRunner::Awake() {
    instance_ = this;
    // A fresh serial per runner makes handles from an earlier engine fail to resolve, even where
    // slot and generation happen to match.
    serial_ = nextSerial_++;
    free_.reserve(256);
    pendingFree_.reserve(64);
    hook_ = Engine::Get().AddAfterUpdateHook([this] { Advance(); });
}

void TweenRunner::OnDestroy() {
    if (auto* e = Engine::Current()) e->RemoveAfterUpdateHook(hook_);
    if (instance_ == this) instance_ = nullptr;
    // Old handles must not resolve against whatever comes next.
    serial_ = 0;
}

TweenCase TweenRunner::Add(Kind kind, GameObject* owner, const void* target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Growing a deque at its end leaves references to existing slots valid, which Apply and
        // Step need when a callback starts a tween.
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    std::uint32_t gen = s.generation;
    // Wipes everything the previous tween left, then puts the generation back so its old handles
    // stay dead.
    s = Slot{};
    s.generation = gen;
    MarkLive(index, true);
    s.kind = kind;
    s.owner = owner;
    s.target = target;
    Engine& e = Engine::Get();
    // -1 outside a frame lets the next pass advance the tween; a tween made inside a frame sits
    // that frame out.
    s.createdFrame = e.inFrame() ? e.time.frameCount : -1;
    ++active_;
    if (owner && !owner->GetComponent<TweenLink>()) owner->AddComponent<TweenLink>();
    return TweenCase(serial_, index, gen);
}

void TweenRunner::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    // A second release of the same slot must do nothing, or the slot would be listed as free twice
    // and given to two tweens.
    if (!IsLive(index)) return;
    MarkLive(index, false);
    // Invalidates every handle at once, even though the slot itself may be freed only later.
    ++s.generation;
    --active_;
    if (depth_ > 0) {
        pendingFree_.push_back(index);
    } else {
        s.curve = nullptr;
        s.onComplete = nullptr;
        s.onStep = nullptr;
        free_.push_back(index);
    }
}

void TweenRunner::Sweep() {
    if (depth_ > 0) return;
    for (auto index : pendingFree_) {
        Slot& s = slots_[index];
        s.curve = nullptr;
        s.onComplete = nullptr;
        s.onStep = nullptr;
        free_.push_back(index);
    }
    pendingFree_.clear();
}

void TweenRunner::Kill(std::uint32_t index) {
    Release(index);
    Sweep();
}

void TweenRunner::KillOwner(GameObject* owner) {
    ForLive(static_cast<std::uint32_t>(slots_.size()), [&](std::uint32_t i) {
        if (slots_[i].owner == owner) Release(i);
    });
    Sweep();
}

void TweenRunner::KillTarget(const void* target) {
    // Plain calls and float tweens have no target, so a null match would end all of them.
    if (!target) return;
    ForLive(static_cast<std::uint32_t>(slots_.size()), [&](std::uint32_t i) {
        if (slots_[i].target == target) Release(i);
    });
    Sweep();
}

// Runs when motion begins, after any delay, so the tween starts from where the target is then and
// not from where it was when the tween was made.
void TweenRunner::CaptureStart(Slot& s) {
    s.started = true;
    if (s.hasFrom) return;
    switch (s.kind) {
        case Kind::Position:
            s.from = FromVec3(static_cast<const Transform*>(s.target)->position());
            break;
        case Kind::LocalPosition:
            s.from = FromVec3(static_cast<const Transform*>(s.target)->localPosition());
            break;
        case Kind::Scale:
        case Kind::PushScale:
        case Kind::PingPongScale:
            s.from = FromVec3(static_cast<const Transform*>(s.target)->localScale());
            break;
        case Kind::RotationZ:
            s.from.x = static_cast<const Transform*>(s.target)->localEulerAngles().z;
            break;
        case Kind::AnchoredPosition: {
            Vec2 a = static_cast<RectTransform*>(const_cast<void*>(s.target))->anchoredPosition();
            s.from = {a.x, a.y, 0, 0};
            break;
        }
        case Kind::GroupAlpha:
            s.from.x = static_cast<const CanvasGroup*>(s.target)->alpha;
            break;
        case Kind::GraphicAlpha:
            s.from.x = static_cast<const Graphic*>(s.target)->color().a;
            break;
        case Kind::GraphicColor:
            s.from = FromColor(static_cast<const Graphic*>(s.target)->color());
            break;
        case Kind::SpriteColor:
            s.from = FromColor(static_cast<const SpriteRenderer*>(s.target)->color());
            break;
        case Kind::Fill:
            s.from.x = static_cast<const Image*>(s.target)->fillAmount();
            break;
        case Kind::Call:
        case Kind::FrameCall:
        case Kind::Float:
            break;
    }
}

void TweenRunner::Apply(Slot& s, float p) {
    // A custom curve replaces the ease. The push and ping-pong kinds call Evaluate directly and so
    // ignore it.
    auto eased = [&](Ease e, float t) { return s.curve ? s.curve(t) : easing::Evaluate(e, t); };
    void* target = const_cast<void*>(s.target);
    switch (s.kind) {
        case Kind::Call:
        case Kind::FrameCall:
            return;
        case Kind::Float: {
            float v = LerpEnd(s.from.x, s.to.x, eased(s.ease, p));
            if (s.onStep) {
                ++depth_;
                s.onStep(v);  // may kill this tween; the slot stays intact until the sweep
                --depth_;
            }
            return;
        }
        case Kind::Position:
            static_cast<Transform*>(target)->SetPosition(ToVec3(Mix(s.from, s.to, eased(s.ease, p))));
            return;
        case Kind::LocalPosition:
            static_cast<Transform*>(target)->SetLocalPosition(ToVec3(Mix(s.from, s.to, eased(s.ease, p))));
            return;
        case Kind::Scale:
            static_cast<Transform*>(target)->SetLocalScale(ToVec3(Mix(s.from, s.to, eased(s.ease, p))));
            return;
        case Kind::RotationZ: {
            auto* t = static_cast<Transform*>(target);
            // Reads the angles anew so that only z changes. The interpolation is plain, without a
            // shortest way round: 350 to 10 turns back through 340 degrees.
            Vec3 e = t->localEulerAngles();
            e.z = LerpEnd(s.from.x, s.to.x, eased(s.ease, p));
            t->SetLocalEulerAngles(e);
            return;
        }
        case Kind::AnchoredPosition: {
            Vec4 v = Mix(s.from, s.to, eased(s.ease, p));
            static_cast<RectTransform*>(target)->SetAnchoredPosition({v.x, v.y});
            return;
        }
        case Kind::GroupAlpha:
            static_cast<CanvasGroup*>(target)->alpha = LerpEnd(s.from.x, s.to.x, eased(s.ease, p));
            return;
        case Kind::GraphicAlpha: {
            auto* g = static_cast<Graphic*>(target);
            // Uses the present colour, so red, green and blue set by others during the fade are
            // kept.
            g->SetColor(g->color().WithAlpha(LerpEnd(s.from.x, s.to.x, eased(s.ease, p))));
            return;
        }
        case Kind::GraphicColor:
            static_cast<Graphic*>(target)->SetColor(ToColor(Mix(s.from, s.to, eased(s.ease, p))));
            return;
        case Kind::SpriteColor:
            static_cast<SpriteRenderer*>(target)->SetColor(ToColor(Mix(s.from, s.to, eased(s.ease, p))));
            return;
        case Kind::Fill:
            static_cast<Image*>(target)->SetFillAmount(LerpEnd(s.from.x, s.to.x, eased(s.ease, p)));
            return;
        case Kind::PushScale: {
            // p runs over grow + settle; split it at the grow share.
            float total = s.duration + s.duration2;
            // Growing 0.1 s and settling 0.3 s gives split 0.25: p = 0.125 is halfway through the
            // growth, p = 0.625 halfway through the settling. At p = 1 every mix of durations,
            // zeros included, ends on to2.
            float split = total > 0 ? s.duration / total : 1.0f;
            Vec4 v;
            if (p < split && split > 0) {
                v = Mix(s.from, s.to, easing::Evaluate(s.ease, p / split));
            } else {
                float q = split < 1 ? (p - split) / (1 - split) : 1.0f;
                v = Mix(s.to, s.to2, easing::Evaluate(s.ease2, q));
            }
            static_cast<Transform*>(target)->SetLocalScale(ToVec3(v));
            return;
        }
        case Kind::PingPongScale: {
            // p is the phase within one cycle: first half grows, second half shrinks.
            Vec4 lo{s.from.x * s.to.x, s.from.y * s.to.x, s.from.z * s.to.x, 0};
            // Factors multiply the scale the target had at the start: 0.9 and 1.1 on a scale of 2
            // swing between 1.8 and 2.2. At p = 0.25 the grow ease is read at 0.5.
            Vec4 hi{s.from.x * s.to.y, s.from.y * s.to.y, s.from.z * s.to.y, 0};
            Vec4 v = p < 0.5f ? Mix(lo, hi, easing::Evaluate(s.ease, p * 2))
                              : Mix(hi, lo, easing::Evaluate(s.ease2, p * 2 - 1));
            static_cast<Transform*>(target)->SetLocalScale(ToVec3(v));
            return;
        }
    }
}

void TweenRunner::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    // Taken out before Release, which may clear the slot's functions. The callback may even start
    // a tween that reuses this very slot.
    std::function<void()> done = std::move(s.onComplete);
    Release(index);
    if (done) {
        ++depth_;
        done();
        --depth_;
    }
}

// Jumps to the end state and calls onComplete, even if the tween is still waiting for its delay. A
// ping-pong is released where it stands, without the callback.
void TweenRunner::Complete(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.kind == Kind::PingPongScale) {
        Release(index);  // an endless pulse has no end to jump to
        Sweep();
        return;
    }
    std::uint32_t gen = s.generation;
    if (!s.started) CaptureStart(s);
    Apply(s, 1.0f);
    // onStep may have killed the tween during Apply; it must then not complete as well.
    if (IsLive(index) && s.generation == gen) Finish(index);
    Sweep();
}

void TweenRunner::Step(std::uint32_t index, float dt) {
    Slot* s = &slots_[index];
    // Counts frames only; delay, duration and time scale play no part.
    if (s->kind == Kind::FrameCall) {
        if (Engine::Get().time.frameCount >= s->dueFrame) Finish(index);
        return;
    }
    if (s->delay > 0) {
        // With 0.01 s left and a 0.03 s frame, delay becomes -0.02 and 0.02 s goes into the
        // motion, so waiting does not push the end back by part of a frame.
        s->delay -= dt;
        if (s->delay > 0) return;
        dt = -s->delay;  // the part of the frame left after the delay
        s->delay = 0;
    }
    if (!s->started) CaptureStart(*s);
    s->elapsed += dt;
    float total = s->kind == Kind::PushScale ? s->duration + s->duration2 : s->duration;
    std::uint32_t gen = s->generation;
    if (s->kind == Kind::PingPongScale) {
        double cycle = total > 0 ? total : 1.0;
        // Wraps the time into 0 to 1: 2.5 s into a 2 s cycle is phase 0.25. A cycle of zero counts
        // as one second.
        double phase = std::fmod(s->elapsed, cycle) / cycle;
        Apply(*s, static_cast<float>(phase));
        return;
    }
    // Frame times summed in floats fall a hair short of round durations; within kEndSlack counts as done.
    float p = total > 0 && s->elapsed < total - kEndSlack ? static_cast<float>(s->elapsed / total) : 1.0f;
    // A zero duration gives p = 1 at once, so such a tween lands and finishes in its first step.
    Apply(*s, p);
    if (!IsLive(index) || s->generation != gen) return;
    if (p >= 1.0f) Finish(index);
}

void TweenRunner::Advance() {
    Engine& e = Engine::Get();
    long long frame = e.time.frameCount;
    float scaled = e.time.deltaTime, unscaled = e.time.unscaledDeltaTime;
    // Tweens added during this pass start next frame; the bound keeps the loop off them.
    std::uint32_t n = static_cast<std::uint32_t>(slots_.size());
    ++depth_;
    ForLive(n, [&](std::uint32_t i) {
        const Slot& s = slots_[i];
        // The bound does not cover a free slot below n that a callback fills during the pass; the
        // frame stamp set in Add holds that one back.
        if (s.createdFrame != frame) Step(i, s.unscaled ? unscaled : scaled);
    });
    --depth_;
    Sweep();
}

// ---------------------------------------------------------------- handles

namespace {
TweenRunner* RunnerFor(std::uint32_t serial) {
    TweenRunner* r = TweenRunner::Get(false);
    return r && r->serial() == serial ? r : nullptr;
}
}  // namespace

bool TweenCase::IsActive() const {
    auto* r = RunnerFor(runner_);
    return r && r->Resolve(*this);
}

void TweenCase::Kill() {
    if (auto* r = RunnerFor(runner_))
        if (r->Resolve(*this)) r->Kill(slot_);
}

void TweenCase::Complete() {
    if (auto* r = RunnerFor(runner_))
        if (r->Resolve(*this)) r->Complete(slot_);
}

// Runs the statement on the live slot and returns the handle either way, so a chain of setters on
// an ended tween has no effect and does not fail.
#define PINFALL_TWEEN_SLOT(...)            \
    if (auto* r = RunnerFor(runner_))      \
        if (Slot* s = r->Resolve(*this)) { \
            __VA_ARGS__;                   \
        }                                  \
    return *this

TweenCase& TweenCase::SetEasing(Ease ease) {
    // For a push or ping-pong this is the growing part only; the other part keeps ease2.
    PINFALL_TWEEN_SLOT(s->ease = ease);
}
TweenCase& TweenCase::SetCurve(std::function<float(float)> curve) {
    PINFALL_TWEEN_SLOT(s->curve = std::move(curve));
}
TweenCase& TweenCase::SetDelay(float seconds) {
    // Ignored once the motion has started. On a DelayedCall the delay comes on top of its own
    // waiting time.
    PINFALL_TWEEN_SLOT(if (!s->started) s->delay = seconds > 0 ? seconds : 0);
}
TweenCase& TweenCase::SetUnscaledTime(bool unscaled) {
    PINFALL_TWEEN_SLOT(s->unscaled = unscaled);
}
TweenCase& TweenCase::OnComplete(std::function<void()> callback) {
    // There is one callback per tween: on a DelayedCall or NextFrame this replaces the function
    // that was to be called.
    PINFALL_TWEEN_SLOT(s->onComplete = std::move(callback));
}
TweenCase& TweenCase::From(Vec3 v) {
    PINFALL_TWEEN_SLOT(s->from = FromVec3(v); s->hasFrom = true);
}
TweenCase& TweenCase::From(Color c) {
    PINFALL_TWEEN_SLOT(s->from = FromColor(c); s->hasFrom = true);
}
TweenCase& TweenCase::From(float v) {
    // Fills all four parts, so From(0) on a scale means (0, 0, 0), and on a colour it sets alpha
    // too.
    PINFALL_TWEEN_SLOT(s->from = Vec4{v, v, v, v}; s->hasFrom = true);
}
#undef PINFALL_TWEEN_SLOT

// ---------------------------------------------------------------- starting tweens

namespace {

struct Started {
    TweenCase handle;
    Slot* slot = nullptr;
};

// The slot pointer is for filling in the rest straight away. It is null when there is no runner,
// so callers check it first. A negative duration becomes 0.
Started Start(Kind kind, GameObject* owner, const void* target, float duration) {
    TweenRunner* r = TweenRunner::Get(true);
    if (!r) return {};
    TweenCase c = r->Add(kind, owner, target);
    Slot* s = r->Resolve(c);
    s->duration = duration > 0 ? duration : 0;
    return {c, s};
}

GameObject* OwnerOf(const Component* c) {
    return c ? c->gameObject() : nullptr;
}

}  // namespace

TweenCase Tween::DoFloat(float from, float to, float duration, std::function<void(float)> onStep,
                         GameObject* owner) {
    auto st = Start(Kind::Float, owner, nullptr, duration);
    if (!st.slot) return {};
    st.slot->from.x = from;
    st.slot->to.x = to;
    st.slot->hasFrom = true;
    st.slot->onStep = std::move(onStep);
    return st.handle;
}

TweenCase Tween::DelayedCall(float delay, std::function<void()> callback, GameObject* owner,
                             bool unscaledTime) {
    auto st = Start(Kind::Call, owner, nullptr, delay);
    if (!st.slot) return {};
    st.slot->onComplete = std::move(callback);
    st.slot->unscaled = unscaledTime;
    return st.handle;
}

TweenCase Tween::NextFrame(std::function<void()> callback, int frames, GameObject* owner) {
    auto st = Start(Kind::FrameCall, owner, nullptr, 0);
    if (!st.slot) return {};
    st.slot->onComplete = std::move(callback);
    // Asked for in frame 10 with frames 2, it runs in the pass of frame 12; values below 1 count
    // as 1.
    st.slot->dueFrame = Engine::Get().time.frameCount + (frames < 1 ? 1 : frames);
    return st.handle;
}

TweenCase Tween::DoPosition(Transform* t, Vec3 to, float duration) {
    if (!t) return {};
    auto st = Start(Kind::Position, t->gameObject(), t, duration);
    if (st.slot) st.slot->to = FromVec3(to);
    return st.handle;
}

TweenCase Tween::DoLocalPosition(Transform* t, Vec3 to, float duration) {
    if (!t) return {};
    auto st = Start(Kind::LocalPosition, t->gameObject(), t, duration);
    if (st.slot) st.slot->to = FromVec3(to);
    return st.handle;
}

TweenCase Tween::DoScale(Transform* t, Vec3 to, float duration) {
    if (!t) return {};
    auto st = Start(Kind::Scale, t->gameObject(), t, duration);
    if (st.slot) st.slot->to = FromVec3(to);
    return st.handle;
}

TweenCase Tween::DoLocalRotationZ(Transform* t, float degrees, float duration) {
    if (!t) return {};
    auto st = Start(Kind::RotationZ, t->gameObject(), t, duration);
    if (st.slot) st.slot->to.x = degrees;
    return st.handle;
}

TweenCase Tween::DoAnchoredPosition(RectTransform* rt, Vec2 to, float duration) {
    if (!rt) return {};
    auto st = Start(Kind::AnchoredPosition, OwnerOf(rt), rt, duration);
    if (st.slot) st.slot->to = {to.x, to.y, 0, 0};
    return st.handle;
}

TweenCase Tween::DoAlpha(CanvasGroup* group, float to, float duration) {
    if (!group) return {};
    auto st = Start(Kind::GroupAlpha, OwnerOf(group), group, duration);
    if (st.slot) st.slot->to.x = to;
    return st.handle;
}

TweenCase Tween::DoAlpha(Graphic* graphic, float to, float duration) {
    if (!graphic) return {};
    auto st = Start(Kind::GraphicAlpha, OwnerOf(graphic), graphic, duration);
    if (st.slot) st.slot->to.x = to;
    return st.handle;
}

TweenCase Tween::DoColor(Graphic* graphic, Color to, float duration) {
    if (!graphic) return {};
    auto st = Start(Kind::GraphicColor, OwnerOf(graphic), graphic, duration);
    if (st.slot) st.slot->to = FromColor(to);
    return st.handle;
}

TweenCase Tween::DoColor(SpriteRenderer* sprite, Color to, float duration) {
    if (!sprite) return {};
    auto st = Start(Kind::SpriteColor, OwnerOf(sprite), sprite, duration);
    if (st.slot) st.slot->to = FromColor(to);
    return st.handle;
}

TweenCase Tween::DoFillAmount(Image* image, float to, float duration) {
    if (!image) return {};
    auto st = Start(Kind::Fill, OwnerOf(image), image, duration);
    if (st.slot) st.slot->to.x = to;
    return st.handle;
}

TweenCase Tween::PushScale(Transform* t, Vec3 peak, Vec3 end, float growDuration, float settleDuration,
                           Ease growEase, Ease settleEase) {
    if (!t) return {};
    auto st = Start(Kind::PushScale, t->gameObject(), t, growDuration);
    if (!st.slot) return {};
    st.slot->duration2 = settleDuration > 0 ? settleDuration : 0;
    st.slot->to = FromVec3(peak);
    st.slot->to2 = FromVec3(end);
    st.slot->ease = growEase;
    st.slot->ease2 = settleEase;
    return st.handle;
}

TweenCase Tween::PingPongScale(Transform* t, float fromFactor, float toFactor, float cycleDuration,
                               Ease growEase, Ease shrinkEase) {
    if (!t) return {};
    auto st = Start(Kind::PingPongScale, t->gameObject(), t, cycleDuration);
    if (!st.slot) return {};
    // These are factors, not scales: the base is read from the target in CaptureStart or set with
    // From.
    st.slot->to = {fromFactor, toFactor, 0, 0};
    st.slot->ease = growEase;
    st.slot->ease2 = shrinkEase;
    return st.handle;
}

void Tween::KillTweensOf(GameObject* owner) {
    if (auto* r = TweenRunner::Get(false)) r->KillOwner(owner);
}

// Matches the pointer a tween was started on, such as a Transform or Graphic. A GameObject pointer
// picks the overload above and ends the tweens it owns.
void Tween::KillTweensOf(const void* target) {
    if (auto* r = TweenRunner::Get(false)) r->KillTarget(target);
}

// Waiting tweens count too, since a slot is live from Add to Release.
int Tween::ActiveCount() {
    auto* r = TweenRunner::Get(false);
    return r ? r->activeCount() : 0;
}

}  // namespace pinfall
