#include "shell/DashboardSizeOption.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace quelvara {
namespace {

// strtod in the C locale, independent of the process locale (Qt sets it from the user's).
std::optional<double> parseWholeNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // strtod skips leading blanks; the option does not accept them.
    const unsigned char first = static_cast<unsigned char>(text.front());
    if (first == ' ' || (first >= '\t' && first <= '\r')) {
        return std::nullopt;
    }
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<DashboardContentSize> dashboardSizeOverride(const std::vector<std::string>& arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--dashboard-size");
    if (option == arguments.end() || arguments.end() - option < 3) {
        return std::nullopt;
    }
    const auto width = parseWholeNumber(*(option + 1));
    const auto height = parseWholeNumber(*(option + 2));
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height) || !(*width > 0) || !(*height > 0)) {
        return std::nullopt;
    }
    return DashboardContentSize{std::max(*width, 960.0), std::max(*height, 640.0)};
}

DashboardContentSize initialDashboardContentSize(const std::vector<std::string>& arguments,
                                                 std::optional<DashboardContentSize> screenAvailableSize) {
    if (const auto size = dashboardSizeOverride(arguments)) {
        return *size;
    }
    const DashboardContentSize screen = screenAvailableSize.value_or(DashboardContentSize{1440, 900});
    return {std::min(screen.width, 1440.0), std::min(screen.height, 900.0)};
}

}  // namespace quelvara
