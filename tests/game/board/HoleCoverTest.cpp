// The move rule over a board built from the shipped skin alone: no level, no game controller.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/board/BoardLayers.h"
#include "game/board/HoleBehavior.h"
#include "game/board/HoleCover.h"
#include "game/board/PlankBehavior.h"
#include "game/data/ContentLoader.h"
#include "game/data/HoleData.h"
#include "game/skins/BoardSkins.h"
#include "game/skins/SkinsManager.h"

using namespace pinfall;

TEST(HoleCoverTest, ACPlankOverAHoleIsOnePlankWithOneHoleThere) {
    Engine engine;
    engine.scenes.Register("Bare", [](Scene& scene) { PhysicsWorld::Create(scene); });
    engine.LoadSceneNow("Bare");
    board_layers::ConfigureLayerMatrix();
    auto database = LoadPlanksSkinsDatabase(DefaultContentDir());
    auto* skin = dynamic_cast<PlankSkinData*>(database->skins().front().get());
    ASSERT_NE(skin, nullptr);
    SkinsManager skins(GameObject::Create("Pools"));
    skins.LoadSkin(skin->planksSkinData);

    // The plank sits at the origin with no rotation and unit scale, so its three local hole
    // positions are also board positions and the cases below can use them directly.
    const PlankLevelData data(PlankType::Custom_size_C, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                              {{-1, 0, 0}, {0, 1, 0}, {0, -1, 0}});
    PlankBehavior* plank = skins.GetPlank(data.plankType);
    plank->Init(data, Color::White(), 0);
    plank->SetHoles(data.screwsPositions, skins);
    plank->EnableColliders();
    plank->StartSimulation();  // no physics step runs: it stays where it is built

    // The blocked point (-0.7, 0.7) is about 0.99 from the origin, so it lies on the same ring as
    // the holes at distance 1, but about 0.76 from the nearest two of them. Two holes means the
    // base hole plus the plank's hole over it; one means the base hole alone.
    struct Case {
        Float2 at;
        bool allows;
        size_t holes;  // the screw would take
    } cases[] = {
        {{-1, 0}, true, 2}, {{0, 1}, true, 2},
        {{0, -1}, true, 2}, {{-0.7f, 0.7f}, false, 1},  // on the ring's body, away from its holes
        {{3, 3}, true, 1},                              // off the plank
    };
    HoleCover cover;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        BaseHoleBehavior* hole = skins.GetBaseHole();
        hole->Init(HoleData({c.at.x, c.at.y, 0}, false));
        // One entry is pushed for each collider hit, with no check for repeats. A plank hit
        // through several colliders would stand here several times, yet the plank count below must
        // still be 1.
        std::vector<IClickableObject*> stack;
        for (Collider2D* collider : Physics2D::OverlapCircle({c.at.x, c.at.y}, hole->PhysicsRadius(),
                                                             board_layers::OBSTRUCTION_MASK))
            if (auto* o = collider->gameObject()->GetComponent<IClickableObject>()) stack.push_back(o);
        // The cover is read in order of rising z. The stable sort leaves objects at equal z in the
        // order the overlap returned them.
        std::stable_sort(stack.begin(), stack.end(), [](IClickableObject* a, IClickableObject* b) {
            return a->Position().z < b->Position().z;
        });
        cover.Read(stack, hole);
        EXPECT_EQ(cover.Allows(), c.allows);
        EXPECT_EQ(cover.Holes().size(), c.holes);
        // Only the off-plank case has x equal to 3, which a float holds exactly, so it alone
        // expects no plank.
        EXPECT_EQ(cover.PlankCount(), c.at.x == 3 ? 0 : 1);
    }
}
