/*
 * Covers two small building blocks: a holder that applies the rewards on its object together, and
 * a callback list that may be changed while it is being raised. Both are checked by having the
 * callbacks write into a shared log and comparing its order. The list tests concentrate on removal
 * during a raise, where both the iteration and the running callback's captured data are at stake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/services/CallbackList.h"
#include "framework/services/Reward.h"

using namespace pinfall;

namespace {

struct LivesLike : Reward {
    explicit LivesLike(std::vector<std::string>* log, bool disableAfterApply = false)
        : log_(log), disableAfterApply_(disableAfterApply) {}
    void Init() override { log_->push_back("init"); }
    void ApplyReward() override {
        log_->push_back("apply");
        applied_ = true;
    }
    // Turns true only once the reward has been applied, so the holder has to ask after applying.
    bool CheckDisableState() const override { return disableAfterApply_ && applied_; }
    std::vector<std::string>* log_;
    bool disableAfterApply_;
    bool applied_ = false;
};

TEST(RewardsHolderTest, ItemsAreInitialisedOnStartAppliedTogetherAndMayDisableTheHolder) {
    Engine engine;
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("Reward");
    auto* holder = o->AddComponent<RewardsHolder>();
    o->AddComponent<LivesLike>(&log);
    // The log stays empty until the first frame and then shows two inits, so items added after the
    // holder are found as well.
    o->AddComponent<LivesLike>(&log, /*disableAfterApply=*/true);  // added after the holder
    EXPECT_TRUE(log.empty());
    engine.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"init", "init"}));
    EXPECT_TRUE(o->activeSelf());

    int callbacks = 0;
    holder->onRewardApplied = [&] { ++callbacks; };
    holder->ApplyRewards();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "init", "apply", "apply"}));
    EXPECT_EQ(callbacks, 1);
    // One of the two items asks for this, which is enough to turn the object off; the other has
    // still been applied.
    EXPECT_FALSE(o->activeSelf()) << "a one-time reward turned its holder off";
}

TEST(CallbackListTest, CallbacksMayAddAndRemoveCallbacksWhileItIsRaised) {
    CallbackList<int> event;
    std::vector<std::string> calls;
    int second = 0;
    // In the first raise this callback removes the second before its turn and adds one that has to
    // wait; the third then removes this one. The second raise therefore runs the third and the
    // added one, which are the two left in the list.
    int first = event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);                                                      // a later one
        event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });  // from the next raise
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Add([&](int v) {
        calls.push_back("third " + std::to_string(v));
        event.Remove(first);  // itself or others: the raise goes on safely
    });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2", "added 2"}));
    EXPECT_EQ(event.size(), 2u);
    // Ids that belong to no callback here are accepted without an error.
    event.Remove(0);
    event.Remove(12345);
    event.Clear();
    event.Invoke(3);
    EXPECT_EQ(calls.size(), 4u);
}

TEST(CallbackListTest, ACallbackThatRemovesItselfRunsToItsEnd) {
    CallbackList<> event;
    std::vector<std::string> calls;
    // Captured by reference, because the id is known only after Add has returned.
    int self = 0;
    // With 64 characters the text is too long for the usual in-place storage of std::string, so it
    // lives on the heap and is freed with the callback.
    std::string tag(64, 'x');  // captured by value: it must outlive the removal
    self = event.Add([&calls, &event, &self, tag] {
        // The callback still reads tag after this, so the list must keep it alive until it
        // returns.
        event.Remove(self);
        calls.push_back(tag);
    });
    event.Invoke();
    event.Invoke();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::string(64, 'x'));
    EXPECT_TRUE(event.empty());
}

}  // namespace
