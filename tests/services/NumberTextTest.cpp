/*
 * Checks how numbers become text and text becomes numbers, with results that don't hang on the
 * process locale. Separators and group sizes come from a NumberFormatLocale passed in, and each
 * parse gives a value for the whole text or nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "services/NumberText.h"

using namespace quelvara;

TEST(NumberText, FixedRoundsExactHalvesToEven) {
    struct Case { double value; int digits; const char* text; };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and 0.38. -0.4 rounds to zero and loses its minus sign.
    const Case cases[] = {
        {0.5, 0, "0"}, {1.5, 0, "2"}, {2.5, 0, "2"}, {0.125, 2, "0.12"}, {0.375, 2, "0.38"},
        {-0.4, 0, "0"}, {-1.5, 0, "-2"}, {2.675, 2, "2.67"},  // 2.675 lies just below the tie in binary
        {1e20, 0, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.value, c.digits), c.text) << c.value;
    }
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 1), "—");
}

TEST(NumberText, GroupsThousandsWithTheLocaleSeparators) {
    const NumberFormatLocale german{",", "."};
    EXPECT_EQ(formatDecimal(1234567.25, 1, german, true), "1.234.567,2");
    EXPECT_EQ(formatDecimal(-1234, 0, NumberFormatLocale{}, true), "-1,234");
    EXPECT_EQ(formatDecimal(123, 0, NumberFormatLocale{}, true), "123");
    EXPECT_EQ(formatDecimal(123456, 0, NumberFormatLocale{}, true), "123,456");
    EXPECT_EQ(formatDecimal(12345, 0, NumberFormatLocale{}, false), "12345");
}

TEST(NumberText, GroupsInTheLocalesShape) {
    NumberFormatLocale spanish{",", "."};
    // Two digits must stand before the first separator: 1000 would have one and stays whole, 10000
    // has two and becomes "10.000".
    spanish.minimumGroupingDigits = 2;
    NumberFormatLocale indian;
    // The last group keeps three digits and those before it take two: 12345678 becomes
    // 1,23,45,678.
    indian.secondaryGroupSize = 2;
    NumberFormatLocale ungrouped;
    // Without a separator nothing is inserted, although the call asks for grouping.
    ungrouped.groupingSeparator.clear();
    struct Case { double value; int digits; const NumberFormatLocale* locale; const char* text; };
    const Case cases[] = {
        {1000, 0, &spanish, "1000"},          {9999.5, 1, &spanish, "9999,5"},
        {10000, 0, &spanish, "10.000"},       {-1234567, 0, &spanish, "-1.234.567"},
        {1000, 0, &indian, "1,000"},          {100000, 0, &indian, "1,00,000"},
        {12345678.25, 1, &indian, "1,23,45,678.2"}, {1234567, 0, &ungrouped, "1234567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDecimal(c.value, c.digits, *c.locale, true), c.text) << c.value;
    }
}

TEST(NumberText, RoundHalfAwayFromZeroSaturates) {
    EXPECT_EQ(roundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(roundHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(roundHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN()), 0);
    // Values beyond the integer's range stop at its limits; converting them directly would be
    // undefined behaviour.
    EXPECT_EQ(roundHalfAwayFromZero(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundHalfAwayFromZero(-1e300), std::numeric_limits<long long>::min());
}

TEST(NumberText, ParsesTheWholeTextAsANumberOrNothing) {
    struct IntegerCase { const char* text; std::optional<std::int64_t> value; };
    // The last row is one above the largest value and gives nothing, not the limit.
    const IntegerCase integers[] = {
        {"0", 0},       {"45000", 45000}, {"-5000", -5000}, {"", std::nullopt},  {"+45", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"4.5", std::nullopt}, {"1e3", std::nullopt},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : integers) EXPECT_EQ(parseNumber<std::int64_t>(c.text), c.value) << c.text;
    EXPECT_EQ(parseNumber<std::uint64_t>("-1"), std::nullopt);
    EXPECT_EQ(parseNumber<std::uint32_t>("4294967296"), std::nullopt);
    // The base alone selects hexadecimal: 1 * 16 + 15 = 31. A "0x" prefix is rejected for
    // integers, while the floating cases below accept it.
    EXPECT_EQ(parseNumber<std::uint64_t>("1f", 16), 31u);
    EXPECT_EQ(parseNumber<std::uint64_t>("0x1f", 16), std::nullopt);

    // As strtod reads them in the C locale, whatever the process locale.
    struct FloatingCase { const char* text; std::optional<double> value; };
    // Hexadecimal digits work with or without an exponent: 0x4b0 is 4 * 256 + 11 * 16 = 1200, and
    // -0x.8p1 is -(0.5 * 2) = -1.
    const FloatingCase floating[] = {
        {"1200", 1200},      {"+1200", 1200},     {"-5", -5},          {"1e3", 1000},       {"1.5E-1", 0.15},
        {".5", 0.5},         {"5.", 5},           {"0x4b0", 1200},     {"0X1P3", 8},        {"-0x.8p1", -1},
        {"inf", HUGE_VAL},   {"-Infinity", -HUGE_VAL},
        {"", std::nullopt},  {"+", std::nullopt}, {"0x", std::nullopt}, {"0xg", std::nullopt},
        {"0xinf", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt}, {"0x-1", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"abc", std::nullopt},
        {"1e", std::nullopt}, {"1e400", std::nullopt},  // too large: nothing
    };
    for (const auto& c : floating) EXPECT_EQ(parseNumber<double>(c.text), c.value) << c.text;
    // Kept out of the table because NaN is unequal even to itself, so EXPECT_EQ would fail on a
    // correct result.
    const auto nan = parseNumber<double>("nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}
