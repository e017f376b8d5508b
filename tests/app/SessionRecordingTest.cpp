// Recorded sessions through the host: a run with a window's uneven frame times, mouse presses and
// releases in different frames and a host action, recorded as the host records, replays to the
// same state hash; a recording whose steps were changed is reported as a mismatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CompositionRoot.h"
#include "app/DesktopHost.h"
#include "app/HostActions.h"
#include "app/HostOptions.h"
#include "app/SessionRecording.h"
#include "engine/Engine.h"
#include "engine/Log.h"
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

    // Called after each recorded frame with the number of frames run.
    std::function<void(int)> frameObserver;
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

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
            std::string error;
            EXPECT_TRUE(recorder.Open(file, error)) << error;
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
                if (frameObserver) frameObserver(frame + 1);
            }
            hash = GameStateHashText();
            EXPECT_TRUE(recorder.Finish(hash));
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

std::vector<nlohmann::json> Lines(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(SessionRecordingTest, AWindowedRunWithUnevenFramesReplaysToItsHash) {
    const std::string file = (dir / "windowed.json").string();
    const std::string hash = RecordWindowedRun(file);
    ASSERT_FALSE(hash.empty());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Replay(file), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("state hash: " + hash), std::string::npos);

    // Without the level load the run ends elsewhere, and the replay says so.
    const std::string changed = (dir / "changed.json").string();
    {
        std::ofstream out(changed);
        for (const nlohmann::json& line : Lines(file))
            if (!(line.is_array() && line.size() > 1 && line[1] == "action")) out << line.dump() << '\n';
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(Replay(changed), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("replay: mismatch"), std::string::npos) << out;
}

// The recording is written as the run goes: what the file holds in the middle of the run (a kill
// would leave that, perhaps with half a line) replays to its last frame and says it ended early.
TEST_F(SessionRecordingTest, AFileCutShortReplaysItsFramesAndSaysItEndedEarly) {
    const std::string file = (dir / "windowed.json").string();
    std::string middle;
    frameObserver = [&](int frame) {
        if (frame == 300) middle = Read(file);
    };
    RecordWindowedRun(file);
    ASSERT_FALSE(middle.empty()) << "nothing was written while the run went on";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"whole lines", middle}, {"half a line", middle + "[301,\"po"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cut = (dir / "cut.json").string();
        std::ofstream(cut, std::ios::binary) << c.text;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Replay(cut), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        // The step of frame 300 goes into the file once the next step is known to differ.
        EXPECT_NE(out.find("replay: " + cut + " ended early, after frame 299"), std::string::npos) << out;
    }
}

// A recording is read value by value: a value of the wrong kind or out of its range, an unknown
// event or action, refuses the file (exit 1) with its name and the place of the value, before the
// run.
TEST_F(SessionRecordingTest, ValuesOutOfTheirKindOrRangeRefuseTheFileNamingIt) {
    const nlohmann::json good = nlohmann::json::parse(
        std::ifstream(std::string(PINFALL_TEST_DATA_DIR) + "/replays/level-1-by-taps.json"));
    using Json = nlohmann::json;
    const struct {
        const char* pointer;
        Json value;
        const char* message;
    } cases[] = {
        {"/options/width", "wide", "/options/width: option out of its range or of the wrong kind: \"wide\""},
        {"/options/height", 100000, "/options/height: option out of its range"},
        {"/options/warp", true, "/options/warp: unknown option"},
        {"/events/0", Json::array({0, "screen", 540, 1e9}),
         "/events/0: \"screen\" event: value 3 must be a whole"},
        {"/events/3", Json::array({69, "key", 1e30}), "/events/3: \"key\" event: value 2 must be a key code"},
        {"/events/3", Json::array({69, "tap", "x", 1}), "/events/3: \"tap\" event: value 2 must be a number"},
        {"/events/3", Json::array({69, "warp"}), "/events/3: unknown event \"warp\""},
        {"/events/1", Json::array({33, "action", "Teleport", Json::array()}),
         "/events/1: unknown host action \"Teleport\""},
        {"/events/1", Json::array({33, "action", "RunOutCountdown", Json::array({1e30})}),
         "/events/1: host action \"RunOutCountdown\": argument 1 must be a number from 0 to 3600"},
        {"/events/2", Json::array({33, "seed", -1, false}), "/events/2: \"seed\" event: value 2"},
        {"/events/4", Json::array({20, "tap", 1, 1}), "/events/4: the events are out of frame order"},
        {"/steps/0", Json::array({-0.5, 296}), "/steps/0: a frame step is 0 .. 0.1 s, got -0.5"},
        {"/steps/0", Json::array({1e9, 296}), "/steps/0: a frame step is 0 .. 0.1 s"},
        {"/clock/1", 9.2e18, "/clock/1: a clock reading outside the dates 0001 .. 9999"},
        {"/utcOffsetTicks", 1e15, "/utcOffsetTicks: a time zone offset within 18 hours"},
        {"/frames", "many", "/frames: a frame count 0 .. 10000000, got \"many\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        Json broken = good;
        broken[Json::json_pointer(c.pointer)] = c.value;
        const std::string file = (dir / "broken.json").string();
        std::ofstream(file) << broken.dump();
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Replay(file), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("state hash"), std::string::npos) << "refused before the run: " << out;
        EXPECT_TRUE(
            log.Contains("replay: " + file + " is not a readable recording: " + c.message, LogLevel::Error))
            << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

TEST_F(SessionRecordingTest, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    HostOptions options;
    options.dataDir = (dir / "data").string();
    const struct {
        std::string path, message;
    } cases[] = {
        {"", "no file named"},
        {dir.string(), "cannot write " + dir.string() + ": it is a folder"},
        {(dir / "no" / "such" / "file.json").string(),
         "cannot write " + (dir / "no" / "such" / "file.json").string() + ": No such file or directory"}};
    for (const auto& c : cases) {
        SessionRecorder recorder(options);
        std::string error;
        EXPECT_FALSE(recorder.Open(c.path, error));
        EXPECT_EQ(error, c.message);
    }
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
        const std::vector<nlohmann::json> lines = Lines(file);
        ASSERT_GE(lines.size(), 2u);
        const nlohmann::json& start = lines.front();
        const nlohmann::json& end = lines.back();
        ASSERT_TRUE(start.contains("seed"));
        ASSERT_EQ(end[0], "end");
        seeds.push_back(start["seed"].get<std::uint32_t>());
        testing::internal::CaptureStdout();
        EXPECT_EQ(Replay(file), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("state hash: " + end[2].get<std::string>()), std::string::npos) << out;
    }
    EXPECT_NE(seeds[0], seeds[1]);
}

}  // namespace
}  // namespace pinfall
