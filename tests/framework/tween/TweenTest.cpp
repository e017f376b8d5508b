#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/tween/Tween.h"
#include "framework/ui/CanvasGroup.h"
#include "framework/ui/Image.h"
#include "framework/ui/RectTransform.h"

using namespace pinfall;

namespace {

// Runs frames of dt until pred holds (at most maxFrames); returns the frames run.
template <typename Pred>
int FramesUntil(Engine& e, float dt, Pred pred, int maxFrames = 1000) {
    int n = 0;
    while (!pred() && n < maxFrames) {
        e.Frame(dt);
        ++n;
    }
    return n;
}

// Starts things from inside Update, as game code does.
struct OnFirstUpdate : Component {
    std::function<void()> fn;
    void Update() override {
        if (fn) std::exchange(fn, nullptr)();
    }
};

}  // namespace

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasItsShape) {
    // Reference values at t = 0.25 from the textbook formulas; a curve wired to the wrong name or a
    // curve that misses its ends fails here.
    struct Case {
        Ease ease;
        float quarter;
    } cases[] = {
        {Ease::Linear, 0.25f},
        {Ease::QuadIn, 0.0625f},
        {Ease::QuadOut, 0.4375f},
        {Ease::QuadInOut, 0.125f},
        {Ease::CubicIn, 0.015625f},
        {Ease::CubicOut, 0.578125f},
        {Ease::CubicInOut, 0.0625f},
        {Ease::QuartIn, 0.00390625f},
        {Ease::QuartOut, 0.68359375f},
        {Ease::QuartInOut, 0.03125f},
        {Ease::QuintIn, 0.0009765625f},
        {Ease::QuintOut, 0.7626953f},
        {Ease::QuintInOut, 0.015625f},
        {Ease::SineIn, 1 - std::cos(0.25f * kPi / 2)},
        {Ease::SineOut, std::sin(0.25f * kPi / 2)},
        {Ease::SineInOut, (1 - std::cos(0.25f * kPi)) / 2},
        {Ease::ExpoIn, std::pow(2.0f, -7.5f)},
        {Ease::ExpoOut, 1 - std::pow(2.0f, -2.5f)},
        {Ease::ExpoInOut, std::pow(2.0f, -5.0f) / 2},
        {Ease::CircIn, 1 - std::sqrt(1 - 0.0625f)},
        {Ease::CircOut, std::sqrt(1 - 0.5625f)},
        {Ease::CircInOut, (1 - std::sqrt(1 - 0.25f)) / 2},
        {Ease::BackIn, 0.0625f * (2.70158f * 0.25f - 1.70158f)},
        {Ease::BackOut, 1 + 2.70158f * -0.421875f + 1.70158f * 0.5625f},
        {Ease::BackInOut, 0.5f * 0.25f * (3.5949095f * 0.5f - 2.5949095f)},
        {Ease::ElasticIn, -std::pow(2.0f, -7.5f) * std::sin((-0.75f - 0.075f) * 2 * kPi / 0.3f)},
        {Ease::ElasticOut, std::pow(2.0f, -2.5f) * std::sin((0.25f - 0.075f) * 2 * kPi / 0.3f) + 1},
        {Ease::ElasticInOut, -0.5f * std::pow(2.0f, -5.0f) * std::sin((-0.5f - 0.1125f) * 2 * kPi / 0.45f)},
        {Ease::BounceIn, 1 - (7.5625f * (0.75f - 2.25f / 2.75f) * (0.75f - 2.25f / 2.75f) + 0.9375f)},
        {Ease::BounceOut, 7.5625f * 0.0625f},
        {Ease::BounceInOut,
         0.5f * (1 - 7.5625f * 0.0f - 0.75f - 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f))},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kEaseCount)) << "every easing has a row";
    for (auto& c : cases) {
        std::string name(easing::Name(c.ease));
        EXPECT_EQ(easing::Evaluate(c.ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(easing::Evaluate(c.ease, 1.0f), 1.0f) << name;
        EXPECT_NEAR(easing::Evaluate(c.ease, 0.25f), c.quarter, 2e-4f) << name;
        Ease parsed;
        ASSERT_TRUE(easing::Parse(name, parsed)) << name;
        EXPECT_EQ(parsed, c.ease);
    }
}

TEST(EaseTest, TweenLandsExactlyOnItsTargetForEveryCurve) {
    // A tween from 2 to 5: the end value must be 5 exactly, whatever the curve does near its ends.
    Engine engine;
    for (int i = 0; i < kEaseCount; ++i) {
        float last = -1, first = -1;
        Tween::DoFloat(2, 5, 0.3f, [&](float v) {
            if (first < 0) first = v;
            last = v;
        }).SetEasing(static_cast<Ease>(i));
        for (int f = 0; f < 4; ++f) engine.Frame(0.1f);
        EXPECT_EQ(last, 5.0f) << easing::Name(static_cast<Ease>(i));
    }
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTest, DelayDurationAndCompletionTiming) {
    Engine engine;
    std::vector<float> values;
    int completions = 0;
    TweenCase c =
        Tween::DoFloat(0, 10, 0.4f, [&](float v) { values.push_back(v); }).SetDelay(0.2f).OnComplete([&] {
            ++completions;
        });
    EXPECT_TRUE(c.IsActive());
    engine.Frame(0.1f);
    EXPECT_TRUE(values.empty()) << "still in its delay";
    for (int i = 0; i < 4; ++i) engine.Frame(0.1f);
    EXPECT_EQ(completions, 0);
    engine.Frame(0.1f);
    // The delay ends with frame 2 (start value), then 0.1 s steps of a linear 0.4 s run.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_NEAR(values[1], 2.5f, 1e-4f);
    EXPECT_NEAR(values[2], 5.0f, 1e-4f);
    EXPECT_NEAR(values[3], 7.5f, 1e-4f);
    EXPECT_EQ(values[4], 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(c.IsActive());

    // A handle of a finished tween is inert: kill it twice, configure it, complete it.
    c.Kill();
    c.Kill();
    c.OnComplete([&] { ++completions; }).SetDelay(1).Complete();
    for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(values.size(), 5u);
}

TEST(TweenTest, ATweenStartedDuringAFrameCountsFromThatFrame) {
    // Started in Update of frame 1, a 0.3 s delayed call fires three frames later, like a routine's wait.
    Engine engine;
    long long firedAt = -1;
    auto* host = GameObject::Create("host")->AddComponent<OnFirstUpdate>();
    host->fn = [&] { Tween::DelayedCall(0.3f, [&] { firedAt = Time::frameCount(); }); };
    for (int i = 0; i < 6; ++i) engine.Frame(0.1f);
    EXPECT_EQ(firedAt, 4);
}

TEST(TweenTest, ScaledAndUnscaledTime) {
    struct Case {
        float timeScale;
        bool unscaled;
        int expectedFrames;  // frames of 0.1 s until a 1 s tween completes (1000: never)
    } cases[] = {
        {1.0f, false, 10}, {0.5f, false, 20}, {0.5f, true, 10}, {0.0f, false, 1000}, {0.0f, true, 10},
    };
    for (auto& c : cases) {
        Engine engine;
        engine.time.timeScale = c.timeScale;
        bool done = false;
        Tween::DelayedCall(
            1.0f, [&] { done = true; }, nullptr, c.unscaled);
        int frames = FramesUntil(engine, 0.1f, [&] { return done; });
        EXPECT_EQ(frames, c.expectedFrames) << "scale " << c.timeScale << " unscaled " << c.unscaled;
    }
}

TEST(TweenTest, NextFrameCallsCountFramesEvenWhenTimeStands) {
    Engine engine;
    engine.time.timeScale = 0;
    std::vector<long long> fired;
    auto* host = GameObject::Create("host")->AddComponent<OnFirstUpdate>();
    host->fn = [&] {
        Tween::NextFrame([&] { fired.push_back(Time::frameCount()); });
        Tween::NextFrame([&] { fired.push_back(Time::frameCount()); }, 3);
    };
    for (int i = 0; i < 6; ++i) engine.Frame(0.0f);
    // Made in frame 1: the next frame is 2, three frames on is 4; each fires once.
    EXPECT_EQ(fired, (std::vector<long long>{2, 4}));
}

TEST(TweenTest, KillFromInsideCallbacks) {
    Engine engine;
    // A completion that kills another tween due in the same frame: the other one neither finishes
    // nor writes its value.
    float bValue = 0;
    bool bDone = false;
    TweenCase b;
    Tween::DelayedCall(0.2f, [&] { b.Kill(); });
    b = Tween::DoFloat(0, 1, 0.2f, [&](float v) { bValue = v; }).OnComplete([&] { bDone = true; });
    engine.Frame(0.1f);
    float before = bValue;
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(bValue, before);

    // A step callback that kills its own tween: no more steps, no completion.
    int steps = 0;
    bool selfDone = false;
    TweenCase self;
    self = Tween::DoFloat(0, 1, 1.0f, [&](float) {
               ++steps;
               self.Kill();
           }).OnComplete([&] { selfDone = true; });
    for (int i = 0; i < 12; ++i) engine.Frame(0.1f);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(selfDone);

    // A completion that kills its own (finished) handle and starts a new tween, which runs normally.
    TweenCase first, second;
    bool secondDone = false;
    first = Tween::DelayedCall(0.1f, [&] {
        first.Kill();
        second = Tween::DelayedCall(0.2f, [&] { secondDone = true; });
        first.Kill();
    });
    engine.Frame(0.1f);
    EXPECT_TRUE(second.IsActive());
    // The slot of `first` is free now and the next tween takes it; the stale handle must not reach it.
    bool thirdDone = false;
    TweenCase third = Tween::DelayedCall(0.2f, [&] { thirdDone = true; });
    first.Kill();
    EXPECT_TRUE(third.IsActive());
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTest, ManyTweensRunInOrderAndKillsAheadHoldAcrossThePass) {
    Engine engine;
    // More tweens than one word of the runner's live bits holds: they finish in the order they
    // were made, and a completion that kills tweens further on (in this word and the next) stops
    // them before they are reached.
    constexpr int kTweens = 150;
    std::vector<int> order;
    std::vector<TweenCase> cases(kTweens);
    for (int i = 0; i < kTweens; ++i)
        cases[i] = Tween::DelayedCall(0.1f, [&, i] {
            order.push_back(i);
            if (i == 60) {
                cases[62].Kill();
                cases[130].Kill();
            }
        });
    engine.Frame(0.05f);
    engine.Frame(0.1f);
    std::vector<int> expected;
    for (int i = 0; i < kTweens; ++i)
        if (i != 62 && i != 130) expected.push_back(i);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTest, TweensOfADestroyedObjectStop) {
    Engine engine;
    // Active object destroyed mid-tween, and an object that never became active (it gets no
    // OnDestroy) destroyed with a tween pending.
    auto* obj = GameObject::Create("obj");
    auto* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    auto* child = GameObject::Create("child", sleeping);
    bool called = false;
    TweenCase move = Tween::DoLocalPosition(obj->transform(), {10, 0, 0}, 1.0f);
    TweenCase scale = Tween::DoScale(child->transform(), 2.0f, 1.0f);
    TweenCase call = Tween::DelayedCall(
        0.3f, [&] { called = true; }, obj);
    engine.Frame(0.1f);
    GameObject::Destroy(obj);
    GameObject::DestroyImmediate(sleeping);
    EXPECT_FALSE(scale.IsActive());
    engine.Frame(0.1f);  // the deferred destroy happens at the end of this frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(call.IsActive());
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTest, ValueTweensReachTheirTargets) {
    Engine engine;
    auto* obj = GameObject::Create("ui");
    auto* rt = obj->AddComponent<RectTransform>();
    auto* img = obj->AddComponent<Image>();
    auto* group = obj->AddComponent<CanvasGroup>();
    img->fillMethod = FillMethod::Radial;
    img->SetColor(Color{1, 0, 0, 1});
    auto* other = GameObject::Create("world");
    other->transform()->SetLocalPosition({1, 1, 0});
    Tween::DoAnchoredPosition(rt, {0, -2000}, 0.3f).SetEasing(Ease::SineIn);
    Tween::DoAlpha(group, 0.3f, 0.3f);
    Tween::DoColor(img, Color{0, 0, 1, 0.5f}, 0.3f);
    Tween::DoFillAmount(img, 0.25f, 0.3f);
    Tween::DoPosition(other->transform(), {4, 5, 0}, 0.3f).From(Vec3{0, 0, 0});
    engine.Frame(0.1f);
    // From() sets the start: a third of the way from (0, 0) after 0.1 s.
    EXPECT_NEAR(other->transform()->position().x, 4.0f / 3, 1e-4f);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, -2000}));
    EXPECT_EQ(group->alpha, 0.3f);
    EXPECT_EQ(img->color(), (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(img->fillAmount(), 0.25f);
    EXPECT_EQ(other->transform()->position(), (Vec3{4, 5, 0}));
}

TEST(TweenTest, PushScaleAndEndlessPingPong) {
    Engine engine;
    auto* obj = GameObject::Create("label");
    bool pushed = false;
    Tween::PushScale(obj->transform(), {1.2f, 1.2f, 1}, {1, 1, 1}, 0.2f, 0.2f).OnComplete([&] {
        pushed = true;
    });
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_NEAR(obj->transform()->localScale().x, 1.2f, 1e-5f);
    EXPECT_FALSE(pushed);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_TRUE(pushed);
    EXPECT_EQ(obj->transform()->localScale(), (Vec3{1, 1, 1}));

    // The pulse of the revive button: 1.0 → 1.05 → 1.0 every 0.9 s on unscaled time, even with the
    // game stopped.
    engine.time.timeScale = 0;
    auto* button = GameObject::Create("button");
    button->transform()->SetLocalScale({2, 2, 1});
    TweenCase pulse = Tween::PingPongScale(button->transform(), 1.0f, 1.05f, 0.9f).SetUnscaledTime(true);
    float maxX = 0, minX = 10;
    for (int i = 0; i < 900; ++i) {  // ten cycles of 0.01 s frames
        engine.Frame(0.01f);
        maxX = std::max(maxX, button->transform()->localScale().x);
        minX = std::min(minX, button->transform()->localScale().x);
    }
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_NEAR(maxX, 2.1f, 2e-3f);
    EXPECT_NEAR(minX, 2.0f, 2e-3f);
    pulse.Kill();
    Vec3 stopped = button->transform()->localScale();
    engine.Frame(0.2f);
    EXPECT_EQ(button->transform()->localScale(), stopped);
}
