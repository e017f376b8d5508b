#pragma once
// Wall-clock dates for the lives timers.
//
// Dates and spans count 100-ns ticks, dates from 0001-01-01 00:00, the way the saved lives record
// has always stored them. `LocalDateTime` is a local wall-clock date of the device; `TimeSpan` is a
// signed difference. Arithmetic saturates at the ends of the date range (0001-01-01 …
// 9999-12-31 23:59:59.9999999) so a clock or a saved date far off never wraps around.
//
// The binary form packs a date into 64 bits: the low 62 bits hold ticks, the top two the kind
// (00 no zone, 01 universal, 10 local). A local date is turned into universal time before its
// ticks are stored, and read back into local time with the zone's offset at that instant, so a
// saved moment stays the same moment when the device changes time zone.
#include <compare>
#include <cstdint>

namespace pinfall {

inline constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
inline constexpr std::int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
inline constexpr std::int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
inline constexpr std::int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
// 9999-12-31 23:59:59.9999999.
inline constexpr std::int64_t MAX_DATE_TICKS = 3'155'378'975'999'999'999;
// 1970-01-01 00:00.
inline constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

// A signed span of ticks.
struct TimeSpan {
    std::int64_t ticks = 0;

    static constexpr TimeSpan FromTicks(std::int64_t t) { return {t}; }
    // Rounded to the nearest tick; out-of-range values saturate and NaN gives zero.
    static TimeSpan FromSeconds(double seconds);
    static constexpr TimeSpan FromMinutes(std::int64_t m) { return {m * TICKS_PER_MINUTE}; }
    static constexpr TimeSpan FromHours(std::int64_t h) { return {h * TICKS_PER_HOUR}; }

    double TotalSeconds() const { return static_cast<double>(ticks) / TICKS_PER_SECOND; }
    // Components, truncated toward zero, so they carry the sign of the span.
    constexpr std::int64_t Days() const { return ticks / TICKS_PER_DAY; }
    constexpr int Hours() const { return static_cast<int>(ticks / TICKS_PER_HOUR % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / TICKS_PER_MINUTE % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / TICKS_PER_SECOND % 60); }

    constexpr TimeSpan operator-() const { return {-ticks}; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};

TimeSpan operator+(TimeSpan a, TimeSpan b);
TimeSpan operator-(TimeSpan a, TimeSpan b);

// A local wall-clock date.
struct LocalDateTime {
    std::int64_t ticks = 0;  // since 0001-01-01 00:00 local time, within 0 … MAX_DATE_TICKS

    // Clamped into the date range.
    static LocalDateTime FromTicks(std::int64_t t);
    static LocalDateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    constexpr auto operator<=>(const LocalDateTime&) const = default;
};

LocalDateTime operator+(LocalDateTime date, TimeSpan span);
LocalDateTime operator-(LocalDateTime date, TimeSpan span);
TimeSpan operator-(LocalDateTime a, LocalDateTime b);

// The device's time zone: the offset of local time from universal time at a universal instant.
class TimeZone {
public:
    virtual ~TimeZone() = default;
    virtual TimeSpan OffsetAtUtc(std::int64_t utcTicks) const = 0;

    // Universal ticks of a local date. A local time that a clock change skips takes the offset in
    // force before the change.
    std::int64_t ToUniversalTicks(LocalDateTime local) const;
    LocalDateTime FromUniversalTicks(std::int64_t utcTicks) const;
};

// The machine's zone, as the C library sees it (TZ or /etc/localtime).
class SystemTimeZone : public TimeZone {
public:
    TimeSpan OffsetAtUtc(std::int64_t utcTicks) const override;
};

// A zone with one constant offset (tests, and zones without daylight saving).
class FixedOffsetTimeZone : public TimeZone {
public:
    explicit FixedOffsetTimeZone(TimeSpan offset) : offset_(offset) {}
    TimeSpan OffsetAtUtc(std::int64_t) const override { return offset_; }

private:
    TimeSpan offset_;
};

// The binary date form. Reading never fails: a value whose ticks lie outside the date range reads
// as 0001-01-01 00:00, like the value 0.
std::int64_t ToBinary(LocalDateTime local, const TimeZone& zone);
LocalDateTime FromBinary(std::int64_t binary, const TimeZone& zone);

// Universal ticks of the system clock now.
std::int64_t SystemUtcTicksNow();

}  // namespace pinfall
