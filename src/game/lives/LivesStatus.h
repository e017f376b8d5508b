#pragma once
// The live lives state that the displays read. Every setter also raises the dirty flag
// `RequireUpdate`; LivesSystem::UpdateStatus hands the status to the displays when it is set and
// clears it. Owned by LivesSystem; displays only keep a reference while subscribed.
#include "game/lives/LocalDateTime.h"

namespace pinfall {

class LivesStatus {
public:
    int LivesCount() const { return livesCount_; }
    bool InfiniteMode() const { return infiniteMode_; }
    // When infinite mode ends, and the time left until then (refreshed on each infinite tick).
    LocalDateTime InfiniteModeDate() const { return infiniteModeDate_; }
    TimeSpan InfiniteModeTime() const { return infiniteModeTime_; }
    // A life is pending: lives below the maximum outside infinite mode.
    bool NewLifeTimerEnabled() const { return newLifeTimerEnabled_; }
    // When the pending life is due, and now minus that date (refreshed on each regeneration tick),
    // so zero or negative while the life is still pending.
    LocalDateTime NewLifeDate() const { return newLifeDate_; }
    TimeSpan NewLifeTime() const { return newLifeTime_; }
    bool RequireUpdate() const { return requireUpdate_; }

    void SetLives(int count) { Set(livesCount_, count); }
    void SetInfiniteModeState(bool on) { Set(infiniteMode_, on); }
    void SetInfiniteModeDate(LocalDateTime date) { Set(infiniteModeDate_, date); }
    void SetInfiniteModeTime(TimeSpan span) { Set(infiniteModeTime_, span); }
    void SetNewLifeTimerState(bool on) { Set(newLifeTimerEnabled_, on); }
    void SetNewLifeDate(LocalDateTime date) { Set(newLifeDate_, date); }
    void SetNewLifeTime(TimeSpan span) { Set(newLifeTime_, span); }
    void MarkAsUpdated() { requireUpdate_ = false; }

private:
    template <typename T>
    void Set(T& field, T value) {
        field = value;
        requireUpdate_ = true;
    }

    int livesCount_ = 0;
    bool infiniteMode_ = false;
    LocalDateTime infiniteModeDate_{};
    TimeSpan infiniteModeTime_{};
    bool newLifeTimerEnabled_ = false;
    LocalDateTime newLifeDate_{};
    TimeSpan newLifeTime_{};
    bool requireUpdate_ = false;
};

}  // namespace pinfall
