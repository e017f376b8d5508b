/*
 * Runs the lives as one process-wide state: lives regenerate by wall-clock time, infinite mode
 * suspends losing them, and changes go to the displays and the save record. Init has to run first,
 * since taking or adding lives and switching infinite mode do nothing before it. A change is
 * written to the status, then UpdateNewLife starts or stops the regeneration to match,
 * UpdateStatus notifies the listeners and RequestSave marks the store. Regeneration and infinite
 * mode each run as a routine on a hidden host object, one pass per tick, and a token tells a pass
 * whether it is still the current one. UnloadStatic takes all this down again.
 */
#include "game/lives/LivesSystem.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "framework/save/SaveStore.h"
#include "game/lives/LivesSystemHost.h"

namespace pinfall {

namespace {

struct State {
    bool initialised = false;
    LivesSave* save = nullptr;  // owned by the save store below
    SaveStore* store = nullptr;
    LivesStatus status;
    int maxLivesCount = 0;
    TimeSpan oneLifeSpan{};
    CallbackList<const LivesStatus&> statusChanged;

    // A running routine has a non-zero token; a routine whose token is no longer current has been
    // stopped or replaced and leaves the state alone.
    RoutineHandle regenerationHandle, infiniteHandle;
    // lastToken is shared by both routines and UnloadStatic leaves it alone, so a pass from before
    // a teardown cannot match a token given out later.
    std::uint64_t regenerationToken = 0, infiniteToken = 0, lastToken = 0;
    LivesSystemHost* host = nullptr;

    // While clock is empty, Now reads the system time; while zone is empty, Zone falls back to the
    // system zone.
    LivesSystem::Clock clock;
    std::shared_ptr<const TimeZone> zone;
};

State& S() {
    static State state;
    return state;
}

const std::shared_ptr<const TimeZone>& SystemZone() {
    static const std::shared_ptr<const TimeZone> zone = std::make_shared<SystemTimeZone>();
    return zone;
}

// Takes 64 bits so callers can add or subtract int amounts without overflow before the result is
// narrowed; negative counts become 0.
int ClampCount(std::int64_t count) {
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<int>::max()));
}

// The pass is taken by value so that it lives in the coroutine frame across the waits. The first
// pass runs before the first wait.
Routine RunPasses(std::function<bool()> pass) {
    while (pass()) co_await WaitForSeconds{LivesSystem::TICK_SECONDS};
}

// The host survives scene changes, so the routines it carries do too.
LivesSystemHost* EnsureHost() {
    State& s = S();
    if (s.host) return s.host;
    GameObject* object = GameObject::Create("Lives System");
    object->DontDestroyOnLoad();
    s.host = object->AddComponent<LivesSystemHost>();
    return s.host;
}

// A next life due further ahead than one whole regeneration can only come from a clock that was
// set ahead and then put right: it is brought back to one regeneration from now.
LocalDateTime WithinOneSpan(LocalDateTime due, LocalDateTime now, TimeSpan span) {
    // With a span of 1200 s, a date 5000 s ahead becomes now + 1200 s, while one 900 s ahead or
    // already past is kept. A span of zero or less gives no bound, so the date is kept as well.
    if (span.ticks <= 0 || (due - now).ticks <= span.ticks) return due;
    Log::Warning(
        "[Lives]: the next life was due {:.0f} s from now, more than one regeneration of {:.0f} s; it is "
        "due in {:.0f} s",
        (due - now).TotalSeconds(), span.TotalSeconds(), span.TotalSeconds());
    return now + span;
}

}  // namespace

