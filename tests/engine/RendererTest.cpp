/*
 * Checks the engine's render list, which keeps a slot per sprite from frame to frame and rewrites
 * it only when something about the sprite or the view changes. The fixture sets up an engine and a
 * camera; tests change sprites, masks or the camera, build the list and compare its items by
 * colour, pixel position and order. Counts of slot writes show how much work a change caused.
 * Later tests check the list against a fresh sort, and check the digest that lets unchanged frames
 * go undrawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

using namespace pinfall;

namespace {

// Adds its marks every frame, as canvases and labels do, on the world layer at sorting order 0.
struct PerFrameMarks : Renderer {
    std::vector<Color> marks;
    void Collect(RenderList& list) override {
        for (Color c : marks) {
            RenderItem item;
            item.color = c;
            list.Add(item);
        }
    }
};

// Hands in the items of a list of its own, as a canvas hands in its last walk: the same version
// while the list stays as it is.
struct KeptMarks : Renderer {
    // Shared, so the frame's list can hold on to it. Set refills this same object, so its address
    // never tells that the contents changed.
    std::shared_ptr<RenderList> kept = std::make_shared<RenderList>();
    std::uint64_t version = 1;
    void Set(std::vector<Color> marks) {
        kept->Clear();
        for (Color c : marks) {
            RenderItem item;
            item.color = c;
            kept->Add(item);
        }
        // Has to rise with every refill: with the same pointer and the same version, the list
        // would look unchanged.
        ++version;
    }
    void Collect(RenderList& list) override { list.AddAll(kept, version); }
};

// Every item in draw order, summed up one by one.
std::uint64_t WholePicture(const RenderList& list) {
    // A slow reference for the list's own Digest, worked out afresh from all items. The count goes
    // in last, so that lists of different length differ in that as well.
    LookHash h;
    for (const RenderItem* item : list.ordered()) h.Add(HashRenderItem(*item));
    h.Add(static_cast<std::uint64_t>(list.ordered().size()));
    return h.value();
}

// A colour that serves as a sprite's name. Dividing by 256 is exact in float for small i, so ==
// finds it again: Tag(64) has a red of 0.25. Keep i below 256 to stay within a colour's range.
Color Tag(int i) {
    return Color(static_cast<float>(i) / 256.0f, 0.5f, 0.5f, 1.0f);
}

// A 540×960 screen through a camera of size 8 at the origin: 60 pixels a unit, the world origin at
// pixel (270, 480), y up in the world and down on the screen.
struct RetainedListTest : ::testing::Test {
    // Owns the objects the tests create, the camera among them, so the raw pointers in this
    // fixture hold only as long as it does.
    Engine engine;
    Camera* camera = nullptr;
    MeshPtr mesh = std::make_shared<const Mesh>(shapes::Circle(0.5f));

    void SetUp() override {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        camera = GameObject::Create("camera")->AddComponent<Camera>();
        // Sprites sit around z = 0 and a smaller z is nearer, so the camera stands in front of
        // them all.
        camera->transform()->SetPosition({0, 0, -10});
    }
    // The position is local to the parent if there is one, and a world position otherwise. The
    // sprite starts with the default sorting order.
    SpriteRenderer* Sprite(Color c, GameObject* parent = nullptr, Vec2 at = {}) {
        auto* o = GameObject::Create("sprite", parent);
        o->transform()->SetLocalPosition({at.x, at.y, 0});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetMesh(mesh);
        s->SetColor(c);
        return s;
    }
    // Builds the list without running a frame, so no Update is sent and queued destructions stay
    // queued. The reference is to the engine's own list, which the next build changes.
    const std::vector<const RenderItem*>& Build() {
        engine.BuildRenderList();
        return engine.renderList().ordered();
    }
    // Builds first, so it sees every change made so far. Null means the colour is not drawn.
    const RenderItem* Find(Color c) {
        for (const RenderItem* item : Build())
            if (item->color == c) return item;
        return nullptr;
    }
    std::vector<Color> Colours() {
        std::vector<Color> out;
        for (const RenderItem* item : Build()) out.push_back(item->color);
        return out;
    }
    // A running total that is never reset here; tests take it before a change and compare
    // afterwards.
    std::uint64_t writes() const { return engine.renderList().slotWrites(); }
};

void ExpectPixel(const RenderItem* item, Vec2 px) {
    // In a helper, ASSERT leaves only the helper: it prevents the null access below, and the
    // calling test goes on.
    ASSERT_NE(item, nullptr);
    Vec2 at = item->toPixels.Apply({0, 0});
    EXPECT_NEAR(at.x, px.x, 1e-3f);
    EXPECT_NEAR(at.y, px.y, 1e-3f);
}

}  // namespace

TEST_F(RetainedListTest, MovingAnyParentMovesTheChildSpritesItemAndNothingElse) {
    auto* top = GameObject::Create("top");
    auto* parent = GameObject::Create("parent", top);
    parent->transform()->SetLocalPosition({2, 3, 0});
    Sprite(Tag(1), parent, {1, 0});
    Sprite(Tag(2), nullptr, {0, 0});
    // Three units right of the centre is 270 + 180 = 450, and three up is 480 - 180 = 300.
    ExpectPixel(Find(Tag(1)), {450, 300});  // world (3, 3)

    std::uint64_t before = writes();
    top->transform()->SetLocalPosition({-1, 0, 0});
    ExpectPixel(Find(Tag(1)), {390, 300});  // world (2, 3)
    EXPECT_EQ(writes(), before + 1) << "only the moved sprite is written again";

    // The child's offset (1, 0) turns to (0, 1), so it now stands above its parent at (1, 3).
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    ExpectPixel(Find(Tag(1)), {330, 240});  // world (1, 4)
    ExpectPixel(Find(Tag(2)), {270, 480});
}

TEST_F(RetainedListTest, SettersRewriteTheItemOnlyWhenTheValueChanges) {
    MeshPtr other = std::make_shared<const Mesh>(shapes::Circle(1.0f));
    struct Case {
        const char* name;
        // same sets the value the sprite already has, and change sets a new one; each is followed
        // by a build to see whether the slot was written.
        std::function<void(SpriteRenderer*)> same, change;
        std::function<void(const RenderItem&)> check;
    } cases[] = {
        {"colour", [](auto* s) { s->SetColor(s->color()); }, [](auto* s) { s->SetColor(Color(1, 0, 0, 1)); },
         [](auto& item) { EXPECT_EQ(item.color, Color(1, 0, 0, 1)); }},
        {"alpha", [](auto* s) { s->SetAlpha(s->color().a); }, [](auto* s) { s->SetAlpha(0.25f); },
         [](auto& item) { EXPECT_EQ(item.color.a, 0.25f); }},
        {"sorting order", [](auto* s) { s->SetSortingOrder(0); }, [](auto* s) { s->SetSortingOrder(7); },
         [](auto& item) { EXPECT_EQ(item.order, 7); }},
        {"offset", [](auto* s) { s->SetOffset({}); },
         [](auto* s) {
             s->SetOffset({1, -1});
         },
         [](auto& item) {
             // One unit right and one down, at 60 pixels a unit: (270 + 60, 480 + 60).
             ExpectPixel(&item, {330, 540});
         }},
        {"flip", [](auto* s) { s->SetFlipX(false); }, [](auto* s) { s->SetFlipX(true); },
         [](auto& item) { EXPECT_EQ(item.toPixels.a, -60.0f); }},
        {"mask interaction", [](auto* s) { s->SetMaskInteraction(MaskInteraction::None); },
         [](auto* s) { s->SetMaskInteraction(MaskInteraction::VisibleOutsideMask); },
         [](auto& item) { EXPECT_EQ(item.maskInteraction, MaskInteraction::VisibleOutsideMask); }},
        {"mesh", [](auto* s) { s->SetMesh(s->mesh()); }, [&](auto* s) { s->SetMesh(other); },
         [&](auto& item) { EXPECT_EQ(item.mesh, other.get()); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer* s = Sprite(Color::White());
        // Lets the new sprite's first write happen before the count is taken.
        Build();
        std::uint64_t before = writes();
        c.same(s);
        Build();
        EXPECT_EQ(writes(), before) << "an unchanged value marks nothing";
        c.change(s);
        Build();
        EXPECT_EQ(writes(), before + 1);
        const auto& items = Build();
        ASSERT_EQ(items.size(), 1u);
        c.check(*items[0]);
        // Takes effect at once, so the next case again finds a list with just its own item.
        GameObject::DestroyImmediate(s->gameObject());
    }
}

TEST_F(RetainedListTest, ATransparentOrMeshlessSpriteDrawsNothingUntilItShowsAgain) {
    SpriteRenderer* s = Sprite(Tag(1));
    Sprite(Tag(2));
    EXPECT_EQ(Build().size(), 2u);
    s->SetAlpha(0);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(2)});
    EXPECT_EQ(engine.renderList().size(), 1u);
    s->SetAlpha(1);
    // Back in front of the second sprite: fading out does not cost a sprite its place among
    // equals, unlike disabling it.
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(1), Tag(2)}));
    s->SetMesh(nullptr);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(2)});
    s->SetMesh(mesh);
    s->transform()->SetLocalPosition({1, 0, 0});  // moved while it showed nothing
    ExpectPixel(Find(Tag(1)), {330, 480});
}

TEST_F(RetainedListTest, DisablingDeactivatingOrDestroyingRemovesTheItemAndEnablingRestoresIt) {
    auto* group = GameObject::Create("group");
    SpriteRenderer* a = Sprite(Tag(1), group);
    SpriteRenderer* b = Sprite(Tag(2));
    EXPECT_EQ(Build().size(), 2u);

    a->SetEnabled(false);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(2)});
    a->transform()->SetLocalPosition({1, 0, 0});  // not watched while disabled
    a->SetEnabled(true);
    // The move made while disabled is picked up on enabling, because the item is written anew
    // then.
    ExpectPixel(Find(Tag(1)), {330, 480});

    group->SetActive(false);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(2)});
    group->transform()->SetLocalPosition({0, 1, 0});
    group->SetActive(true);
    // The sprite's own (1, 0) and the group's (0, 1) add up to world (1, 1).
    ExpectPixel(Find(Tag(1)), {330, 420});

    GameObject::Destroy(b->gameObject());
    // Destroy waits for the end of a frame, so a build alone would still show the sprite.
    engine.Frame(0.02f);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(1)});
    // A new sprite may take the freed slot; it shows itself, not what was there.
    Sprite(Tag(3), nullptr, {-1, 0});
    ExpectPixel(Find(Tag(3)), {210, 480});
    GameObject::DestroyImmediate(group);
    EXPECT_EQ(Colours(), std::vector<Color>{Tag(3)});
}

TEST_F(RetainedListTest, ASpriteSwitchedOffKeepsItsSlotAndGivesItBackWhenDestroyed) {
    auto* group = GameObject::Create("group");
    SpriteRenderer* a = Sprite(Tag(1), group);
    Sprite(Tag(2), group, {1, 0});
    Build();
    // Taken once both sprites have a slot; from here on, no switch may make the list grow.
    const size_t slots = engine.renderList().slotCapacity();
    for (int i = 0; i < 10; ++i) {
        group->SetActive(false);
        // Changed while off: it comes back as it is now, in its new place in the order.
        a->SetSortingOrder(i % 2 == 0 ? 1 : -1);
        group->SetActive(true);
        // The second way of going off: here the component is switched, above it was the object
        // over it. Both must keep the slot.
        a->SetEnabled(false);
        a->SetEnabled(true);
        // The other sprite stays at order 0, so order 1 draws this one last and order -1 draws it
        // first. The orders never tie, so registering again does not matter here.
        EXPECT_EQ(Colours(),
                  (i % 2 == 0 ? std::vector<Color>{Tag(2), Tag(1)} : std::vector<Color>{Tag(1), Tag(2)}));
    }
    EXPECT_EQ(engine.renderList().slotCapacity(), slots);

    // Destroyed while off (a pool going away): the slots are free for the next sprites.
    group->SetActive(false);
    GameObject::DestroyImmediate(group);
    Sprite(Tag(3));
    Sprite(Tag(4), nullptr, {-1, 0});
    // The two new sprites fit into the two slots given back; had the group kept them, the capacity
    // would have grown.
    EXPECT_EQ(engine.renderList().slotCapacity(), slots);
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(3), Tag(4)}));
    ExpectPixel(Find(Tag(4)), {210, 480});
}

TEST_F(RetainedListTest, WithRenderingOffSpritesComingAndGoingDoNotPileUpWrites) {
    engine.renderEnabled = false;  // as in a headless run: the list is not built
    auto* group = GameObject::Create("group");
    Sprite(Tag(1), group);
    Sprite(Tag(2), group, {1, 0});
    for (int i = 0; i < 100; ++i) {
        group->SetActive(i % 2 == 1);
        engine.Frame(0.02f);
    }
    // At most one waiting write for each of the two sprites, however often they were switched. One
    // per switch would add up without end when no build ever takes them.
    EXPECT_LE(engine.pendingSlotWrites(), 2u);
    group->SetActive(true);
    group->transform()->SetLocalPosition({0, 1, 0});
    // Find builds the list, which applies the waiting writes with the values of now: (1, 0) plus
    // the group's (0, 1).
    ExpectPixel(Find(Tag(2)), {330, 420});
    EXPECT_EQ(engine.pendingSlotWrites(), 0u);
}

TEST_F(RetainedListTest, TiesKeepRegistrationOrderWithPerFrameItemsInTheirPlace) {
    SpriteRenderer* a = Sprite(Tag(1));
    auto* marks = GameObject::Create("marks")->AddComponent<PerFrameMarks>();
    marks->marks = {Tag(10), Tag(11)};
    SpriteRenderer* b = Sprite(Tag(2));
    SpriteRenderer* c = Sprite(Tag(3));
    // The marks are collected anew in each build and yet stand between the sprites registered
    // before and after them.
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(1), Tag(10), Tag(11), Tag(2), Tag(3)}));

    // Enabled again, b registers last, as if it were new.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(1), Tag(10), Tag(11), Tag(3), Tag(2)}));

    c->SetSortingOrder(-1);
    a->transform()->SetLocalPosition({0, 0, -1});  // nearer: last among its equals
    // Order counts first, which puts the third sprite in front. Then comes depth, farther before
    // nearer, which puts the first one last. The rest keep their order of registration.
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(3), Tag(10), Tag(11), Tag(2), Tag(1)}));
    c->SetSortingOrder(0);
    a->transform()->SetLocalPosition({0, 0, 0});
    // Changing order or depth and back registers nothing anew, so both sprites return to their old
    // places. b stays last from being enabled again.
    EXPECT_EQ(Colours(), (std::vector<Color>{Tag(1), Tag(10), Tag(11), Tag(3), Tag(2)}));
}

TEST_F(RetainedListTest, ANewCameraViewRewritesEverySlotOnce) {
    Sprite(Tag(1), nullptr, {1, 0});
    Sprite(Tag(2));
    Sprite(Tag(3));
    Build();
    std::uint64_t before = writes();
    Build();
    EXPECT_EQ(writes(), before) << "a frame where nothing changed writes nothing";

    struct Step {
        // The steps build on one another: the zoom is still in force when the camera goes back and
        // when the screen is resized.
        const char* name;
        std::function<void()> change;
        Vec2 pixel;  // where the sprite at world (1, 0) lands
    } steps[] = {
        {"camera moved",
         [&] {
             camera->transform()->SetPosition({1, 0, -10});
         },
         {270, 480}},
        {"zoomed", [&] { camera->orthographicSize = 4; }, {270, 480}},
        {"camera back",
         [&] {
             // At size 4 a unit is 960 / 8 = 120 pixels, so the sprite lands at 270 + 120 = 390.
             // On the 960 wide screen of the next step it is 480 + 120 = 600.
             camera->transform()->SetPosition({0, 0, -10});
         },
         {390, 480}},
        {"screen resized", [&] { engine.screenWidth = engine.screenHeight = 960; }, {600, 480}},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        before = writes();
        step.change();
        ExpectPixel(Find(Tag(1)), step.pixel);
        // Items hold positions in pixels, so a new view makes all three out of date, but each is
        // written once.
        EXPECT_EQ(writes(), before + 3);
    }

    camera->SetEnabled(false);
    EXPECT_TRUE(Build().empty()) << "world sprites need a camera";
    camera->SetEnabled(true);
    EXPECT_EQ(Build().size(), 3u);
}

TEST_F(RetainedListTest, MasksKeepTheirPlaceBeforeTheSpritesTheyHide) {
    SpriteRenderer* plank = Sprite(Tag(1));
    plank->SetSortingOrder(4);
    auto* mask = GameObject::Create("mask")->AddComponent<SpriteMask>();
    mask->SetMesh(mesh);
    // The mask covers orders 3 to 4, so it has to come before the plank at 4.
    mask->SetBackSortingOrder(3);
    mask->SetFrontSortingOrder(4);
    auto& items = Build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->mask, MaskMode::IsMask);
    EXPECT_EQ(items[0]->maskFront, 4);
    EXPECT_EQ(items[1]->color, Tag(1));
    mask->SetBackSortingOrder(5);
    mask->SetFrontSortingOrder(6);
    auto& after = Build();
    ASSERT_EQ(after.size(), 2u);
    // With the range now 5 to 6, above the plank's 4, the mask comes after it.
    EXPECT_EQ(after[0]->color, Tag(1));
    EXPECT_EQ(after[1]->maskBack, 5);
}

// Random moves, order changes, fades and switches over many frames, each frame checked against
// what collecting every sprite afresh and sorting it stably would give.
TEST_F(RetainedListTest, ManyChangesOverManyFramesGiveTheOrderOfAFreshSort) {
    // A fixed seed repeats the same changes on each run, so a failing frame can be reached again.
    // The distribution may give other numbers with another standard library.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<GameObject*> groups;
    for (int g = 0; g < 4; ++g) groups.push_back(GameObject::Create("group"));
    struct Tracked {
        SpriteRenderer* sprite;
        // The test's own copy of the registration order, higher being later. It must be renewed
        // whenever a sprite goes from off to on, or the expected order is wrong.
        int registered;
    };
    std::vector<Tracked> sprites;
    int registrations = 0;
    for (int i = 0; i < 60; ++i) {
        SpriteRenderer* s = Sprite(Tag(i), groups[static_cast<size_t>(i % 4)], {0.1f * i, 0});
        s->SetSortingOrder(pick(3));
        sprites.push_back({s, registrations++});
    }
    std::vector<bool> groupActive(4, true);
    // The reference hash and the list's digest of the frame before.
    std::uint64_t wasPicture = 0, wasDigest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (int op = pick(6); op > 0; --op) {
            Tracked& t = sprites[static_cast<size_t>(pick(60))];
            SpriteRenderer* s = t.sprite;
            switch (pick(7)) {
                case 0:
                    // Few distinct depths and orders on purpose of the check: many sprites tie, so
                    // the later sorting rules get used as well.
                    s->transform()->SetLocalPosition({0.1f * pick(20), 0.1f * pick(20), 0.5f * pick(3)});
                    break;
                case 1:
                    s->SetSortingOrder(pick(3));
                    break;
                case 2:
                    s->SetAlpha(s->color().a > 0 ? 0.0f : 1.0f);
                    break;
                case 3: {
                    bool was = s->isActiveAndEnabled();
                    s->SetEnabled(!s->enabled());
                    // Enabling a sprite under an inactive group does not register it. That happens
                    // when the group comes on, in the next case.
                    if (!was && s->isActiveAndEnabled()) t.registered = registrations++;
                    break;
                }
                case 4: {
                    int g = pick(4);
                    groupActive[static_cast<size_t>(g)] = !groupActive[static_cast<size_t>(g)];
                    // Children register in the order they sit under the group, which is creation
                    // order here, as the tracked list is.
                    std::vector<bool> was;
                    // Noted before the switch, as only sprites that go from off to on register
                    // again. Those disabled on their own stay off and keep their number.
                    for (auto& u : sprites) was.push_back(u.sprite->isActiveAndEnabled());
                    groups[static_cast<size_t>(g)]->SetActive(groupActive[static_cast<size_t>(g)]);
                    for (size_t k = 0; k < sprites.size(); ++k)
                        if (!was[k] && sprites[k].sprite->isActiveAndEnabled())
                            sprites[k].registered = registrations++;
                    break;
                }
                case 5:
                    groups[static_cast<size_t>(pick(4))]->transform()->SetLocalPosition(
                        {0.5f * pick(5), 0.5f * pick(5), 0});
                    break;
                default:
                    break;  // a quiet frame for this pick
            }
        }
        // Moves the camera in frames 25, 75, 125 and so on, so a full rewrite is mixed in with the
        // single ones.
        if (frame % 50 == 25) {
            camera->transform()->SetPosition({0.25f * pick(4), 0, -10});
        }

        std::vector<const Tracked*> expected;
        for (auto& t : sprites)
            if (t.sprite->isActiveAndEnabled() && t.sprite->color().a > 0) expected.push_back(&t);
        // Lower order first, then larger z, then earlier registration. Registration numbers are
        // never shared, so no two sprites compare equal and a plain sort gives the same result as
        // a stable one.
        std::sort(expected.begin(), expected.end(), [](const Tracked* x, const Tracked* y) {
            int ox = x->sprite->sortingOrder(), oy = y->sprite->sortingOrder();
            if (ox != oy) return ox < oy;
            float zx = x->sprite->transform()->position().z, zy = y->sprite->transform()->position().z;
            if (zx != zy) return zx > zy;
            return x->registered < y->registered;
        });
        const auto& items = Build();
        ASSERT_EQ(items.size(), expected.size()) << "frame " << frame;
        // The digest, kept up as slots are written, tells every changed picture from the last.
        const std::uint64_t picture = WholePicture(engine.renderList()),
                            digest = engine.renderList().Digest();
        // Checked in one direction: a changed picture must change the digest. A digest that
        // changes under the same picture would merely cost a redraw.
        if (picture != wasPicture) {
            ASSERT_NE(digest, wasDigest) << "frame " << frame;
        }
        wasPicture = picture;
        wasDigest = digest;
        const Affine2 view = camera->WorldToPixels();
        for (size_t k = 0; k < items.size(); ++k) {
            SpriteRenderer* s = expected[k]->sprite;
            // Each sprite has its own tag colour, so this checks which sprite stands here, not
            // just how it looks.
            ASSERT_EQ(items[k]->color, s->color()) << "frame " << frame << " place " << k;
            Vec2 px = view.Apply(s->transform()->position().xy());
            ASSERT_NEAR(items[k]->toPixels.Apply({0, 0}).x, px.x, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(items[k]->toPixels.Apply({0, 0}).y, px.y, 1e-3f) << "frame " << frame;
        }
    }
}

// A still picture is drawn once: frames that change nothing on screen reach no backend, while the
// game's updates go on; anything that changes what is drawn (a sprite moving, a label's text, the
// clear colour, the screen size), or a redraw asked for, draws again.
TEST_F(RetainedListTest, OnlyFramesThatChangeThePictureAreDrawn) {
    NullRenderBackend backend;
    // The backend is a local of the test and goes before the fixture's engine does, which is why
    // the test ends by setting it to null.
    engine.SetRenderBackend(&backend);
    SpriteRenderer* sprite = Sprite(Tag(1));
    auto* marks = GameObject::Create("marks")->AddComponent<PerFrameMarks>();
    marks->marks = {Tag(2)};
    struct Counter : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto* counter = GameObject::Create("counter")->AddComponent<Counter>();
    auto* kept = GameObject::Create("kept")->AddComponent<KeptMarks>();
    kept->Set({Tag(6)});

    // Makes the change, runs one frame and returns how many frames reached the backend: 1 if it
    // was drawn, 0 if it was skipped.
    auto drawnAfter = [&](const std::function<void()>& change) {
        const long long before = backend.framesDrawn;
        change();
        engine.Frame(1.0f / 60);
        return backend.framesDrawn - before;
    };
    EXPECT_EQ(drawnAfter([] {}), 1);  // the first frame
    const int updatesBefore = counter->updates;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(drawnAfter([] {}), 0);
    // The five skipped frames still ran their updates.
    EXPECT_EQ(counter->updates, updatesBefore + 5);
    EXPECT_EQ(engine.framesSkipped(), 5);

    // Run in this order, each starting from what the one before left: the pop_back further down
    // takes away the mark that "item added" put in.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"sprite moved",
         [&] {
             sprite->transform()->SetLocalPosition({0.25f, 0, 0});
         }},
        {"sprite colour", [&] { sprite->SetColor(Tag(3)); }},
        {"per-frame item", [&] { marks->marks = {Tag(4)}; }},
        {"item added", [&] { marks->marks.push_back(Tag(5)); }},
        {"sprite switched off", [&] { sprite->SetEnabled(false); }},
        {"sprite switched on", [&] { sprite->SetEnabled(true); }},
        {"kept list rewritten", [&] { kept->Set({Tag(7)}); }},
        {"kept list's item added",
         [&] {
             kept->Set({Tag(7), Tag(8)});
         }},
        {"items before a kept list", [&] { marks->marks.pop_back(); }},
        {"kept list's items swapped",
         [&] {
             // The same two colours in the other order, so the digest has to depend on place and
             // not just on which items there are.
             kept->Set({Tag(8), Tag(7)});
         }},
        {"clear colour", [&] { camera->backgroundTop = Color::FromHex("#102030"); }},
        {"screen size", [&] { engine.screenWidth = 600; }},
        {"redraw asked", [&] { engine.RequestRedraw(); }},
        {"backend set again", [&] { engine.SetRenderBackend(&backend); }},
    };
    for (const auto& [name, change] : changes) {
        EXPECT_EQ(drawnAfter(change), 1) << name;
        // The change is drawn once and then counts as the known picture; a redraw request is used
        // up in the same way.
        EXPECT_EQ(drawnAfter([] {}), 0) << name << ": the frame after";
    }
    // Drawing every frame, as before.
    engine.skipUnchangedFrames = false;
    EXPECT_EQ(drawnAfter([] {}), 1);
    engine.SetRenderBackend(nullptr);
}

// Items added between BeginStamped and EndStamped count in the digest by their stamp, size and place;
// every item outside the blocks still counts by what it draws, also next to an empty block.
TEST(RenderListDigestTest, AStampedBlockCountsByItsStampSizeAndPlace) {
    // Builds a new list each time: one item at order 1, the block from order 2 up, and one item at
    // order 10. For a block of two the orders are 1, 2, 3, 10.
    auto digest = [](std::uint64_t stamp, float inside, float after, int blockSize, bool emptyBlock) {
        RenderList list;
        RenderItem item;
        item.order = 1;
        list.Add(item);
        list.BeginStamped(stamp);
        for (int i = 0; i < blockSize; ++i) {
            item.order = 2 + i;
            item.color = Color{inside, 0, 0, 1};
            list.Add(item);
        }
        list.EndStamped();
        if (emptyBlock) {
            // Holds no items and reuses the stamp, to show that it does not swallow the item added
            // after it.
            list.BeginStamped(stamp);
            list.EndStamped();
        }
        item.order = 10;
        item.color = Color{after, 0, 0, 1};
        list.Add(item);
        return list.Digest();
    };
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "with an empty block" : "one block");
        // The reference; each check below changes a single argument against it.
        const std::uint64_t d = digest(7, 0.5f, 0.5f, 2, empty);
        EXPECT_EQ(digest(7, 0.25f, 0.5f, 2, empty), d) << "inside a block, the stamp speaks for the items";
        EXPECT_NE(digest(8, 0.5f, 0.5f, 2, empty), d);
        // Same stamp but three items instead of two: the size counts on its own.
        EXPECT_NE(digest(7, 0.5f, 0.5f, 3, empty), d);
        EXPECT_NE(digest(7, 0.5f, 0.25f, 2, empty), d) << "the item after the blocks";
    }
}
