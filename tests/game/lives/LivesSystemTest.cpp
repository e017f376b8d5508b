#include "game/lives/LivesSystem.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/save/SaveStore.h"

namespace pinfall {
namespace {

const auto kZone = std::make_shared<FixedOffsetTimeZone>(TimeSpan::FromHours(8));
const LocalDateTime kStart = LocalDateTime::FromDate(2024, 3, 10, 12, 0, 0);

TimeSpan Seconds(double s) {
    return TimeSpan::FromSeconds(s);
}
TimeSpan Minutes(int m) {
    return TimeSpan::FromMinutes(m);
}

// A stored record as the save store would hand it over.
LivesSave Record(int lives = -1, bool locked = false, std::optional<LocalDateTime> newLifeDate = {},
                 bool infinite = false, std::optional<LocalDateTime> infiniteDate = {}) {
    LivesSave save;
    save.LivesCount = lives;
    save.LifeLocked = locked;
    save.NewLifeDateBinary = newLifeDate ? ToBinary(*newLifeDate, *kZone) : 0;
    save.InfiniteLives = infinite;
    save.InfiniteLivesDateBinary = infiniteDate ? ToBinary(*infiniteDate, *kZone) : 0;
    return save;
}

// One engine, a wall clock the test moves, and the lives service booted from a stored record.
class LivesSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject::Create("Initializer")->AddComponent<SaveStore>(SaveStoreSettings{});
        LivesSystem::SetClock([this] { return now; });
        LivesSystem::SetTimeZone(kZone);
    }
    void TearDown() override { LivesSystem::UnloadStatic(); }

    // Puts the record into the save store and starts the service on it.
    void Boot(const LivesSave& save, LivesData data = {}) {
        SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY) = save;
        LivesSystem::Init(data);
        changes = 0;
        LivesSystem::StatusChanged().Add([this](const LivesStatus&) { ++changes; });
    }
    // Moves the wall clock and runs frames of game time.
    void Advance(TimeSpan wall, float gameSeconds = 0.25f) {
        now = now + wall;
        for (float t = 0; t < gameSeconds - 1e-4f; t += 0.05f) engine.Frame(0.05f);
    }
    const LivesStatus& Status() { return LivesSystem::Status(); }
    bool TimerOn() { return Status().NewLifeTimerEnabled(); }

    Engine engine;
    LocalDateTime now = kStart;
    int changes = 0;
};

struct StartCase {
    const char* name;
    LivesSave record;
    int lives;
    bool timer;
    std::optional<LocalDateTime> due;  // with the timer on
    bool infinite;
};

TEST_F(LivesSystemTest, StartUpCatchesUpOnTheRecord) {
    const std::optional<LocalDateTime> none;
    const LocalDateTime endOfTime = LocalDateTime::FromTicks(MAX_DATE_TICKS);
    const StartCase cases[] = {
        {"first run", Record(), 5, false, none, false},
        {"never set up, lock ignored", Record(-1, true), 5, false, none, false},
        // Written with full lives one minute ago: the flush stored that moment plus 20 minutes.
        {"closed during play", Record(5, true, kStart + Minutes(19)), 4, true, kStart + Minutes(19), false},
        {"closed during play at 0", Record(0, true, kStart + Minutes(10)), 0, true, kStart + Minutes(10),
         false},
        {"2 of 5, due 3 s ago", Record(2, false, kStart - Seconds(3)), 3, true, kStart + Seconds(1197),
         false},
        {"1 of 5, due 2 h ago", Record(1, false, kStart - TimeSpan::FromHours(2)), 5, false, none, false},
        {"1 of 5, due 25 min ago", Record(1, false, kStart - Minutes(25)), 3, true, kStart + Minutes(15),
         false},
        {"3 of 5, not yet due", Record(3, false, kStart + Minutes(7)), 3, true, kStart + Minutes(7), false},
        {"above the maximum", Record(7, false, kStart - TimeSpan::FromHours(5)), 7, false, none, false},
        // A stored date of 0 is long past: refilled, and the count of spans does not overflow.
        {"date 0", Record(2, false, LocalDateTime{}), 5, false, none, false},
        // Further ahead than one regeneration (a clock set ahead, then put right): one span from now.
        {"due date at the end of time", Record(2, false, endOfTime), 2, true, kStart + Minutes(20), false},
        {"due a day ahead", Record(2, false, kStart + TimeSpan::FromHours(24)), 2, true, kStart + Minutes(20),
         false},
        {"due exactly one span ahead", Record(2, false, kStart + Minutes(20)), 2, true, kStart + Minutes(20),
         false},
        {"infinite still on", Record(2, false, kStart - Minutes(1), true, kStart + Minutes(30)), 2, false,
         none, true},
        {"infinite ran out while closed", Record(2, false, kStart - Seconds(3), true, kStart - Minutes(1)), 3,
         true, kStart + Seconds(1197), false},
        {"infinite on, closed during play", Record(4, true, kStart, true, kStart + Minutes(30)), 3, false,
         none, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.record);
        EXPECT_EQ(LivesSystem::Lives(), c.lives);
        EXPECT_EQ(TimerOn(), c.timer);
        EXPECT_EQ(LivesSystem::IsRegenerationRunning(), c.timer);
        if (c.due) {
            EXPECT_EQ(Status().NewLifeDate(), *c.due);
        }
        EXPECT_EQ(LivesSystem::InfiniteMode(), c.infinite);
        EXPECT_EQ(LivesSystem::IsInfiniteRoutineRunning(), c.infinite);
        EXPECT_FALSE(LivesSystem::Save()->LifeLocked);
        EXPECT_FALSE(Status().RequireUpdate());
        LivesSystem::UnloadStatic();
        LivesSystem::SetClock([this] { return now; });
        LivesSystem::SetTimeZone(kZone);
    }
}

