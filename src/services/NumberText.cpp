/*
 * Turns doubles into decimal text and whole numbers. formatDecimal takes the plain digits from
 * formatFixed, so rounding is settled before grouping and a carry such as 999.9 to "1000" is
 * grouped correctly. It then rebuilds the text with the locale's separators. The dash for
 * non-finite values passes through untouched.
 */
#include "services/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quelvara {

std::string formatFixed(double value, int fractionDigits) {
    if (!std::isfinite(value)) {
        return "—";
    }
    if (value == 0) {
        value = 0;  // no "-0"
    }
    // to_chars rounds the exact binary value; exact ties go to even.
    char buffer[400];
    // The longest case fits the buffer: 309 integer digits, a sign, a point and 17 decimals make
    // 328 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::max(0, std::min(fractionDigits, 17)));
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // "-0.0" after rounding reads as 0.
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string formatDecimal(double value, int fractionDigits, const NumberFormatLocale& locale, bool grouping) {
    std::string plain = formatFixed(value, fractionDigits);
    if (plain == "—") {
        return plain;
    }
    const bool negative = !plain.empty() && plain.front() == '-';
    std::string_view digits(plain);
    // The sign comes off first so that it is not counted as a digit when grouping is decided.
    if (negative) {
        digits.remove_prefix(1);
    }
    const auto point = digits.find('.');
    std::string integer(digits.substr(0, point));
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const auto primary = static_cast<std::size_t>(std::max(1, locale.primaryGroupSize));
    const auto secondary = static_cast<std::size_t>(std::max(1, locale.secondaryGroupSize));
    const auto minimum = static_cast<std::size_t>(std::max(1, locale.minimumGroupingDigits));
    if (grouping && !locale.groupingSeparator.empty() && integer.size() >= primary + minimum) {
        // Groups are cut from the right: the primary one, then secondary ones; the rest leads.
        std::size_t lead = integer.size() - primary;
        std::size_t secondaryGroups = 0;
        // Stops with at least one digit in `lead`, so no separator comes first. For "1234567" with
        // sizes 3 and 2, `lead` goes from 4 to 2 with one secondary group, giving "12,34,567".
        while (lead > secondary) {
            lead -= secondary;
            ++secondaryGroups;
        }
        std::string grouped;
        grouped.append(integer, 0, lead);
        std::size_t at = lead;
        for (std::size_t g = 0; g <= secondaryGroups; ++g) {
            const std::size_t size = g < secondaryGroups ? secondary : primary;
            grouped += locale.groupingSeparator;
            grouped.append(integer, at, size);
            at += size;
        }
        integer = std::move(grouped);
    }
    std::string text = negative ? "-" : "";
    text += integer;
    if (!fraction.empty()) {
        text += locale.decimalSeparator;
        text += fraction;
    }
    return text;
}

long long roundHalfAwayFromZero(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    // As a double this constant is 2^63, one above the largest long long, so `>=` catches the
    // first value whose cast would be undefined.
    if (rounded >= 9223372036854775807.0) {
        return std::numeric_limits<long long>::max();
    }
    if (rounded <= -9223372036854775808.0) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(rounded);
}

}  // namespace quelvara
