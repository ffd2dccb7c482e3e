// The one number parser against C's strtod in the C locale: the same number for every text
// strtod reads whole (no blanks in front), nothing for every other; out of range may be nothing.
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = quelvara::parseNumber<double>(text);

    const bool leadingBlank = !text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'));
    char* end = nullptr;
    errno = 0;
    const double expected = strtod_l(text.c_str(), &end, cLocale);
    const bool outOfRange = errno == ERANGE;
    const bool whole = !text.empty() && !leadingBlank && text.find('\0') == std::string::npos &&
                       end == text.c_str() + text.size();
    if (!whole) {
        if (parsed) std::abort();
        return 0;
    }
    if (!parsed) {
        if (!outOfRange) std::abort();
        return 0;
    }
    if (std::isnan(expected) != std::isnan(*parsed)) std::abort();
    if (!std::isnan(expected) && std::memcmp(&expected, &*parsed, sizeof expected) != 0) std::abort();

    // Integers: a whole text read as one is what strtoll reads from it.
    if (const auto whole64 = quelvara::parseNumber<std::int64_t>(text)) {
        char* integerEnd = nullptr;
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &integerEnd, 10);
        if (errno != 0 || integerEnd != text.c_str() + text.size() || value != *whole64) std::abort();
    }
    return 0;
}