// The phone's clock put back while the game runs: the next life is at most one regeneration away,
// and the warning says so once.
TEST_F(LivesSystemTest, ANextLifeDatePushedFarAheadComesBackToOneRegenerationWithAWarning) {
    Boot(Record(3, false, kStart + Minutes(7)));
    LogCapture log;
    now = now - TimeSpan::FromHours(30);
    Advance(Seconds(1));
    EXPECT_EQ(Status().NewLifeDate(), now + Minutes(20));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("[Lives]: the next life was due", LogLevel::Warning));
    Advance(Minutes(20) + Seconds(1));
    EXPECT_EQ(LivesSystem::Lives(), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(LivesSystemTest, InfiniteModeResumedAtStartUpEndsOnItsStoredDate) {
    Boot(Record(2, false, kStart, true, kStart + Minutes(30)));
    EXPECT_EQ(Status().InfiniteModeDate(), kStart + Minutes(30));
    EXPECT_EQ(LivesSystem::GetFormatedTime(Status().InfiniteModeTime()), "30:00");
    Advance(Minutes(29));
    EXPECT_TRUE(LivesSystem::InfiniteMode());
    EXPECT_EQ(LivesSystem::GetFormatedTime(Status().InfiniteModeTime()), "01:00");
    Advance(Minutes(1));
    EXPECT_FALSE(LivesSystem::InfiniteMode());
    EXPECT_EQ(LivesSystem::Lives(), 5);
}

TEST_F(LivesSystemTest, RegenerationGrantsOneLifePerDueDateWhileRunning) {
    Boot(Record(3, false, kStart + Minutes(20)));
    Advance(Minutes(10));
    EXPECT_EQ(LivesSystem::Lives(), 3);
    EXPECT_EQ(LivesSystem::GetFormatedTime(Status().NewLifeTime()), "10:00");
    EXPECT_LE(Status().NewLifeTime().ticks, 0);

    // Back from a long pause in the background: one life, and a full span from now for the next.
    Advance(TimeSpan::FromHours(3));
    EXPECT_EQ(LivesSystem::Lives(), 4);
    EXPECT_EQ(Status().NewLifeDate(), now + Minutes(20));
    EXPECT_TRUE(LivesSystem::IsRegenerationRunning());

    // Due exactly now still counts as pending.
    Advance(Minutes(20));
    EXPECT_EQ(LivesSystem::Lives(), 4);
    Advance(Seconds(1));
    EXPECT_EQ(LivesSystem::Lives(), 5);
    EXPECT_FALSE(TimerOn());
    EXPECT_FALSE(LivesSystem::IsRegenerationRunning());
    EXPECT_GT(changes, 0);
}

TEST_F(LivesSystemTest, RoutinesTickOnGameTime) {
    Boot(Record(3, false, kStart + Seconds(1)));
    engine.time.timeScale = 0;
    Advance(Seconds(5), 1.0f);
    EXPECT_EQ(LivesSystem::Lives(), 3);
    engine.time.timeScale = 1;
    Advance({}, 0.25f);
    EXPECT_EQ(LivesSystem::Lives(), 4);
}

TEST_F(LivesSystemTest, TakeAndAddKeepTheTimerInStep) {
    Boot(Record(5));
    LivesSystem::TakeLife(1);
    EXPECT_EQ(LivesSystem::Lives(), 4);
    EXPECT_TRUE(TimerOn());
    const LocalDateTime due = Status().NewLifeDate();
    EXPECT_EQ(due, now + Minutes(20));

    // Spending more, even below zero, keeps the pending life's date.
    Advance(Minutes(5));
    LivesSystem::TakeLife(3);
    LivesSystem::TakeLife(1);
    EXPECT_EQ(LivesSystem::Lives(), 0);
    LivesSystem::TakeLife(1);
    EXPECT_EQ(LivesSystem::Lives(), 0);
    EXPECT_EQ(Status().NewLifeDate(), due);

    // Capped add fills to the maximum; an add above it stays above and stops the timer.
    LivesSystem::AddLife(9, false);
    EXPECT_EQ(LivesSystem::Lives(), 5);
    EXPECT_FALSE(LivesSystem::IsRegenerationRunning());
    LivesSystem::AddLife(2, true);
    EXPECT_EQ(LivesSystem::Lives(), 7);
    EXPECT_TRUE(LivesSystem::IsFull());
    Advance(TimeSpan::FromHours(2), 1.0f);
    EXPECT_EQ(LivesSystem::Lives(), 7);
    EXPECT_FALSE(TimerOn());
    // A capped add brings a count above the maximum down to it.
    LivesSystem::AddLife(1, false);
    EXPECT_EQ(LivesSystem::Lives(), 5);
}

TEST_F(LivesSystemTest, LockIsSettledOnceAndChargesOnlyWhenAsked) {
    Boot(Record(5));
    LivesSystem::UnlockLife(true);  // nothing locked
    EXPECT_EQ(LivesSystem::Lives(), 5);

    LivesSystem::LockLife();
    EXPECT_TRUE(LivesSystem::Save()->LifeLocked);
    EXPECT_EQ(LivesSystem::Lives(), 5);
    LivesSystem::UnlockLife(false);
    EXPECT_FALSE(LivesSystem::Save()->LifeLocked);
    EXPECT_EQ(LivesSystem::Lives(), 5);

    LivesSystem::LockLife();
    LivesSystem::UnlockLife(true);
    LivesSystem::UnlockLife(true);
    EXPECT_EQ(LivesSystem::Lives(), 4);
    EXPECT_TRUE(TimerOn());

    // In infinite mode the lock is released without a charge.
    LivesSystem::EnableInfiniteMode(600);
    LivesSystem::LockLife();
    LivesSystem::UnlockLife(true);
    EXPECT_FALSE(LivesSystem::Save()->LifeLocked);
    EXPECT_EQ(LivesSystem::Lives(), 4);
}

TEST_F(LivesSystemTest, InfiniteModeIsNotExtendedAndRefillsWhenItEnds) {
    Boot(Record(2, false, kStart + Minutes(15)));
    LivesSystem::EnableInfiniteMode(60);
    EXPECT_FALSE(TimerOn());
    Advance(Seconds(30));
    LivesSystem::EnableInfiniteMode(3600);
    EXPECT_EQ(Status().InfiniteModeDate(), kStart + Seconds(60));
    EXPECT_EQ(LivesSystem::GetFormatedTime(Status().InfiniteModeTime()), "00:30");
    LivesSystem::TakeLife(1);
    EXPECT_EQ(LivesSystem::Lives(), 2);

    Advance(Seconds(30));
    EXPECT_FALSE(LivesSystem::InfiniteMode());
    EXPECT_FALSE(LivesSystem::IsInfiniteRoutineRunning());
    EXPECT_EQ(LivesSystem::Lives(), 5);
    // The regeneration that was running goes on and ends itself now the lives are full.
    Advance({});
    EXPECT_FALSE(LivesSystem::IsRegenerationRunning());
}

TEST_F(LivesSystemTest, DisablingInfiniteModeRestartsTheTimer) {
    Boot(Record(5));
    LivesSystem::DisableInfiniteMode();  // off already: nothing
    LivesSystem::EnableInfiniteMode(TimeSpan::FromHours(2).TotalSeconds());
    EXPECT_EQ(LivesSystem::GetFormatedTime(Status().InfiniteModeTime()), "02:00:00");
    LivesSystem::SetLives(3);
    Advance(Minutes(1));
    LivesSystem::DisableInfiniteMode();
    EXPECT_FALSE(LivesSystem::IsInfiniteRoutineRunning());
    EXPECT_EQ(LivesSystem::Lives(), 3);
    EXPECT_TRUE(TimerOn());
    EXPECT_EQ(Status().NewLifeDate(), now + Minutes(20));
}

// Infinite mode switched on while a life was pending, then off again before the lives were full:
// the regeneration kept running, and its pending life must show again with its own date.
TEST_F(LivesSystemTest, PendingLifeShowsAgainWhenInfiniteModeIsSwitchedOff) {
    Boot(Record(3, false, kStart + Minutes(12)));
    LivesSystem::EnableInfiniteMode(3600);
    EXPECT_FALSE(TimerOn());
    Advance(Minutes(2));
    LivesSystem::DisableInfiniteMode();
    EXPECT_TRUE(TimerOn());
    EXPECT_EQ(Status().NewLifeDate(), kStart + Minutes(12));
    LivesSave& save = SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY);
    save.Flush();
    EXPECT_EQ(FromBinary(save.NewLifeDateBinary, *kZone), kStart + Minutes(12));
}