// Can be called again: the old routines are stopped before the status is replaced, and subscribers
// stay. Infinite mode is restored before the regeneration catch-up, because the catch-up is
// skipped while the mode is on.
void LivesSystem::Init(const LivesData& livesData) {
    State& s = S();
    StopRegeneration();
    StopInfinite();

    s.maxLivesCount = livesData.MaxLivesCount();
    s.oneLifeSpan = TimeSpan::FromSeconds(livesData.OneLifeRestorationDuration());
    s.status = LivesStatus{};
    s.store = SaveStore::Instance();
    s.save = &SaveStore::GetSaveObject<LivesSave>(LIVES_SAVE_KEY);
    s.save->Init(&s.status);
    s.initialised = true;
    EnsureHost();

    LivesSave& save = *s.save;
    // A record that was never set up starts with full lives.
    if (save.LivesCount == -1) {
        save.LivesCount = s.maxLivesCount;
        save.LifeLocked = false;
    }
    if (save.LifeLocked) {
        // The game was closed with a level unsettled: that attempt costs its life.
        save.LivesCount = save.LivesCount > 0 ? save.LivesCount - 1 : 0;
        // Cleared so that the next start-up does not charge the same attempt again.
        save.LifeLocked = false;
    }
    SetLives(save.LivesCount);

    const LocalDateTime now = Now();
    if (save.InfiniteLives) {
        const LocalDateTime end = FromBinary(save.InfiniteLivesDateBinary, Zone());
        if (end > now) {
            // Passing only the remaining seconds keeps the original end, since the end date is
            // rebuilt as now plus that span.
            EnableInfiniteMode((end - now).TotalSeconds());
        } else {
            s.status.SetInfiniteModeState(false);
        }
    }

    if (!InfiniteMode() && Lives() < s.maxLivesCount) {
        // Catch up on the time spent closed: the pending life, then one per whole span after it.
        const LocalDateTime due = FromBinary(save.NewLifeDateBinary, Zone());
        // Negative while the pending life is not due yet.
        const TimeSpan elapsed = now - due;
        bool full = false;
        if (elapsed.ticks < 0) {
            s.status.SetNewLifeDate(WithinOneSpan(due, now, s.oneLifeSpan));
        } else {
            SetLives(std::clamp(Lives() + 1, 0, s.maxLivesCount));
            full = Lives() >= s.maxLivesCount;
            // Without this, a zero span would be a division by zero below; lives that take no time
            // to return are simply full.
            if (!full && s.oneLifeSpan.ticks <= 0) {
                SetLives(s.maxLivesCount);
                full = true;
            }
            if (!full) {
                // In whole ticks, so a clock far ahead cannot overflow the count.
                const std::int64_t span = s.oneLifeSpan.ticks;
                // Example with a 1200 s span, 1 life of 5 and a due date 3000 s ago: the pending
                // life makes 2, extra = 3000 / 1200 = 2 makes 4, and the remaining 600 s count
                // towards the next one, due in 1200 - 600 = 600 s. Had only 500 s passed, extra
                // would be 0 and the next life due in 700 s.
                const std::int64_t extra = elapsed.ticks / span;
                if (extra >= 1) {
                    SetLives(ClampCount(std::min<std::int64_t>(Lives() + extra, s.maxLivesCount)));
                    full = Lives() >= s.maxLivesCount;
                    if (!full)
                        s.status.SetNewLifeDate(now + TimeSpan::FromTicks(span - elapsed.ticks % span));
                } else {
                    s.status.SetNewLifeDate(now + TimeSpan::FromTicks(span - elapsed.ticks));
                }
            }
        }
        if (!full) {
            // The due date has to be set by now, as the first pass reads it.
            s.status.SetNewLifeTimerState(true);
            StartRegeneration();
        }
    }
    UpdateStatus();
}

bool LivesSystem::IsInitialised() {
    return S().initialised;
}

int LivesSystem::Lives() {
    return S().status.LivesCount();
}
// Changes only the status and its dirty flag; notifying, saving and adjusting the timer are left
// to the caller.
void LivesSystem::SetLives(int count) {
    S().status.SetLives(count);
}
bool LivesSystem::InfiniteMode() {
    return S().status.InfiniteMode();
}
bool LivesSystem::IsFull() {
    return Lives() >= S().maxLivesCount;
}

