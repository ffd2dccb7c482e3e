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
    std::string sign;
    if (!plain.empty() && plain.front() == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    const auto point = plain.find('.');
    std::string integer = plain.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
    const auto primary = static_cast<std::size_t>(std::max(1, locale.primaryGroupSize));
    const auto secondary = static_cast<std::size_t>(std::max(1, locale.secondaryGroupSize));
    const auto minimum = static_cast<std::size_t>(std::max(1, locale.minimumGroupingDigits));
    if (grouping && !locale.groupingSeparator.empty() && integer.size() >= primary + minimum) {
        // Groups are cut from the right: the primary one, then secondary ones.
        std::string grouped = integer.substr(integer.size() - primary);
        std::size_t left = integer.size() - primary;
        while (left > secondary) {
            grouped = integer.substr(left - secondary, secondary) + locale.groupingSeparator + grouped;
            left -= secondary;
        }
        integer = integer.substr(0, left) + locale.groupingSeparator + grouped;
    }
    std::string text = sign + integer;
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
    if (rounded >= 9223372036854775807.0) {
        return std::numeric_limits<long long>::max();
    }
    if (rounded <= -9223372036854775808.0) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(rounded);
}

}  // namespace quelvara
