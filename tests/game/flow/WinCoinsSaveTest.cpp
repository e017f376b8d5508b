// A level won is saved with its coins: whenever the game is killed or quits around a win, the save
// file on disk never holds the level without its coins, nor the x3 video without its coins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/save/SaveStore.h"
#include "framework/ui/Button.h"
#include "game/ui/UIComplete.h"
#include "support/game/ResultPagesHarness.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

class WinCoinsSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("pinfall-wincoins-" + std::to_string(::getpid())) / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }

    ResultPagesHarnessOptions Options() const {
        ResultPagesHarnessOptions o;
        o.savePath = (dir / "save.json").string();
        o.coinsReward = 50;
        return o;
    }

    // What a kill at this moment leaves: the file on disk, as the next launch reads it.
    struct OnDisk {
        bool exists = false;
        int maxReached = 0;
        int coins = 0;
    };
    OnDisk Read() const {
        OnDisk d;
        std::ifstream in(dir / "save.json");
        if (!in) return d;
        std::stringstream text;
        text << in.rdbuf();
        auto j = nlohmann::json::parse(text.str(), nullptr, false);
        if (!j.is_object()) return d;
        d.exists = true;
        d.maxReached = j.value("/records/level/MaxReachedLevelIndex"_json_pointer, 0);
        d.coins = j.value("/records/Currency:Coins/amount"_json_pointer, 0);
        return d;
    }

    fs::path dir;
};

TEST_F(WinCoinsSaveTest, AKillAtAnyFrameAroundAWinNeverKeepsTheLevelWithoutItsCoins) {
    ResultPagesHarness h(Options());
    SaveStore::Instance()->Save(true);
    const OnDisk before = Read();
    ASSERT_TRUE(before.exists);
    ASSERT_EQ(before.coins, 0);
    ASSERT_TRUE(h.CompleteLevel());
    // Every frame from the win until the page has settled and a save has surely been written.
    bool sawTheWin = false;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        const OnDisk now = Read();
        if (now.maxReached > before.maxReached) {
            sawTheWin = true;
            ASSERT_EQ(now.coins, 50) << "frame " << frame << " after the win";
        }
        h.Frame();
    }
    EXPECT_TRUE(sawTheWin) << "the win was written within 5 s";
}

TEST_F(WinCoinsSaveTest, QuittingAtMomentsAroundAWinAndItsVideoKeepsEveryCoin) {
    struct Case {
        float seconds;  // after the win
        bool watchX3;   // the x3 video is watched (at 3.2 s, once the base coins have landed)
        int coins;
    } cases[] = {
        {0.0f, false, 50}, {0.3f, false, 50}, {1.0f, false, 50}, {2.0f, false, 50},
        {2.5f, false, 50}, {3.3f, true, 200}, {3.6f, true, 200}, {5.0f, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, x3 " << c.watchX3);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            ResultPagesHarness h(Options());
            ASSERT_TRUE(h.CompleteLevel());
            float t = 0;
            if (c.watchX3) {
                h.Step(3.2f);
                t = 3.2f;
                h.Tap(h.complete->multiplyRewardButton);
                h.Frame();  // the watched report arrives
                t += 2.0f / 60;
            }
            if (c.seconds > t) h.Step(c.seconds - t);
            SaveStore::Instance()->OnApplicationQuit();
        }
        const OnDisk after = Read();
        EXPECT_EQ(after.maxReached, 1);
        EXPECT_EQ(after.coins, c.coins);
    }
}

}  // namespace
}  // namespace pinfall
