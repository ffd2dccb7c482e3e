/*
 * Feeds fillFormat up to four arguments of mixed kinds and a format text cut from the same input,
 * then passes format and result to samePlaceholders. Both results are dropped, so only a crash or
 * a sanitizer report fails a run.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/Localization.h"

// The first bytes choose the arguments, the rest is a format text as a table could hold it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<quelvara::FormatArgument> arguments;
    std::size_t at = 0;
    const std::size_t count = size > 0 ? data[at++] % 5 : 0;
    for (std::size_t i = 0; i < count && at < size; ++i) {
        const std::uint8_t choice = data[at++];
        switch (choice % 4) {
            case 0:
                // A value that itself looks like placeholders tries inserted text that could be
                // taken for format.
                arguments.emplace_back(std::string("%@%d"));
                break;
            case 1:
                arguments.emplace_back(static_cast<std::int64_t>(choice) * -1000000007LL);
                break;
            case 2:
                arguments.emplace_back(static_cast<double>(choice) / 7.0 * 1e10);
                break;
            default:
                // Here choice % 4 is 3, so choice % 8 is 3 (NaN) or 7 (minus infinity).
                arguments.emplace_back(choice % 8 == 3 ? __builtin_nan("") : -__builtin_inf());
                break;
        }
    }
    // at never passes size, so the length cannot wrap; it may be zero.
    const std::string_view format(reinterpret_cast<const char*>(data) + at, size - at);
    const quelvara::NumberFormatLocale locale{",", "."};
    const std::string text = quelvara::fillFormat(format, arguments, locale);
    (void)quelvara::samePlaceholders(format, text);
    return 0;
}