TEST_F(LivesSystemTest, StatusChangedIsRaisedOnlyForADirtyStatus) {
    Boot(Record(5));
    std::vector<int> seen;
    LivesSystem::StatusChanged().Add([&](const LivesStatus& s) { seen.push_back(s.LivesCount()); });
    LivesSystem::SetLives(4);
    LivesSystem::LockLife();
    EXPECT_TRUE(seen.empty());
    LivesSystem::UpdateStatus();
    LivesSystem::UpdateStatus();
    EXPECT_EQ(seen, std::vector<int>{4});
    LivesSystem::AddLife(1, true);
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));
}

// A subscriber that spends or grants lives from inside a routine pass must not leave a stale or
// duplicate routine behind.
TEST_F(LivesSystemTest, SubscribersMayChangeLivesFromInsideATick) {
    Boot(Record(4, false, kStart + Seconds(1)));
    int reentries = 0;
    LivesSystem::StatusChanged().Add([&](const LivesStatus& s) {
        if (s.LivesCount() == 5 && reentries++ == 0) LivesSystem::TakeLife(2);
    });
    Advance(Seconds(2));
    EXPECT_EQ(LivesSystem::Lives(), 3);
    EXPECT_TRUE(LivesSystem::IsRegenerationRunning());
    EXPECT_EQ(engine.routineCount(), 1u);
    Advance(Minutes(20) + Seconds(1));
    EXPECT_EQ(LivesSystem::Lives(), 4);
}

