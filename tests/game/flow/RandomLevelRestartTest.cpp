// A displayed level past the last authored one is drawn at random once; the game restarted, with a
// seed of its own as every launch has, plays the same level behind that number.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Random.h"
#include "framework/save/SaveStore.h"
#include "game/data/LevelDatabase.h"
#include "game/data/LevelSave.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "support/game/GameBootHarness.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

TEST(RandomLevelRestartTest, TheRandomLevelBehindADisplayedNumberOutlivesARestartWithAnotherSeed) {
    const fs::path dir = fs::temp_directory_path() / ("pinfall-random-level-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    GameBootOptions options;
    options.dataDir = dir;
    int displayed = 0, drawn = -1;
    for (std::uint32_t seed : {11u, 4242u}) {
        SCOPED_TRACE(seed);
        GameBootHarness h(options);
        ASSERT_TRUE(h.Boot());
        Random::Seed(seed);
        if (drawn < 0) displayed = LevelController::Database()->AmountOfLevels() + 4;
        GameController::LoadLevel(displayed);
        h.Step(0.5f);
        ASSERT_TRUE(LevelController::IsLevelLoaded());
        const LevelSave& save = SaveStore::GetSaveObject<LevelSave>("level");
        EXPECT_EQ(save.DisplayLevelIndex, displayed);
        if (drawn < 0) {
            drawn = save.RealLevelIndex;
            EXPECT_TRUE(save.IsPlayingRandomLevel);
        } else {
            EXPECT_EQ(save.RealLevelIndex, drawn) << "the same level after the restart";
        }
        SaveStore::Instance()->OnApplicationQuit();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pinfall
