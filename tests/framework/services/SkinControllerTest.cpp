/*
 * Checks which skins a player owns and wears, from a first start through unlocking and selecting
 * to a restart from the save file. The controller sits on a game object of its own, beside the
 * initializer that holds the save store, and works on databases handed to it before Init. Both
 * objects must therefore be taken down and rebuilt for a restart. The last test swaps in a
 * database with other content to see what becomes of a stored selection.
 */
#include "framework/services/SkinController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "framework/services/ServicesFixture.h"

using namespace pinfall;

namespace {

struct BoardSkin : SkinData {
    BoardSkin(std::string id, int colours) : SkinData(std::move(id)), layerColours(colours) {}
    int layerColours;
};
struct BoardSkins : SkinsDatabase {
    // The order matters: the first skin added is the one a new player gets unlocked and selected.
    BoardSkins() : SkinsDatabase("Planks") {
        Emplace<BoardSkin>("classic", 8);
        Emplace<BoardSkin>("pastel", 6);
        Emplace<BoardSkin>("pattern", 4);
    }
};

struct SkinControllerTest : ServicesFixture {
    // The fixture shares ownership of the databases, so they outlive a controller and a Reboot
    // hands the same objects to the next one.
    std::shared_ptr<BoardSkins> boards = std::make_shared<BoardSkins>();
    std::shared_ptr<SkinsDatabase> screws = std::make_shared<SkinsDatabase>("Screws");
    GameObject* game = nullptr;

    // The save store must exist before the controller, and the databases must be added before
    // Init, which settles the selected skins from them.
    SkinController* Boot() {
        BootStore(/*onDisk=*/true);
        game = GameObject::Create("Game");
        auto* c = game->AddComponent<SkinController>();
        c->AddDatabase(boards);
        c->AddDatabase(screws);
        c->Init();
        return c;
    }
    // Saves while the store still exists and removes the controller before the store it depends
    // on. Shutdown covers only the initializer, so the game object is destroyed by hand.
    // Controller pointers from before the call are dangling afterwards.
    void Reboot() {
        SaveStore::Instance()->Save();
        GameObject::DestroyImmediate(game);
        Shutdown();
        Boot();
    }
    // The cast is unchecked and holds because the boards database is filled with BoardSkin entries
    // alone.
    BoardSkin* Board(const char* id) { return static_cast<BoardSkin*>(boards->GetSkin(id)); }
};

TEST_F(SkinControllerTest, ANewPlayerHasTheFirstSkinOfEachDatabaseUnlockedAndSelected) {
    // The database starts empty and is filled before Boot, so that Init finds a skin to select.
    screws->Emplace<SkinData>("steel");
    SkinController* c = Boot();
    EXPECT_EQ(c->GetSelectedSkin<BoardSkin>(*boards), Board("classic"));
    EXPECT_TRUE(Board("classic")->IsUnlocked());
    EXPECT_FALSE(Board("pastel")->IsUnlocked());
    EXPECT_EQ(c->GetSelectedSkin(*screws), screws->GetSkin("steel"));
    EXPECT_EQ(c->GetDatabase<BoardSkins>(), boards.get());
    EXPECT_EQ(c->GetSkin("steel"), screws->GetSkin("steel"));
}

TEST_F(SkinControllerTest, SelectionRaisesTheEventOnlyOnChangeAndLockedSkinsCannotBeSelected) {
    SkinController* c = Boot();
    std::vector<SkinData*> selected;
    c->SkinSelected().Add([&](SkinData* s) { selected.push_back(s); });

    LogCapture log;
    EXPECT_FALSE(c->SelectSkin(Board("pastel")));
    EXPECT_TRUE(log.Contains("not unlocked", LogLevel::Warning));
    EXPECT_TRUE(Board("classic")->IsSelected());

    c->UnlockSkin(Board("pastel"));  // unlock only, as the skin store does
    EXPECT_TRUE(Board("pastel")->IsUnlocked());
    EXPECT_TRUE(Board("classic")->IsSelected());
    EXPECT_TRUE(c->SelectSkin(Board("pastel")));
    // Selecting the skin already worn succeeds as well: true means that it is selected, not that
    // something changed. The event list below therefore holds "pastel" once.
    EXPECT_TRUE(c->SelectSkin(Board("pastel")));
    c->UnlockSkin(Board("pattern"), /*select=*/true);
    EXPECT_EQ(selected, (std::vector<SkinData*>{Board("pastel"), Board("pattern")}));
    EXPECT_TRUE(SaveStore::Instance()->saveRequired()) << "a purchase is saved at once";
}

TEST_F(SkinControllerTest, UnlockedAndSelectedSkinsSurviveARestart) {
    SkinController* c = Boot();
    c->UnlockSkin(Board("pattern"), true);
    Reboot();
    // Reboot destroyed the controller that c pointed to, so the new one is fetched.
    c = SkinController::Instance();
    EXPECT_TRUE(Board("pattern")->IsSelected());
    EXPECT_TRUE(Board("classic")->IsUnlocked());
    EXPECT_FALSE(Board("pastel")->IsUnlocked());
}

TEST_F(SkinControllerTest, AStoredSelectionThatNoLongerExistsFallsBackToAnUnlockedSkin) {
    SkinController* c = Boot();
    c->UnlockSkin(Board("pattern"), true);
    SaveStore::Instance()->Save();
    GameObject::DestroyImmediate(game);
    Shutdown();

    // A later version of the content: "pattern" is gone and "pastel" (not owned) comes first.
    struct Later : SkinsDatabase {
        // Keeps the database name "Planks", so the records saved under the earlier content are
        // matched to it.
        Later() : SkinsDatabase("Planks") {
            Emplace<BoardSkin>("pastel", 6);
            Emplace<BoardSkin>("classic", 8);
        }
    };
    auto later = std::make_shared<Later>();
    BootStore(true);
    game = GameObject::Create("Game");
    c = game->AddComponent<SkinController>();
    c->AddDatabase(later);
    c->Init();
    // The stored "pattern" is not found and "pastel" was never unlocked, which leaves "classic",
    // owned since the first start.
    EXPECT_EQ(c->GetSelectedSkin(*later), later->GetSkin("classic"))
        << "the first skin the player owns, not simply the first skin";
}

}  // namespace