TEST_F(LivesSystemTest, FlushWritesTheStatusIntoTheRecord) {
    Boot(Record(3, false, kStart + Minutes(5)));
    LivesSystem::LockLife();
    LivesSave& save = SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY);
    save.Flush();
    EXPECT_EQ(save.LivesCount, 3);
    EXPECT_TRUE(save.LifeLocked);
    EXPECT_EQ(FromBinary(save.NewLifeDateBinary, *kZone), kStart + Minutes(5));
    EXPECT_FALSE(save.InfiniteLives);

    // Without a pending life the stored date is a full span after the write.
    LivesSystem::AddLife(2, true);
    LivesSystem::EnableInfiniteMode(90);
    Advance(Minutes(1), 0);
    save.Flush();
    EXPECT_EQ(FromBinary(save.NewLifeDateBinary, *kZone), now + Minutes(20));
    EXPECT_TRUE(save.InfiniteLives);
    EXPECT_EQ(FromBinary(save.InfiniteLivesDateBinary, *kZone), kStart + Seconds(90));

    LivesSave unlinked;
    unlinked.Flush();
    EXPECT_EQ(unlinked, LivesSave{});
}

TEST_F(LivesSystemTest, RecordIsStoredWithItsFieldNames) {
    Boot(Record(3, true, kStart + Minutes(5)));
    LivesSave& save = SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY);
    save.Flush();
    const nlohmann::json stored = save;
    const nlohmann::json expected = {
        {"LivesCount", 2},
        {"LifeLocked", false},
        {"NewLifeDateBinary", ToBinary(kStart + Minutes(5), *kZone)},
        {"InfiniteLives", false},
        {"InfiniteLivesDateBinary", ToBinary(LocalDateTime{}, *kZone)},
    };
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.get<LivesSave>(), save);
    // Missing fields read as the defaults of a record that was never set up.
    EXPECT_EQ(nlohmann::json::object().get<LivesSave>(), LivesSave{});
}

