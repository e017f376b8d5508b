#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "framework/pool/Pool.h"

using namespace pinfall;

namespace {

// Counts how many objects of the template exist.
struct Alive : Component {
    explicit Alive(int* count) : count_(count) { ++*count_; }
    ~Alive() override { --*count_; }
    int* count_;
};

struct PoolFixture : ::testing::Test {
    Engine engine;
    int built = 0;
    int alive = 0;
    ObjectTemplate tmpl = [this](GameObject* parent) {
        ++built;
        GameObject* o = GameObject::Create("Screw", parent);
        o->SetActive(false);
        o->AddComponent<Alive>(&alive);
        return o;
    };
};

TEST_F(PoolFixture, HandsOutTheFirstInactiveObjectAndBuildsOnlyWhenAllAreInUse) {
    Pool pool("Screw", tmpl);
    GameObject* a = pool.GetPooledObject();
    GameObject* b = pool.GetPooledObject();
    GameObject* c = pool.GetPooledObject();
    ASSERT_NE(a, b);
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());

    // Returning is deactivating; the first inactive one in build order comes back first.
    c->SetActive(false);
    b->SetActive(false);
    EXPECT_EQ(pool.activeCount(), 1u);
    EXPECT_EQ(pool.GetPooledObject(), b);
    EXPECT_EQ(pool.GetPooledObject(), c);
    EXPECT_EQ(built, 3);

    // Everything in use again: a new one.
    GameObject* d = pool.GetPooledObject();
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    EXPECT_EQ(built, 4);

    pool.ReturnToPoolEverything();
    EXPECT_EQ(pool.activeCount(), 0u);
    EXPECT_EQ(pool.GetPooledObject(), a);
    EXPECT_EQ(Pool::Find("Screw"), &pool);
}

TEST_F(PoolFixture, ObjectsSwitchedOffWhileTheContainerIsOffAreStillHandedOutAgain) {
    GameObject* container = GameObject::Create("Pools");
    Pool pool("Screw", tmpl, container);
    GameObject* a = pool.GetPooledObject();
    container->SetActive(false);
    // a is still in use; the next one is built and handed out inside the switched-off container.
    GameObject* b = pool.GetPooledObject();
    ASSERT_NE(a, b);
    EXPECT_EQ(built, 2);
    // Neither hears of being switched off now.
    a->SetActive(false);
    b->SetActive(false);
    container->SetActive(true);
    EXPECT_EQ(pool.GetPooledObject(), a);
    EXPECT_EQ(pool.GetPooledObject(), b);
    EXPECT_EQ(built, 2);
    EXPECT_NE(pool.GetPooledObject(), nullptr);
    EXPECT_EQ(built, 3);
}

TEST_F(PoolFixture, DestroyingThePoolDestroysItsObjects) {
    GameObject* container = GameObject::Create("Pools");
    {
        Pool pool("Plank Hole", tmpl, container);
        pool.GetPooledObject();
        pool.GetPooledObject()->SetActive(false);
        pool.Prewarm(4);
        ASSERT_EQ(alive, 4);
        EXPECT_EQ(container->children().size(), 4u);
    }
    EXPECT_EQ(Pool::Find("Plank Hole"), nullptr);
    // Off at once, freed at the end of the frame like any destroyed object.
    for (auto& child : container->children()) EXPECT_FALSE(child->activeSelf());
    engine.Frame(0.016f);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(container->children().empty());
    EXPECT_TRUE(container->components().empty()) << "the pool leaves nothing on its container";
}

TEST_F(PoolFixture, ObjectsDestroyedElsewhereLeaveThePoolEvenIfTheyWereNeverActive) {
    GameObject* container = GameObject::Create("Pools");
    Pool pool("Base Hole", tmpl, container);
    pool.Prewarm(2);  // never activated, so they never got Awake or OnDestroy
    pool.GetPooledObject();
    ASSERT_EQ(pool.size(), 2u);

    GameObject::Destroy(container);
    engine.Frame(0.016f);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(pool.size(), 0u);

    // Still usable: the container is gone, so the next object lives at the scene root.
    GameObject* o = pool.GetPooledObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_EQ(pool.size(), 1u);
}

// A pool owned by a scene component goes in that component's OnDestroy while the scene unloads.
struct PoolOwner : Component {
    std::unique_ptr<Pool> pool;
    void OnDestroy() override { pool.reset(); }
};

TEST_F(PoolFixture, APoolDestroyedDuringASceneUnloadLeavesNothingBehindToFreeTwice) {
    engine.scenes.Register("Game", [this](Scene&) {
        GameObject* root = GameObject::Create("Game");
        auto* owner = root->AddComponent<PoolOwner>();
        owner->pool = std::make_unique<Pool>("Screw", tmpl, GameObject::Create("Board", root));
        owner->pool->GetPooledObject();
        owner->pool->Prewarm(3);
    });
    engine.scenes.Register("Init", [](Scene&) {});
    engine.LoadSceneNow("Game");
    ASSERT_EQ(alive, 3);

    engine.scenes.LoadScene("Init");  // now, no frame is running
    EXPECT_EQ(alive, 0);
    engine.Frame(0.016f);  // would free the pool's objects again if it had queued them
    engine.scenes.LoadScene("Game");
    engine.Frame(0.016f);
    EXPECT_EQ(alive, 3);
}

// The pool has each object it builds asked for whole before handing it out; what it asks for must
// reach every part of the branch laid out after the object, children's parts included.
TEST_F(PoolFixture, AnObjectsFootprintReachesEveryPartOfItsBranchBuiltAfterIt) {
    auto furthestPart = [](const GameObject* o) {
        auto base = reinterpret_cast<std::uintptr_t>(o);
        std::uintptr_t furthest = base + sizeof(GameObject);
        auto note = [&](const void* p, std::size_t n) {
            auto a = reinterpret_cast<std::uintptr_t>(p);
            if (a > base && a - base < 16 * 1024) furthest = std::max(furthest, a + n);
        };
        std::vector<const GameObject*> branch{o};
        for (size_t i = 0; i < branch.size(); ++i) {
            note(branch[i], sizeof(GameObject));
            for (const auto& c : branch[i]->components()) note(c.get(), sizeof(Component));
            for (const auto& ch : branch[i]->children()) branch.push_back(ch.get());
        }
        return furthest - base;
    };
    Pool pool("Screw", [this](GameObject* parent) {
        GameObject* o = tmpl(parent);
        GameObject::Create("Visuals", o)->AddComponent<Alive>(&alive);
        return o;
    });
    GameObject* pooled = pool.GetPooledObject();
    EXPECT_GE(pooled->footprint(), furthestPart(pooled));
    EXPECT_LE(pooled->footprint(), 16u * 1024);

    // A branch whose last part is a grandchild's component.
    GameObject* root = GameObject::Create("Loose");
    EXPECT_EQ(root->footprint(), 0u);  // not measured yet
    root->AddComponent<Alive>(&alive);
    GameObject* head = GameObject::Create("Head", GameObject::Create("Visuals", root));
    head->AddComponent<Alive>(&alive);
    root->MeasureFootprint();
    EXPECT_GE(root->footprint(), furthestPart(root));
}

}  // namespace
