// The bot through the host, on the simulated phone: with videos it has to watch (--ads ask) it waits
// for the revive it asked for instead of starting the level over under it, and with boosters at any
// probability, up to every move, it still plays its levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/DesktopHost.h"
#include "app/HostOptions.h"
#include "engine/Log.h"

namespace pinfall {
namespace {

namespace fs = std::filesystem;

struct BotRun {
    int exit = -1;
    std::string out;
    int warnings = 0;
    std::string firstWarning;
};

BotRun RunBot(HostOptions options) {
    const fs::path data =
        fs::temp_directory_path() /
        ("pinfall-bot-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    options.dataDir = data.string();
    options.headless = true;
    options.autoplay = true;
    BotRun run;
    LogCapture log;
    testing::internal::CaptureStdout();
    {
        DesktopHost host(options);
        run.exit = host.Run();
    }
    run.out = testing::internal::GetCapturedStdout();
    run.warnings = log.Count(LogLevel::Warning);
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Warning) {
            run.firstWarning = line.text;
            break;
        }
    fs::remove_all(data);
    return run;
}

TEST(AutoPlayerTest, WithVideosToWatchTheBotWaitsForItsReviveToEnd) {
    HostOptions options;
    options.levelsFirst = 2;
    options.levelsLast = 3;
    options.chaos = 1;  // lets the countdown run out, and revives, as often as it can
    options.ads = "ask";
    const BotRun run = RunBot(options);
    EXPECT_EQ(run.exit, 0) << run.out;
    EXPECT_NE(run.out.find("autoplay: 2/2 levels completed"), std::string::npos) << run.out;
    EXPECT_EQ(run.warnings, 0) << run.firstWarning;
}

TEST(AutoPlayerTest, BoostersAtAnyProbabilityLeaveRoomForMoves) {
    struct Case {
        int first, last;
        double boosters;
        const char* done;
    } cases[] = {
        {1, 9, 0.3, "autoplay: 9/9 levels completed"},
        // Level 8 from the start: the plank breaker, with no plank it may aim at, is offered first.
        {8, 8, 1.0, "autoplay: 1/1 levels completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "levels " << c.first << "-" << c.last << ", boosters " << c.boosters);
        HostOptions options;
        options.levelsFirst = c.first;
        options.levelsLast = c.last;
        options.boosters = c.boosters;
        options.ads = "watch";
        const BotRun run = RunBot(options);
        EXPECT_EQ(run.exit, 0) << run.out;
        EXPECT_NE(run.out.find(c.done), std::string::npos) << run.out;
        EXPECT_EQ(run.warnings, 0) << run.firstWarning;
    }
}

}  // namespace
}  // namespace pinfall
