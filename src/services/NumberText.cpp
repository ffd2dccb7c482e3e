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
    if (grouping && integer.size() > 3) {
        std::string grouped;
        const std::size_t head = integer.size() % 3;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            if (i != 0 && i >= head && (i - head) % 3 == 0) {
                grouped += locale.groupingSeparator;
            }
            grouped += integer[i];
        }
        integer = grouped;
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