// The flag sits in the save record, not in the status, so a stored lock outlasts the process and
// Init can charge for it.
void LivesSystem::LockLife() {
    State& s = S();
    if (!s.save) return;
    s.save->LifeLocked = true;
    RequestSave();
}

// Acts only on a held lock, so a repeated call cannot take a second life.
void LivesSystem::UnlockLife(bool decrease) {
    State& s = S();
    if (!s.save || !s.save->LifeLocked) return;
    s.save->LifeLocked = false;
    RequestSave();
    if (decrease) TakeLife(1);
}

// Going from 5 of 5 to 4 starts the timer; going on to 3 keeps the date of the life already
// pending.
void LivesSystem::TakeLife(int amount) {
    if (!IsInitialised() || InfiniteMode()) return;
    SetLives(ClampCount(static_cast<std::int64_t>(Lives()) - amount));
    RequestSave();
    UpdateNewLife();
}

// With a maximum of 5, 4 + 3 gives 5, or 7 with overrideMax. Unlike TakeLife this also works in
// infinite mode.
void LivesSystem::AddLife(int amount, bool overrideMax) {
    if (!IsInitialised()) return;
    const std::int64_t raised = static_cast<std::int64_t>(Lives()) + amount;
    SetLives(ClampCount(overrideMax ? raised : std::min<std::int64_t>(raised, S().maxLivesCount)));
    RequestSave();
    UpdateNewLife();
}

// A call while the mode is already on changes nothing, so it does not extend the period. The end
// date is set before the routine starts because InfinitePass compares against it; that pass also
// notifies and requests the save.
void LivesSystem::EnableInfiniteMode(double seconds) {
    State& s = S();
    if (!s.initialised || InfiniteMode()) return;
    const TimeSpan span = TimeSpan::FromSeconds(seconds);
    s.status.SetInfiniteModeTime(span);
    s.status.SetInfiniteModeState(true);
    s.status.SetInfiniteModeDate(Now() + span);
    s.status.SetNewLifeTimerState(false);
    // A regeneration already running keeps going until the lives are full.
    StartInfinite();
}

void LivesSystem::DisableInfiniteMode() {
    if (!IsInitialised() || !InfiniteMode()) return;
    // Must come before UpdateNewLife, which leaves the timer alone in infinite mode. Lives are not
    // refilled here, unlike when the period runs out.
    S().status.SetInfiniteModeState(false);
    StopInfinite();
    UpdateNewLife();
}

// Brings the timer in line with the current count. Repeated calls do not push back the date of a
// pending life, as a new date is set only when no regeneration runs.
void LivesSystem::UpdateNewLife() {
    State& s = S();
    if (!s.initialised) return;
    if (!InfiniteMode()) {
        if (Lives() >= s.maxLivesCount) {
            StopRegeneration();
            s.status.SetNewLifeTimerState(false);
        } else if (!IsRegenerationRunning()) {
            s.status.SetNewLifeDate(Now() + s.oneLifeSpan);
            s.status.SetNewLifeTimerState(true);
            StartRegeneration();
        } else if (!s.status.NewLifeTimerEnabled()) {
            // A regeneration that went on through infinite mode: the pending life keeps its date,
            // but it is pending again and must show (and be stored) as such.
            s.status.SetNewLifeTimerState(true);
        }
    }
    RequestSave();
    UpdateStatus();
}

void LivesSystem::UpdateStatus() {
    State& s = S();
    if (!s.status.RequireUpdate()) return;
    // Cleared before the listeners run, so a change made by one of them raises the flag again
    // instead of being lost.
    s.status.MarkAsUpdated();
    s.statusChanged.Invoke(s.status);
}

