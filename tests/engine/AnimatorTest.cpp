/*
 * Steps an Animator through a small four-state controller and checks its current state, the clip
 * events it fires and when it rests. Each test constructs its Engine before creating objects and
 * attaches a fresh controller, so edits to the states stay within that test. Time moves through
 * Advance for exact steps on one animator, or through Engine::Frame where object activity matters
 * too.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"

using namespace pinfall;

namespace {

std::shared_ptr<AnimatorController> ScrewLikeController() {
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Idle";
    c->states.push_back({"Idle", 1.0f, true, "", "", {}, nullptr});
    // Reaching normalized time 1 fires the event and hands over to Lifted; the UnscrewSpeed
    // parameter scales the clip's rate.
    c->states.push_back({"Unscrew", 0.5f, false, "Lifted", "UnscrewSpeed", {{1.0f, "OnUnscrewed"}}, nullptr});
    c->states.push_back({"Lifted", 1.0f, true, "", "", {}, nullptr});
    c->states.push_back({"Unscrew PU", 0.4f, false, "", "", {{1.0f, "OnUnscrewPUAnimEnded"}}, nullptr});
    // The empty source name lets the trigger leave Idle without naming it.
    c->transitions.push_back({"", "Unscrew", "Unscrew"});
    c->transitions.push_back({"", "Unscrew PU", "Unscrew PU"});
    return c;
}

}  // namespace

TEST(AnimatorTest, TriggerPlaysStateAtParameterSpeedAndFiresEndEventOnce) {
    Engine engine;
    auto* anim = GameObject::Create("screw")->AddComponent<Animator>(ScrewLikeController());
    std::vector<std::string> events;
    anim->AddEventListener([&](const std::string& e) { events.push_back(e); });
    anim->SetFloat("UnscrewSpeed", 2.0f);  // 0.5 s clip at double speed: 0.25 s
    anim->SetTrigger("Unscrew");

    // A zero step takes the transition without using clip time, so the next 0.2 s counts in full:
    // 0.2 * 2 / 0.5 = 0.8.
    anim->Advance(0.0f);
    EXPECT_EQ(anim->currentState(), "Unscrew");
    anim->Advance(0.2f);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(anim->normalizedTime(), 0.8f, 1e-4f);
    anim->Advance(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"OnUnscrewed"});
    EXPECT_EQ(anim->currentState(), "Lifted");
    anim->Advance(1.0f);
    EXPECT_EQ(events.size(), 1u);
}

TEST(AnimatorTest, ClipWithoutNextStaysAtItsEndAndTriggersWaitForATransition) {
    Engine engine;
    auto* anim = GameObject::Create("screw")->AddComponent<Animator>(ScrewLikeController());
    int ended = 0;
    anim->AddEventListener([&](const std::string& e) { ended += e == "OnUnscrewPUAnimEnded"; });
    anim->SetTrigger("Unscrew PU");
    // One second is more than twice the 0.4 s clip, so a clip that restarted would raise the count
    // above 1.
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(anim->currentState(), "Unscrew PU");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);

    anim->SetTrigger("NoSuchTrigger");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentState(), "Unscrew PU");
}

TEST(AnimatorTest, AHeldPoseIsSampledOnceAndTheAnimatorRestsUntilATriggerWakesIt) {
    Engine engine;
    auto c = ScrewLikeController();
    int idlePoses = 0, unscrewPoses = 0;
    // Indices follow the push order in ScrewLikeController: 0 is Idle, 1 Unscrew, 2 Lifted.
    c->states[0].sample = [&](GameObject&, float) { ++idlePoses; };
    c->states[0].holdsPose = true;
    c->states[1].sample = [&](GameObject&, float) { ++unscrewPoses; };
    c->states[2].holdsPose = true;
    GameObject* screw = GameObject::Create("screw");
    auto* anim = screw->AddComponent<Animator>(c);
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_EQ(idlePoses, 1);
    EXPECT_TRUE(anim->resting());

    anim->SetFloat("UnscrewSpeed", 1.0f);
    anim->SetTrigger("Unscrew");
    EXPECT_FALSE(anim->resting());
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);  // 0.5 s clip, then Lifted
    EXPECT_EQ(anim->currentState(), "Lifted");
    EXPECT_GE(unscrewPoses, 5);
    EXPECT_TRUE(anim->resting());

    // Played while its object is inactive: it starts again when the object comes back.
    screw->SetActive(false);
    anim->Play("Unscrew");
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    EXPECT_EQ(anim->currentState(), "Unscrew");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
    screw->SetActive(true);
    // UnscrewSpeed is still 1, so this second outlasts the 0.5 s clip.
    for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
    EXPECT_EQ(anim->currentState(), "Lifted");
}
