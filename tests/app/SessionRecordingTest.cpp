// Recorded sessions through the host: a run with a window's uneven frame times, mouse presses and
// releases in different frames and a host action, recorded as the host records, replays to the
// same state hash; a recording whose steps were changed is reported as a mismatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CompositionRoot.h"
#include "app/DesktopHost.h"
#include "app/HostActions.h"
#include "app/HostOptions.h"
#include "app/SessionRecording.h"
#include "engine/Engine.h"
#include "game/GameStateHash.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

class SessionRecordingTest : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() /
        ("pinfall-session-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir / "data"); }
    void TearDown() override { fs::remove_all(dir); }

    // A run as the windowed host makes it, recorded; returns the state hash it ended with.
    std::string RecordWindowedRun(const std::string& file) {
        HostOptions options;
        options.dataDir = (dir / "data").string();
        options.headless = true;
        options.ads = "watch";
        std::string hash;
        GameBoot boot;
        {
            Engine engine;
            SessionRecorder recorder(options);  // goes before the engine, as in the host
            engine.renderEnabled = false;
            engine.screenWidth = options.width;
            engine.screenHeight = options.height;
            recorder.Attach(engine);
            boot = ComposeGame(engine, {options.contentDir, options.dataDir, true, &options, "en-US"});
            engine.LoadSceneNow(boot.firstScene);
            for (int frame = 0; frame < 420; ++frame) {
                if (frame == 90) HostAction("LoadLevel", {0});
                // A mouse: pointer moves, the press and the release a few frames apart.
                if (frame >= 150 && frame % 40 < 4) {
                    engine.input.FeedPoint({200.0f + static_cast<float>(frame % 7) * 20.0f,
                                            400.0f + static_cast<float>(frame % 5) * 30.0f});
                    if (frame % 40 == 0) engine.input.FeedPress();
                    if (frame % 40 == 3) engine.input.FeedRelease();
                }
                const float dt = 0.007f + 0.0031f * static_cast<float>((frame * 7) % 11);
                recorder.BeforeFrame(dt);
                engine.Frame(dt);
                recorder.AfterFrame();
            }
            hash = GameStateHashText();
            EXPECT_TRUE(recorder.Write(file, hash));
        }
        return hash;
    }

    int Replay(const std::string& file) {
        HostOptions options;
        options.replay = file;
        options.dataDir = (dir / "unused").string();
        DesktopHost host(options);
        return host.Run();
    }
};

TEST_F(SessionRecordingTest, AWindowedRunWithUnevenFramesReplaysToItsHash) {
    const std::string file = (dir / "windowed.json").string();
    const std::string hash = RecordWindowedRun(file);
    ASSERT_FALSE(hash.empty());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Replay(file), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("state hash: " + hash), std::string::npos);

    // Without the level load the run ends elsewhere, and the replay says so.
    nlohmann::json recording = nlohmann::json::parse(std::ifstream(file));
    auto& events = recording["events"];
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i][1] == "action") events.erase(i--);
    const std::string changed = (dir / "changed.json").string();
    std::ofstream(changed) << recording.dump();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Replay(changed), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("replay: mismatch"), std::string::npos) << out;
}

// Each launch draws its own random numbers, and its recording keeps the seed, so each one replays
// to its own hash.
TEST_F(SessionRecordingTest, EachLaunchHasItsOwnSeedWhichItsRecordingKeeps) {
    std::vector<std::uint32_t> seeds;
    for (int run = 0; run < 2; ++run) {
        const std::string file = (dir / ("launch" + std::to_string(run) + ".json")).string();
        HostOptions options;
        options.dataDir = (dir / ("launch" + std::to_string(run))).string();
        options.headless = true;
        options.record = file;
        options.frames = 30;
        testing::internal::CaptureStdout();
        {
            DesktopHost host(options);
            EXPECT_EQ(host.Run(), 0);
        }
        testing::internal::GetCapturedStdout();
        nlohmann::json recording = nlohmann::json::parse(std::ifstream(file));
        ASSERT_TRUE(recording.contains("seed"));
        seeds.push_back(recording["seed"].get<std::uint32_t>());
        testing::internal::CaptureStdout();
        EXPECT_EQ(Replay(file), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("state hash: " + recording["stateHash"].get<std::string>()), std::string::npos)
            << out;
    }
    EXPECT_NE(seeds[0], seeds[1]);
}

}  // namespace
}  // namespace pinfall
