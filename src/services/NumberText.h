#pragma once

#include <string>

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

}  // namespace quelvara