// The whole story of a game closed during a level: the save file is written by the store and read
// back by the next boot.
TEST(LivesSystemFileTest, GameClosedDuringPlayCostsTheLifeNextTime) {
    const std::string path = ::testing::TempDir() + "/lives_closed_during_play.json";
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
    LocalDateTime now = kStart;
    auto boot = [&] {
        GameObject::Create("Initializer")->AddComponent<SaveStore>(SaveStoreSettings{path, 0});
        LivesSystem::SetClock([&] { return now; });
        LivesSystem::SetTimeZone(kZone);
        LivesSystem::Init(LivesData{});
    };
    LocalDateTime writtenAt;
    {
        Engine engine;
        boot();
        EXPECT_EQ(LivesSystem::Lives(), 5);
        now = now + Minutes(2);
        LivesSystem::LockLife();
        engine.Frame(0.02f);  // the store writes at the end of the frame
        writtenAt = now;
        now = now + Minutes(1);  // killed before anything else is written
    }
    EXPECT_FALSE(LivesSystem::IsInitialised());
    {
        Engine engine;
        boot();
        EXPECT_EQ(SaveStore::Instance()->source(), SaveStore::Source::File);
        EXPECT_EQ(LivesSystem::Lives(), 4);
        EXPECT_TRUE(LivesSystem::Status().NewLifeTimerEnabled());
        EXPECT_EQ(LivesSystem::Status().NewLifeDate(), writtenAt + Minutes(20));
        EXPECT_FALSE(LivesSystem::Save()->LifeLocked);
        LivesSystem::UnloadStatic();
    }
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
}

TEST_F(LivesSystemTest, UnloadForgetsEverythingAndStopsTheRoutines) {
    Boot(Record(2, false, kStart + Minutes(1)));
    LivesSystem::EnableInfiniteMode(30);
    LivesSystem::UnloadStatic();
    EXPECT_FALSE(LivesSystem::IsInitialised());
    EXPECT_TRUE(LivesSystem::StatusChanged().empty());
    Advance(TimeSpan::FromHours(1), 1.0f);
    EXPECT_EQ(engine.routineCount(), 0u);
    EXPECT_EQ(LivesSystem::Lives(), 0);
    // Operations before the next Init do nothing.
    LivesSystem::AddLife(1, true);
    LivesSystem::LockLife();
    EXPECT_EQ(LivesSystem::Lives(), 0);
    EXPECT_EQ(LivesSystem::Save(), nullptr);
}

TEST(LivesSystemEngineTest, StateGoesWithTheEngine) {
    {
        Engine engine;
        GameObject::Create("Initializer")->AddComponent<SaveStore>(SaveStoreSettings{});
        LivesSystem::Init(LivesData{});
        LivesSystem::TakeLife(1);
        EXPECT_TRUE(LivesSystem::IsRegenerationRunning());
    }
    EXPECT_FALSE(LivesSystem::IsInitialised());
    EXPECT_FALSE(LivesSystem::IsRegenerationRunning());
    Engine engine;
    GameObject::Create("Initializer")->AddComponent<SaveStore>(SaveStoreSettings{});
    LivesSystem::Init(LivesData{});
    LivesSystem::TakeLife(1);
    EXPECT_TRUE(LivesSystem::IsRegenerationRunning());
    EXPECT_EQ(engine.routineCount(), 1u);
    LivesSystem::UnloadStatic();
}

}  // namespace
}  // namespace pinfall
