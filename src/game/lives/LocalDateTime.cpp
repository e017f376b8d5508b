#include "game/lives/LocalDateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace pinfall {

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ull;
constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kLocalBit = 0x8000'0000'0000'0000ull;
// One more than the largest tick count the low 62 bits can hold; negative universal ticks of a local
// date just after 0001-01-01 in a zone east of Greenwich are stored wrapped below this.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min;
    return r;
}

std::int64_t ClampDate(std::int64_t t) {
    return t < 0 ? 0 : (t > MAX_DATE_TICKS ? MAX_DATE_TICKS : t);
}

// Days since 0001-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::int64_t y = year - 1;
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kBefore[(month - 1) % 12] + (day - 1);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (leap && month > 2) ++days;
    return days;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    if (std::isnan(seconds)) return {};
    const double ticks = std::round(seconds * TICKS_PER_SECOND);
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (ticks >= 9.2233720368547758e18) return {kInt64Max};
    if (ticks <= -9.2233720368547758e18) return {kInt64Min};
    return {static_cast<std::int64_t>(ticks)};
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    return {SaturatingAdd(a.ticks, b.ticks)};
}
TimeSpan operator-(TimeSpan a, TimeSpan b) {
    if (b.ticks == kInt64Min) return {SaturatingAdd(SaturatingAdd(a.ticks, kInt64Max), 1)};
    return {SaturatingAdd(a.ticks, -b.ticks)};
}

LocalDateTime LocalDateTime::FromTicks(std::int64_t t) {
    return {ClampDate(t)};
}

LocalDateTime LocalDateTime::FromDate(int year, int month, int day, int hour, int minute, int second) {
    return FromTicks(DaysFromCivil(year, month, day) * TICKS_PER_DAY + hour * TICKS_PER_HOUR +
                     minute * TICKS_PER_MINUTE + second * TICKS_PER_SECOND);
}

LocalDateTime operator+(LocalDateTime date, TimeSpan span) {
    return LocalDateTime::FromTicks(SaturatingAdd(date.ticks, span.ticks));
}
LocalDateTime operator-(LocalDateTime date, TimeSpan span) {
    return date + (TimeSpan{} - span);
}
// Both dates lie in the date range, so the difference cannot overflow.
TimeSpan operator-(LocalDateTime a, LocalDateTime b) {
    return {a.ticks - b.ticks};
}

std::int64_t TimeZone::ToUniversalTicks(LocalDateTime local) const {
    // The offset that maps back onto this local time; two rounds settle it. Inside the gap of a
    // clock change there is none, and the offset in force before the change is taken.
    const TimeSpan guess = OffsetAtUtc(local.ticks);
    const TimeSpan first = OffsetAtUtc(local.ticks - guess.ticks);
    const TimeSpan second = OffsetAtUtc(local.ticks - first.ticks);
    if (first == second) return local.ticks - first.ticks;
    const TimeSpan before = OffsetAtUtc(local.ticks - std::max(first, second).ticks - TICKS_PER_HOUR);
    return local.ticks - before.ticks;
}

LocalDateTime TimeZone::FromUniversalTicks(std::int64_t utcTicks) const {
    return LocalDateTime::FromTicks(utcTicks + OffsetAtUtc(utcTicks).ticks);
}

TimeSpan SystemTimeZone::OffsetAtUtc(std::int64_t utcTicks) const {
    // Floor to whole seconds since the Unix epoch.
    std::int64_t sinceEpoch = utcTicks - UNIX_EPOCH_TICKS;
    std::int64_t seconds = sinceEpoch / TICKS_PER_SECOND;
    if (sinceEpoch % TICKS_PER_SECOND < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) {
        // Outside what the C library handles: use today's offset.
        const std::time_t now = std::time(nullptr);
        if (!localtime_r(&now, &parts)) return {};
    }
    return TimeSpan::FromTicks(static_cast<std::int64_t>(parts.tm_gmtoff) * TICKS_PER_SECOND);
}

std::int64_t ToBinary(LocalDateTime local, const TimeZone& zone) {
    std::int64_t stored = zone.ToUniversalTicks(local);
    if (stored < 0) stored += kTicksCeiling;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(stored) & kTicksMask) | kLocalBit);
}

LocalDateTime FromBinary(std::int64_t binary, const TimeZone& zone) {
    const auto bits = static_cast<std::uint64_t>(binary);
    auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalBit) != 0) {
        if (ticks > kTicksCeiling - TICKS_PER_DAY) ticks -= kTicksCeiling;
        // Universal ticks of a valid local date lie within a day of the date range.
        if (ticks < -TICKS_PER_DAY || ticks > MAX_DATE_TICKS + TICKS_PER_DAY) return {};
        return zone.FromUniversalTicks(ticks);
    }
    if (ticks > MAX_DATE_TICKS) return {};
    if ((bits & kKindMask) == kKindUtc) return zone.FromUniversalTicks(ticks);
    return LocalDateTime::FromTicks(ticks);
}

std::int64_t SystemUtcTicksNow() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return UNIX_EPOCH_TICKS + sinceEpoch / 100;
}

}  // namespace pinfall
