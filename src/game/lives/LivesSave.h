#pragma once
// The stored lives record, kept by the save store under LIVES_SAVE_KEY. Dates are in the binary
// date form (see LocalDateTime.h). `status` links the live status at start-up; Flush copies it into
// the stored fields before every write. The lock flag is written only by LockLife / UnlockLife.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "game/lives/LivesStatus.h"
#include "game/lives/LocalDateTime.h"

namespace pinfall {

inline constexpr const char* LIVES_SAVE_KEY = "Lives";
// Lives a save may hold (videos add lives above the maximum, so the bound is generous).
inline constexpr int MAX_SAVED_LIVES = 9999;

struct LivesSave {
    // Stored fields, in stored order. A count of -1 marks a record that was never set up.
    int LivesCount = -1;
    bool LifeLocked = false;
    std::int64_t NewLifeDateBinary = 0;
    bool InfiniteLives = false;
    std::int64_t InfiniteLivesDateBinary = 0;

    // Not stored: the live status, owned by LivesSystem.
    LivesStatus* status = nullptr;

    void Init(LivesStatus* linked) { status = linked; }
    // Called by the save store before it writes the record; takes now and the life span from
    // LivesSystem. Does nothing while no status is linked.
    void Flush();
    // The same with everything given: with the timer off, the next date stored is now + oneLifeSpan.
    void Flush(LocalDateTime now, TimeSpan oneLifeSpan, const TimeZone& zone);

    friend bool operator==(const LivesSave& a, const LivesSave& b) {
        return a.LivesCount == b.LivesCount && a.LifeLocked == b.LifeLocked &&
               a.NewLifeDateBinary == b.NewLifeDateBinary && a.InfiniteLives == b.InfiniteLives &&
               a.InfiniteLivesDateBinary == b.InfiniteLivesDateBinary;
    }
};

// Field names as keys. Reading takes the default for a missing field, brings a count outside
// -1 .. MAX_SAVED_LIVES to the nearer bound with a warning, and throws
// nlohmann::json::exception for a field of the wrong type, so the save store can set a broken record
// aside.
void to_json(nlohmann::json& json, const LivesSave& save);
void from_json(const nlohmann::json& json, LivesSave& save);

}  // namespace pinfall
