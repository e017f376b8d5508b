#include "game/lives/LocalDateTime.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/lives/LivesSystem.h"

namespace pinfall {
namespace {

constexpr std::uint64_t kKindBits = 0xC000'0000'0000'0000ull;
constexpr std::uint64_t kLocalKind = 0x8000'0000'0000'0000ull;
constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFll;

TEST(LocalDateTimeTest, CalendarDatesCountTicksFromYearOne) {
    EXPECT_EQ(LocalDateTime::FromDate(1, 1, 1).ticks, 0);
    EXPECT_EQ(LocalDateTime::FromDate(1970, 1, 1).ticks, UNIX_EPOCH_TICKS);
    EXPECT_EQ(LocalDateTime::FromDate(9999, 12, 31, 23, 59, 59).ticks + TICKS_PER_SECOND - 1, MAX_DATE_TICKS);
    // 2024 is a leap year: 1 March is 60 days after 1 January.
    EXPECT_EQ((LocalDateTime::FromDate(2024, 3, 1) - LocalDateTime::FromDate(2024, 1, 1)).Days(), 60);
}

TEST(LocalDateTimeTest, ArithmeticSaturatesAtTheEndsOfTheDateRange) {
    const LocalDateTime date = LocalDateTime::FromDate(2024, 5, 1);
    EXPECT_EQ((date + TimeSpan::FromSeconds(1e30)).ticks, MAX_DATE_TICKS);
    EXPECT_EQ((date - TimeSpan::FromSeconds(1e30)).ticks, 0);
    EXPECT_EQ(TimeSpan::FromSeconds(-1e30) + TimeSpan::FromSeconds(-1e30), TimeSpan::FromSeconds(-1e30));
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).ticks, 0);
    EXPECT_EQ(TimeSpan::FromSeconds(1197.5).ticks, 11'975'000'000);
}

// A local date is stored as universal ticks with the local kind, and read back as the same moment
// in whatever zone the device is in when reading.
TEST(LocalDateTimeTest, BinaryFormRoundTripsThroughUniversalTime) {
    const FixedOffsetTimeZone beijing(TimeSpan::FromHours(8));
    const FixedOffsetTimeZone newYork(TimeSpan::FromHours(-5));
    const LocalDateTime local =
        LocalDateTime::FromDate(2024, 3, 10, 9, 30, 15) + TimeSpan::FromTicks(1234567);

    const std::int64_t binary = ToBinary(local, beijing);
    EXPECT_EQ(static_cast<std::uint64_t>(binary) & kKindBits, kLocalKind);
    EXPECT_EQ(binary & kTicksMask, (local - TimeSpan::FromHours(8)).ticks);
    EXPECT_EQ(FromBinary(binary, beijing), local);
    EXPECT_EQ(FromBinary(binary, newYork), local - TimeSpan::FromHours(13));
}

TEST(LocalDateTimeTest, EarliestDatesRoundTripInZonesEastAndWest) {
    for (int hours : {8, -5, 14, -12}) {
        SCOPED_TRACE(hours);
        const FixedOffsetTimeZone zone(TimeSpan::FromHours(hours));
        for (LocalDateTime date : {LocalDateTime{}, LocalDateTime::FromDate(1, 1, 1, 3)}) {
            EXPECT_EQ(FromBinary(ToBinary(date, zone), zone), date);
        }
    }
}

TEST(LocalDateTimeTest, ZeroAndInvalidBinaryValuesReadAsTheFirstDay) {
    const FixedOffsetTimeZone zone(TimeSpan::FromHours(8));
    EXPECT_EQ(FromBinary(0, zone), LocalDateTime{});
    // A value of no zone with ticks past 9999-12-31, and a local value far outside the range.
    EXPECT_EQ(FromBinary(MAX_DATE_TICKS + 1, zone), LocalDateTime{});
    EXPECT_EQ(FromBinary(static_cast<std::int64_t>(kLocalKind | 0x3000'0000'0000'0000ull), zone),
              LocalDateTime{});
    // A universal value reads as local time.
    const LocalDateTime utcNoon = LocalDateTime::FromDate(2024, 1, 1, 12);
    EXPECT_EQ(FromBinary(utcNoon.ticks | 0x4000'0000'0000'0000ll, zone), utcNoon + TimeSpan::FromHours(8));
}

// The machine's zone with daylight saving, set through a POSIX TZ rule (no zone files needed).
class SystemZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(SystemZoneTest, SummerAndWinterDatesUseTheirOwnOffset) {
    const SystemTimeZone zone;
    const LocalDateTime summer = LocalDateTime::FromDate(2024, 7, 1, 12);
    const LocalDateTime winter = LocalDateTime::FromDate(2024, 12, 1, 12);
    EXPECT_EQ(ToBinary(summer, zone) & kTicksMask, (summer + TimeSpan::FromHours(4)).ticks);
    EXPECT_EQ(ToBinary(winter, zone) & kTicksMask, (winter + TimeSpan::FromHours(5)).ticks);
    EXPECT_EQ(FromBinary(ToBinary(summer, zone), zone), summer);
    EXPECT_EQ(FromBinary(ToBinary(winter, zone), zone), winter);
    // 02:30 on 10 March 2024 does not exist there; it is read with the winter offset.
    const LocalDateTime skipped = LocalDateTime::FromDate(2024, 3, 10, 2, 30);
    EXPECT_EQ(ToBinary(skipped, zone) & kTicksMask, (skipped + TimeSpan::FromHours(5)).ticks);
}

TEST_F(SystemZoneTest, SystemClockNowIsLocalTime) {
    const LocalDateTime now = LivesSystem::Now();
    const LocalDateTime utcNow = LocalDateTime::FromTicks(SystemUtcTicksNow());
    const TimeSpan offset = now - utcNow;
    // Either offset of the zone, within a few seconds of the two clock reads.
    const bool summer = std::abs((offset - TimeSpan::FromHours(-4)).TotalSeconds()) < 5;
    const bool winter = std::abs((offset - TimeSpan::FromHours(-5)).TotalSeconds()) < 5;
    EXPECT_TRUE(summer || winter) << offset.TotalSeconds();
}

struct FormatCase {
    TimeSpan time;
    const char* text;
};

TEST(LivesFormatTest, GetFormatedTime) {
    const FormatCase cases[] = {
        {TimeSpan::FromSeconds(3605), "01:00:05"},
        {TimeSpan::FromSeconds(59 * 60 + 59), "59:59"},
        {TimeSpan::FromSeconds(-(19 * 60 + 30)), "19:30"},
        // Negative hours never count, so the hour is dropped.
        {TimeSpan::FromSeconds(-5400), "30:00"},
        {TimeSpan::FromSeconds(-1196.4), "19:56"},
        {TimeSpan::FromSeconds(-0.5), "00:00"},
        {TimeSpan{}, "00:00"},
        // Whole days are dropped: 1 day 2 h 3 min 4 s.
        {TimeSpan::FromSeconds(86400 + 2 * 3600 + 3 * 60 + 4), "02:03:04"},
        {TimeSpan::FromSeconds(86400 + 59), "00:59"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(LivesSystem::GetFormatedTime(c.time), c.text) << c.time.TotalSeconds();
    }
}

}  // namespace
}  // namespace pinfall
