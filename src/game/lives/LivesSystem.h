#pragma once
// The lives service: one shared state for the whole game, set up once at start-up by the lives
// module (LivesSystemInitModule) after the save store has loaded.
//
// Playing a level puts a life at stake through a lock flag on the stored record (LockLife), settled
// when the player leaves the level (UnlockLife). Spent lives come back one per OneLifeSpan of
// wall-clock time, also while the game is closed (caught up at start-up); rewards can add lives above
// MaxLivesCount or switch on infinite mode for a while. Two routines tick every 0.25 s of game time:
// regeneration while a life is pending, and the infinite-mode countdown. Displays subscribe to
// StatusChanged, which is raised only by UpdateStatus when the status is dirty.
//
// Dates are local wall-clock dates from an injectable clock (the system clock by default); the
// stored record converts them to universal time with an injectable time zone (the machine's by
// default). Everything runs on the main loop. Before Init every operation does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/services/CallbackList.h"
#include "game/lives/LivesData.h"
#include "game/lives/LivesSave.h"
#include "game/lives/LivesStatus.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

class LivesSystemHost;

class LivesSystem {
public:
    using Clock = std::function<LocalDateTime()>;
    using StatusChangedDelegate = std::function<void(const LivesStatus&)>;

    // The string-table id of the full mark shown instead of the timer.
    static constexpr const char* TEXT_FULL = "lives.full";
    static constexpr const char* TEXT_TIMESPAN_FORMAT = "{0:mm\\:ss}";
    static constexpr const char* TEXT_LONG_TIMESPAN_FORMAT = "{0:hh\\:mm\\:ss}";
    // Seconds of game time between the passes of both routines.
    static constexpr float TICK_SECONDS = 0.25f;

    // Start-up: takes the settings, fetches the record, charges a life left locked by a game closed
    // during play, resumes infinite mode and catches up on lives that came due while closed.
    static void Init(const LivesData& livesData);
    static bool IsInitialised();

    // The current count; setting it marks the status dirty but raises nothing by itself.
    static int Lives();
    static void SetLives(int count);
    static bool InfiniteMode();
    static bool IsFull();

    // Puts a life at stake for the level being loaded; the store writes it at the end of the frame.
    static void LockLife();
    // Settles the stake: nothing when no life is locked; charges one life when `decrease`.
    static void UnlockLife(bool decrease);
    // Does nothing in infinite mode; never goes below 0.
    static void TakeLife(int amount);
    // With `overrideMax` the count may go above the maximum; without, it is capped at it.
    static void AddLife(int amount, bool overrideMax);
    // Does nothing when already on: a running period is neither extended nor restarted.
    static void EnableInfiniteMode(double seconds);
    static void DisableInfiniteMode();
    // Starts or stops the regeneration timer to match the count.
    static void UpdateNewLife();
    // Raises StatusChanged when the status is dirty, and clears the flag.
    static void UpdateStatus();
    // "mm:ss", or "hh:mm:ss" when the span's hours within the day are 1 or more; the digits are the
    // span's magnitude and whole days are dropped.
    static std::string GetFormatedTime(TimeSpan time);
    // Forgets the subscribers, the record, the status and both routines.
    static void UnloadStatic();

    static LivesStatus& Status();
    static void SetStatus(const LivesStatus& status);
    static int MaxLivesCount();
    static void SetMaxLivesCount(int count);
    static TimeSpan OneLifeSpan();
    static void SetOneLifeSpan(TimeSpan span);
    static CallbackList<const LivesStatus&>& StatusChanged();
    // The record in the save store; null before Init.
    static const LivesSave* Save();

    static bool IsRegenerationRunning();
    static bool IsInfiniteRoutineRunning();

    // The wall clock. Tests move it; UnloadStatic puts the system clock and zone back.
    static void SetClock(Clock clock);
    static LocalDateTime Now();
    static void SetTimeZone(std::shared_ptr<const TimeZone> zone);
    static const TimeZone& Zone();

private:
    friend class LivesSystemHost;
    enum class Pass { Wait, Done };
    static Pass RegenerationPass(std::uint64_t token);
    static Pass InfinitePass(std::uint64_t token);
    static void StartRegeneration();
    static void StopRegeneration();
    static void StartInfinite();
    static void StopInfinite();
    static void RequestSave();
    static void HostDestroyed(LivesSystemHost* host);
};

}  // namespace pinfall
