/*
 * Pins the exact text of byte counts, byte rates, durations and remaining minutes through tables
 * of input and expected output. The cases sit on the borders where a unit changes or a half is
 * rounded, and on extremes such as negative, huge, infinite and NaN input. Byte texts are tested
 * without a language fixture; the duration tests use one because their words come from the string
 * tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "LocalizationTestSupport.h"
#include "services/UnitFormatters.h"

using namespace quelvara;
using quelvara::testing::LocalizedTest;

TEST(UnitFormatters, ByteCountSteps) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The raw count picks the unit and only then is the quotient rounded, so 999'999 is still
    // divided by 1000 and shows as 1000 KB. Halves go to the even neighbour: 1500 and 2500 both
    // give 2 KB. Only GB has a decimal.
    const Case cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1 KB"},
        {1500, "2 KB"},  // 1.5 to even
        {2500, "2 KB"},
        {999'999, "1000 KB"},  // the step is chosen before rounding
        {1'000'000, "1 MB"},
        {999'999'999, "1000 MB"},
        {1'000'000'000, "1.0 GB"},
        {1'250'000'000, "1.2 GB"},  // exact half to even
        {1'350'000'000, "1.4 GB"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073.7 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatByteCount(c.bytes), c.text) << c.bytes;
    }
}

TEST(UnitFormatters, ByteRateSteps) {
    struct Case {
        double rate;
        const char* text;
    };
    // Rates differ from counts in three ways: below 1000 a half rounds away from zero, MB already
    // has a decimal, and values can be negative. A negative rate stays in B/s whatever its size,
    // and -1e30 is held at the lowest 64-bit integer.
    const Case cases[] = {
        {0, "0 B/s"},
        {0.5, "1 B/s"},  // halves away from zero below 1000
        {-0.5, "-1 B/s"},
        {-42.4, "-42 B/s"},
        {999.4, "999 B/s"},
        {999.5, "1000 B/s"},
        {1000, "1 KB/s"},
        {1600, "2 KB/s"},
        {2500, "2 KB/s"},
        {999'999, "1000 KB/s"},
        {1'000'000, "1.0 MB/s"},
        {1'250'000, "1.2 MB/s"},
        {1'000'000'000, "1.0 GB/s"},
        {-1e30, "-9223372036854775808 B/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatByteRate(c.rate), c.text) << c.rate;
    }
    EXPECT_EQ(formatByteRate(std::numeric_limits<double>::quiet_NaN()), "—");
    EXPECT_EQ(formatByteRate(std::numeric_limits<double>::infinity()), "—");
    // Only the leading digits are compared, because the later ones come from the binary
    // approximation of 1e300, not from the formatter's rules.
    EXPECT_EQ(formatByteRate(1e300).substr(0, 5), "10000");
}

TEST_F(LocalizedTest, DurationsAndRemainingMinutesInChinese) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are rounded first and minutes are then cut: 59.5 becomes 60 and so 1 minute, while
    // 3599 stays at 59 minutes. Negative input counts as zero. 1e300 is held at
    // 9223372036854775807 seconds, which is 2562047788015215 hours and 1807 seconds, hence 30
    // minutes.
    const Case durations[] = {
        {0, "0 秒"},       {59.4, "59 秒"},           {59.5, "1 分钟"},           {3599, "59 分钟"},
        {3660, "1 小时 1 分钟"}, {7200, "2 小时 0 分钟"}, {-5, "0 秒"},            {-0.4, "0 秒"},
        {1e300, "2562047788015215 小时 30 分钟"},
    };
    for (const auto& c : durations) {
        EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
    }
    EXPECT_EQ(formatDuration(std::numeric_limits<double>::quiet_NaN()), "—");

    struct MinutesCase {
        std::int64_t minutes;
        const char* text;
    };
    // Full hours drop the minutes part here, unlike formatDuration, which writes 7200 seconds with
    // "0 分钟".
    const MinutesCase minutes[] = {
        {0, "0 分钟"}, {59, "59 分钟"}, {60, "1 小时"}, {135, "2 小时 15 分钟"}, {180, "3 小时"}, {-3, "0 分钟"},
    };
    for (const auto& c : minutes) {
        EXPECT_EQ(formatRemainingMinutes(c.minutes), c.text) << c.minutes;
    }
}

// The styles the incident list, the tray and the recovery check write durations in.
TEST_F(LocalizedTest, DurationStylesRoundAndPickTheirUnitsAsTheirPlacesSay) {
    struct Case {
        double seconds;
        DurationStyle style;
        const char* text;
    };
    constexpr auto minutes = DurationStyle::minutes;
    constexpr auto countdown = DurationStyle::minutesAndSeconds;
    const Case cases[] = {
        // Seconds rounded below a minute (59.5 stays "60 秒"), then whole minutes cut, never hours.
        {0, minutes, "0 秒"},          {59.4, minutes, "59 秒"},     {59.5, minutes, "60 秒"},
        {60, minutes, "1 分钟"},        {119.9, minutes, "1 分钟"},   {61, minutes, "1 分钟"},
        {125 * 60, minutes, "125 分钟"}, {-5, minutes, "0 秒"},
        {1e300, minutes, "9223372036854775807 分钟"},
        // Rounded up to whole seconds, then minutes and seconds.
        {0, countdown, "0 秒"},        {0.2, countdown, "1 秒"},     {59, countdown, "59 秒"},
        {59.01, countdown, "1 分 0 秒"}, {60, countdown, "1 分 0 秒"}, {119, countdown, "1 分 59 秒"},
        {120, countdown, "2 分 0 秒"},  {-3, countdown, "0 秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDuration(c.seconds, c.style), c.text) << c.seconds << " in style " << static_cast<int>(c.style);
    }
    // Infinity has no usable duration, so it gives the dash in these three styles, whereas the
    // finite 1e300 is held at a limit.
    for (const auto style : {DurationStyle::hoursAndMinutes, minutes, countdown}) {
        EXPECT_EQ(formatDuration(std::numeric_limits<double>::infinity(), style), "—");
    }
}

TEST_F(LocalizedTest, DurationsFollowTheInterfaceLanguage) {
    // The table leaves out the key "%d 小时" on purpose, so that the 120-minute check below meets a
    // missing entry and shows that the fallback works per text, not per language.
    writeTable("en", "a.strings",
               "\"%d 秒\" = \"%d s\";\n\"%d 分钟\" = \"%d min\";\n\"%d 小时 %d 分钟\" = \"%d h %d min\";\n");
    chooseLanguage("en");
    EXPECT_EQ(formatDuration(3660), "1 h 1 min");
    EXPECT_EQ(formatDuration(12), "12 s");
    EXPECT_EQ(formatRemainingMinutes(5), "5 min");
    EXPECT_EQ(formatRemainingMinutes(120), "2 小时");  // no entry: the Chinese text
}