std::string LivesSystem::GetFormatedTime(TimeSpan time) {
    const int hours = time.Hours();
    // The time to a pending life is negative (now minus due date), hence the absolute values: -12
    // minutes and -34 seconds read "12:34".
    const int minutes = std::abs(time.Minutes());
    const int seconds = std::abs(time.Seconds());
    if (hours >= 1) return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

// The order matters: Flush reads the clock, zone and life span through this class, so it has to
// run before the status, clock and zone are reset.
void LivesSystem::UnloadStatic() {
    State& s = S();
    StopRegeneration();
    StopInfinite();
    s.statusChanged.Clear();
    // The record stays with the save store (if that is still there). It takes the latest status now,
    // for a store that writes after this (on its way out), and must not point at the status reset here.
    if (s.save && s.store && s.store == SaveStore::Instance()) {
        s.save->Flush();
        s.save->Init(nullptr);
    }
    s.save = nullptr;
    s.store = nullptr;
    s.status = LivesStatus{};
    s.initialised = false;
    s.clock = nullptr;
    s.zone = nullptr;
    // The pointer is emptied before the object is destroyed, so HostDestroyed no longer recognises
    // this host and does not unload a second time.
    if (LivesSystemHost* host = std::exchange(s.host, nullptr)) {
        if (GameObject* object = host->gameObject(); object && !object->destroyed())
            GameObject::Destroy(object);
    }
}

LivesStatus& LivesSystem::Status() {
    return S().status;
}
void LivesSystem::SetStatus(const LivesStatus& status) {
    S().status = status;
}
int LivesSystem::MaxLivesCount() {
    return S().maxLivesCount;
}
// Does not start or stop regeneration by itself; a running pass sees the new maximum on its next
// check, otherwise UpdateNewLife has to be called.
void LivesSystem::SetMaxLivesCount(int count) {
    S().maxLivesCount = count;
}
TimeSpan LivesSystem::OneLifeSpan() {
    return S().oneLifeSpan;
}
// A due date already set stays, unless it lies further ahead than the new span; then the next
// regeneration pass pulls it in.
void LivesSystem::SetOneLifeSpan(TimeSpan span) {
    S().oneLifeSpan = span;
}
CallbackList<const LivesStatus&>& LivesSystem::StatusChanged() {
    return S().statusChanged;
}
const LivesSave* LivesSystem::Save() {
    return S().save;
}

bool LivesSystem::IsRegenerationRunning() {
    return S().regenerationToken != 0;
}
bool LivesSystem::IsInfiniteRoutineRunning() {
    return S().infiniteToken != 0;
}

void LivesSystem::SetClock(Clock clock) {
    S().clock = std::move(clock);
}
// A clock set through SetClock gives local time directly; the zone is applied only to the system
// time.
LocalDateTime LivesSystem::Now() {
    const State& s = S();
    if (s.clock) return s.clock();
    return Zone().FromUniversalTicks(SystemUtcTicksNow());
}
void LivesSystem::SetTimeZone(std::shared_ptr<const TimeZone> zone) {
    S().zone = std::move(zone);
}
const TimeZone& LivesSystem::Zone() {
    const State& s = S();
    return s.zone ? *s.zone : *SystemZone();
}

// One tick of regeneration. It publishes the remaining time and waits, or grants a life and loops
// to measure against the new date. It ends when the lives are full or a listener has stopped or
// replaced the routine.
LivesSystem::Pass LivesSystem::RegenerationPass(std::uint64_t token) {
    State& s = S();
    // Needed after each UpdateStatus in the loop: a listener may add lives up to the maximum,
    // which stops this routine, and the state then no longer belongs to this pass.
    auto current = [&] { return s.regenerationToken == token; };
    while (Lives() < s.maxLivesCount) {
        // The clock may have been put back since the date was set.
        if (const LocalDateTime due = WithinOneSpan(s.status.NewLifeDate(), Now(), s.oneLifeSpan);
            due != s.status.NewLifeDate())
            s.status.SetNewLifeDate(due);
        s.status.SetNewLifeTime(Now() - s.status.NewLifeDate());
        if (s.status.NewLifeTime().ticks <= 0) {
            UpdateStatus();
            if (!current()) return Pass::Done;
            RequestSave();
            return Pass::Wait;
        }
        // Due: one life, and the next one a full span from now (not from the old due date).
        SetLives(Lives() + 1);
        if (Lives() >= s.maxLivesCount) break;
        s.status.SetNewLifeDate(Now() + s.oneLifeSpan);
        UpdateStatus();
        if (!current()) return Pass::Done;
    }
    s.status.SetNewLifeTimerState(false);
    // Released before the listeners are told, so one that takes a life finds no regeneration
    // running and can start a new one.
    s.regenerationToken = 0;
    s.regenerationHandle = {};
    UpdateStatus();
    RequestSave();
    return Pass::Done;
}

LivesSystem::Pass LivesSystem::InfinitePass(std::uint64_t token) {
    State& s = S();
    const LocalDateTime now = Now();
    // The end is compared as a date on each tick rather than counted down, so time spent suspended
    // counts too.
    if (now < s.status.InfiniteModeDate()) {
        s.status.SetInfiniteModeTime(s.status.InfiniteModeDate() - now);
        UpdateStatus();
        if (s.infiniteToken != token) return Pass::Done;
        RequestSave();
        return Pass::Wait;
    }
    s.status.SetInfiniteModeState(false);
    // The lives are refilled when infinite mode runs out.
    if (Lives() < s.maxLivesCount) s.status.SetLives(s.maxLivesCount);
    // As in RegenerationPass, the token goes before the notification so that a listener can enable
    // infinite mode again.
    s.infiniteToken = 0;
    s.infiniteHandle = {};
    UpdateStatus();
    RequestSave();
    return Pass::Done;
}

void LivesSystem::StartRegeneration() {
    State& s = S();
    if (s.regenerationToken != 0) return;
    const std::uint64_t token = ++s.lastToken;
    s.regenerationToken = token;
    const RoutineHandle handle =
        EnsureHost()->StartRoutine(RunPasses([token] { return RegenerationPass(token) == Pass::Wait; }));
    // If the routine has already ended or been replaced during the start, its handle is not kept.
    if (s.regenerationToken == token) s.regenerationHandle = handle;
}

void LivesSystem::StopRegeneration() {
    State& s = S();
    if (s.regenerationToken == 0) return;
    // Clearing the token first also ends a pass that is stopped from inside its own notification,
    // where current() then fails.
    s.regenerationToken = 0;
    if (s.host) s.host->StopRoutine(s.regenerationHandle);
    s.regenerationHandle = {};
}

void LivesSystem::StartInfinite() {
    State& s = S();
    if (s.infiniteToken != 0) return;
    const std::uint64_t token = ++s.lastToken;
    s.infiniteToken = token;
    const RoutineHandle handle =
        EnsureHost()->StartRoutine(RunPasses([token] { return InfinitePass(token) == Pass::Wait; }));
    if (s.infiniteToken == token) s.infiniteHandle = handle;
}

void LivesSystem::StopInfinite() {
    State& s = S();
    if (s.infiniteToken == 0) return;
    s.infiniteToken = 0;
    if (s.host) s.host->StopRoutine(s.infiniteHandle);
    s.infiniteHandle = {};
}

// Only marks the store; the record is filled from the status by LivesSave::Flush when the store
// writes.
void LivesSystem::RequestSave() {
    SaveStore::MarkAsSaveIsRequired();
}

void LivesSystem::HostDestroyed(LivesSystemHost* host) {
    State& s = S();
    if (s.host != host) return;
    // Emptied first so that UnloadStatic neither stops routines on the dying host nor destroys it
    // again.
    s.host = nullptr;
    UnloadStatic();
}

}  // namespace pinfall
