#pragma once

#include <cctype>
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "services/LocaleService.h"

namespace quelvara {

// A decimal number with exactly `fractionDigits` digits after the separator,
// rounded to the nearest with exact halves to the even digit, optionally grouped
// as the locale groups. Non-finite values give "—".
std::string formatDecimal(double value, int fractionDigits, const NumberFormatLocale& locale, bool grouping);

// Plain "%.Nf" without a locale: full stop, no grouping, halves to even.
std::string formatFixed(double value, int fractionDigits);

// Rounds half away from zero to a whole number, saturating at the 64-bit range;
// NaN gives 0.
long long roundHalfAwayFromZero(double value);

// The whole of `text` as a number, without any locale; nothing when any of it is no part of the
// number, or when the number does not fit the type. Integers: the digits of `base` with an
// optional '-' (no '+', no blanks). Floating point: what C's strtod reads in the C locale, an
// optional sign, decimal or "0x" hexadecimal digits with an exponent, "inf" or "nan", but no
// leading blanks (and out of range is nothing, not infinity).
template <class Number>
    requires std::integral<Number> || std::floating_point<Number>
std::optional<Number> parseNumber(std::string_view text, int base = 10) {
    Number value{};
    if constexpr (std::integral<Number>) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
        return value;
    } else {
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        auto format = std::chars_format::general;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            format = std::chars_format::hex;
            text.remove_prefix(2);
            // After the prefix only hexadecimal digits (strtod reads "0xinf" as a 0 and stops).
            if (!std::isxdigit(static_cast<unsigned char>(text.front())) && text.front() != '.') return std::nullopt;
        }
        // A second sign is no number ("+-1"); from_chars would take the '-'.
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return negative ? -value : value;
    }
}

}  // namespace quelvara
