/*
 * Drives game objects, transforms, components and scenes through a real Engine and checks what
 * comes out. Each test makes its Engine before its first GameObject, since Create and Find are
 * given no engine and work on the running one. Test components note the calls they get in a log or
 * a counter, which is then compared with the expected sequence or count. AddComponent and
 * SetActive act at once, while Destroy, LoadScene and SendMessage take effect only when
 * engine.Frame runs, so their results are checked after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace pinfall;

namespace {

// Records every notification with its object's name, in order.
struct Recorder : Component {
    // Not owned. The engine still sends OnDestroy while it is torn down, so the vector has to be
    // declared before the Engine: locals are destroyed in reverse order.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    std::string Tag(const char* what) const { return gameObject()->name() + ":" + what; }
    void Awake() override { log->push_back(Tag("Awake")); }
    void OnEnable() override { log->push_back(Tag("OnEnable")); }
    void Start() override { log->push_back(Tag("Start")); }
    void Update() override { log->push_back(Tag("Update")); }
    void LateUpdate() override { log->push_back(Tag("LateUpdate")); }
    void OnDisable() override { log->push_back(Tag("OnDisable")); }
    void OnDestroy() override { log->push_back(Tag("OnDestroy")); }
};

// Compares axis by axis with a tolerance, as rotated positions rarely come out exact in float. A
// mismatch is reported at these lines, not at the caller's, so look at the test's name to place
// it.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(TransformTest, WorldValuesComposeThroughParents) {
    Engine engine;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    parent->transform()->SetLocalPosition({2, 1, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    child->transform()->SetLocalPosition({1, 0, -0.5f});

    // (1, 0) scaled by 2 → (2, 0), turned 90° → (0, 2), moved → (2, 3).
    ExpectNear(child->transform()->position(), {2, 3, -0.5f});
    EXPECT_NEAR(child->transform()->rotationZ(), 90.0f, 1e-4f);
    ExpectNear(child->transform()->lossyScale(), {2, 2, 1});

    // Setting a world position goes through the parent's inverse.
    child->transform()->SetPosition({0, 1, 0});
    // Undoes the parent step by step: (0, 1) less the parent's (2, 1) is (-2, 0), turned back by
    // 90° is (0, 2), divided by the scale of 2 is (0, 1).
    ExpectNear(child->transform()->localPosition(), {0, 1, 0});
    // An object's own world position is its local origin, whatever the scales and turns above it.
    ExpectNear(child->transform()->InverseTransformPoint(child->transform()->position()), {0, 0, 0});

    child->transform()->SetRotationZ(30);
    // World 30° less the parent's 90° is -60°; the result is not wrapped round to 300°.
    EXPECT_NEAR(child->transform()->localEulerAngles().z, -60.0f, 1e-4f);
}

TEST(TransformTest, RotateAroundPivotMovesAndTurns) {
    Engine engine;
    auto* o = GameObject::Create("o");
    o->transform()->SetPosition({2, 0, 0});
    // The offset from the pivot, (1, 0), turns to (0, 1), which puts the object at (1, 1). Its own
    // angle grows by the same 90°.
    o->transform()->RotateAround({1, 0}, 90);
    ExpectNear(o->transform()->position(), {1, 1, 0});
    EXPECT_NEAR(o->transform()->rotationZ(), 90.0f, 1e-4f);
}

TEST(TransformTest, MirroringAboutYFlipsX) {
    Engine engine;
    auto* o = GameObject::Create("o");
    o->transform()->SetLocalEulerAngles({0, 180, 0});
    // Half a turn about Y negates x and leaves y alone. With z at 0, the turn's effect on depth
    // does not show here.
    ExpectNear(o->transform()->TransformPoint({1, 2, 0}), {-1, 2, 0});
    o->transform()->SetLocalEulerAngles({180, 0, 0});
    ExpectNear(o->transform()->TransformPoint({1, 2, 0}), {1, -2, 0});
}

TEST(TransformTest, MovingAParentMarksChildrenChanged) {
    Engine engine;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    // Cleared by hand first, so that a true value below can only come from the parent's move.
    child->transform()->hasChanged = false;
    parent->transform()->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(child->transform()->hasChanged);
}

// Counts the moves it is told of.
struct MoveWatcher : Component {
    int moves = 0;
    void OnTransformChanged() override { ++moves; }
};

TEST(TransformTest, WatchersHearOfTheirOwnAndTheirParentsMovesUntilTheyStop) {
    Engine engine;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    auto* watcher = child->AddComponent<MoveWatcher>();
    auto* other = child->AddComponent<MoveWatcher>();  // never watches
    parent->transform()->SetLocalPosition({1, 0, 0});
    // Overriding OnTransformChanged is not enough: without WatchTransform(true) the move above
    // goes unreported.
    EXPECT_EQ(watcher->moves, 0);
    watcher->WatchTransform(true);
    watcher->WatchTransform(true);  // once is enough
    parent->transform()->SetLocalPosition({2, 0, 0});
    child->transform()->SetLocalScale({2, 2, 1});
    // One call for the parent's move and one for the child's own change of scale. Had the second
    // WatchTransform registered again, this would be 4.
    EXPECT_EQ(watcher->moves, 2);
    watcher->WatchTransform(false);
    parent->transform()->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(watcher->moves, 2);
    EXPECT_EQ(other->moves, 0);
    // A watcher removed from its object is never called again.
    watcher->WatchTransform(true);
    child->RemoveComponent(watcher);
    parent->transform()->SetLocalPosition({4, 0, 0});
    // The removal moves other into the place watcher had. A watch remembered by position alone
    // would now call other, which never asked for it. The test reads no count from watcher once it
    // is removed.
    EXPECT_EQ(other->moves, 0);
    // Watchers after a removed component move up the list and are still called, once.
    auto* late = child->AddComponent<MoveWatcher>();
    late->WatchTransform(true);
    // late sits behind other in the child's list, so this shifts it forward while it is being
    // watched for. The count of 1 below shows its watch was neither lost nor doubled.
    child->RemoveComponent(other);
    parent->transform()->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(late->moves, 1);
}

TEST(ComponentTest, LifecycleOrderAcrossFramesAndActivation) {
    std::vector<std::string> log;  // outlives the engine, which logs OnDestroy as it goes
    Engine engine;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    parent->AddComponent<Recorder>(&log);
    child->AddComponent<Recorder>(&log);
    // Awake and OnEnable run inside AddComponent, before any frame; Start does not.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));

    log.clear();
    engine.Frame(0.016f);
    // Start comes right before the same component's first Update, so c starts only after p has
    // updated. LateUpdate waits until both have had their Update.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Start", "p:Update", "c:Start", "c:Update", "p:LateUpdate",
                                             "c:LateUpdate"}));

    log.clear();
    parent->SetActive(false);
    // Switching the parent off reaches the child as well, at once and parent first.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    log.clear();
    engine.Frame(0.016f);
    EXPECT_TRUE(log.empty()) << "inactive objects get no updates";

    // A child deactivated on its own stays inactive when the parent comes back.
    child->SetActive(false);
    parent->SetActive(true);
    // c is missing because its own switch is off, though its parent is on again. p gets OnEnable
    // but no second Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnEnable"}));
    EXPECT_FALSE(child->activeInHierarchy());

    log.clear();
    GameObject::Destroy(parent);
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    engine.Frame(0.016f);
    // An object marked for destruction still gets its whole last frame. Then the child's OnDestroy
    // comes before the parent's, and c has no OnDisable as it was already inactive.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Update", "p:LateUpdate", "p:OnDisable", "c:OnDestroy",
                                             "p:OnDestroy"}));
}

// Each overrides only some of the per-frame calls.
struct StartOnly : Component {
    int starts = 0;
    void Start() override { ++starts; }
};
struct LateOnly : Component {
    int lates = 0;
    void LateUpdate() override { ++lates; }
};
struct FixedOnly : Component {
    int fixeds = 0;
    void FixedUpdate() override { ++fixeds; }
};

TEST(ComponentTest, PerFrameCallsReachOnlyWhatAComponentOverrides) {
    Engine engine;
    // The fixed step equals the frame length used below, so a frame holds one step and the counts
    // can be compared with the number of frames.
    engine.time.fixedDeltaTime = 0.02f;
    GameObject* o = GameObject::Create("o");
    auto* start = o->AddComponent<StartOnly>();
    auto* late = o->AddComponent<LateOnly>();
    auto* fixed = o->AddComponent<FixedOnly>();
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    // Off and on again between two frames, so no frame is missed and LateUpdate still reaches 20.
    o->SetActive(false);
    o->SetActive(true);  // back on: started already, so no second Start
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_EQ(start->starts, 1);
    EXPECT_EQ(late->lates, 20);
    EXPECT_EQ(fixed->fixeds, 19);  // the first frame's step comes before Start
}

TEST(ComponentTest, AwakeWaitsForFirstActivation) {
    std::vector<std::string> log;  // outlives the engine, which logs OnDestroy as it goes
    Engine engine;
    auto* o = GameObject::Create("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>(&log);
    EXPECT_TRUE(log.empty());
    // The component is off before its object is ever active, which separates the two conditions:
    // Awake needs an active object, while OnEnable needs an enabled component too.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o:Awake"}));
    r->SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o:Awake", "o:OnEnable"}));
}

TEST(ComponentTest, DestroyingAParentAndChildInOneFrameIsSafe) {
    std::vector<std::string> log;  // outlives the engine, which logs OnDestroy as it goes
    Engine engine;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>(&log);
    GameObject::Destroy(child);
    // The child is now due twice, once by its own request and once as part of its parent. It must
    // be destroyed a single time, whichever request is handled first.
    GameObject::Destroy(parent);
    engine.Frame(0.016f);
    EXPECT_EQ(engine.scenes.active()->roots().size(), 0u);
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

namespace {
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// Gives a distinct component type for each N, enough to ask for more kinds than an object keeps
// answers for.
template <int N>
struct Kind : Component {};
}  // namespace

// Answers are kept per object: they must follow components being added and removed, and hold when
// more kinds are asked for than are kept.
TEST(ComponentTest, GetComponentFollowsAddedAndRemovedComponents) {
    Engine engine;
    auto* obj = GameObject::Create("o");
    // Asked before anything is added, so that a kept "none" would show up as a wrong answer once
    // Derived is there.
    EXPECT_EQ(obj->GetComponent<Base>(), nullptr);
    auto* derived = obj->AddComponent<Derived>();
    EXPECT_EQ(obj->GetComponent<Base>(), derived);
    EXPECT_EQ(obj->GetComponent<Derived>(), derived);
    EXPECT_EQ(obj->GetComponent<Other>(), nullptr);
    auto* other = obj->AddComponent<Other>();
    EXPECT_EQ(obj->GetComponent<Other>(), other);
    auto* k1 = obj->AddComponent<Kind<1>>();
    auto* k5 = obj->AddComponent<Kind<5>>();
    // Seven kinds are asked for in each round. The second round repeats them after the first has
    // filled the kept answers, including the ones that were null.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(obj->GetComponent<Kind<1>>(), k1);
        EXPECT_EQ(obj->GetComponent<Kind<2>>(), nullptr);
        EXPECT_EQ(obj->GetComponent<Kind<3>>(), nullptr);
        EXPECT_EQ(obj->GetComponent<Kind<4>>(), nullptr);
        EXPECT_EQ(obj->GetComponent<Kind<5>>(), k5);
        EXPECT_EQ(obj->GetComponent<Base>(), derived);
        EXPECT_EQ(obj->GetComponent<Other>(), other);
    }
    // The kept answer for Base points at this component and must go with it, while the one for
    // Other has to stay right.
    obj->RemoveComponent(derived);
    EXPECT_EQ(obj->GetComponent<Base>(), nullptr);
    EXPECT_EQ(obj->GetComponent<Other>(), other);
}

TEST(SceneTest, LoadingASceneKeepsOnlySurvivors) {
    std::vector<std::string> log;  // outlives the engine, which logs OnDestroy as it goes
    Engine engine;
    engine.scenes.Register("A", [&](Scene&) {
        GameObject::Create("a-local")->AddComponent<Recorder>(&log);
        GameObject::Create("a-survivor")->DontDestroyOnLoad();
    });
    engine.scenes.Register("B", [&](Scene&) { GameObject::Create("b-local"); });
    // Runs A's builder straight away, outside a frame, so its objects can be found on the next
    // line.
    engine.LoadSceneNow("A");
    EXPECT_NE(GameObject::Find("a-local"), nullptr);

    // Loads requested during a frame happen at its end.
    struct Loader : Component {
        void Update() override { Engine::Get().scenes.LoadScene("B"); }
    };
    // Placed on an object that goes away with A. On the survivor it would ask for B again in every
    // later frame.
    GameObject::Find("a-local")->AddComponent<Loader>();
    engine.Frame(0.016f);
    EXPECT_EQ(engine.scenes.active()->name(), "B");
    EXPECT_EQ(GameObject::Find("a-local"), nullptr);
    EXPECT_NE(GameObject::Find("a-survivor"), nullptr);
    EXPECT_NE(GameObject::Find("b-local"), nullptr);
    EXPECT_EQ(log.back(), "a-local:OnDestroy");
}

// A pool cleared while its scene unloads asks to destroy its objects; the scene then frees them.
// The next scene's objects, which may get the same memory, must all live on.
TEST(SceneTest, ObjectsQueuedForDestructionWhileTheirSceneUnloadsDoNotTakeTheNextScenesWithThem) {
    std::vector<std::string> log;
    Engine engine;
    struct ClearsOnDestroy : Component {
        std::vector<GameObject*> items;
        // Runs while A unloads. The items hang under shelf, a root not yet reached, so they are
        // still alive here, but the unload frees them before their queued destruction comes up.
        void OnDestroy() override {
            for (auto* o : items) GameObject::Destroy(o);
        }
    };
    engine.scenes.Register("A", [&](Scene&) {
        auto* owner = GameObject::Create("owner")->AddComponent<ClearsOnDestroy>();
        GameObject* shelf = GameObject::Create("shelf");  // a later root: not yet told when owner goes
        for (int i = 0; i < 8; ++i) owner->items.push_back(GameObject::Create("item", shelf));
    });
    engine.scenes.Register("B", [&](Scene&) {
        // As many objects as there were items, which makes it likely that some get the memory just
        // freed. A stale pointer left in the queue would then name one of these.
        for (int i = 0; i < 8; ++i) GameObject::Create("b")->AddComponent<Recorder>(&log);
    });
    engine.LoadSceneNow("A");
    struct Loader : Component {
        void Update() override { Engine::Get().scenes.LoadScene("B"); }
    };
    GameObject::Find("owner")->AddComponent<Loader>();
    engine.Frame(0.016f);
    // The first frame loads B at its end; this second one is where requests left over from A would
    // be carried out.
    engine.Frame(0.016f);
    ASSERT_EQ(engine.scenes.active()->name(), "B");
    EXPECT_EQ(engine.scenes.active()->roots().size(), 8u);
    for (const std::string& line : log) EXPECT_EQ(line.find("OnDestroy"), std::string::npos) << line;
}

TEST(SceneTest, MessagesReachTheNamedObjectOnTheNextFrame) {
    Engine engine;
    struct Receiver : Component {
        std::string got;
        bool OnMessage(std::string_view method, std::string_view text) override {
            if (method != "OnLoginSuccess") return false;
            // Copied into a string, as a view does not keep the text it points at alive.
            got = std::string(text);
            return true;
        }
    };
    auto* r = GameObject::Create("ChannelSDK")->AddComponent<Receiver>();
    // Only queued here: got stays empty until the next frame delivers it.
    engine.SendMessage("ChannelSDK", "OnLoginSuccess", "{}");
    EXPECT_EQ(r->got, "");
    engine.Frame(0.016f);
    EXPECT_EQ(r->got, "{}");
    LogCapture capture;
    EXPECT_FALSE(engine.DeliverMessage("Nobody", "OnLoginSuccess", ""));
    EXPECT_FALSE(engine.DeliverMessage("ChannelSDK", "NoSuchMethod", ""));
    // One warning for the object that does not exist and one for the method that its component
    // turned down by returning false.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}
