#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Date.h"

namespace quelvara {

// The separators a locale uses for decimal numbers.
struct NumberFormatLocale {
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";  // empty: the locale does not group
    // Digits of the group next to the separator, of each group further left, and how
    // many digits must stand left of the first group before grouping starts
    // (Spanish writes "1000" but "10.000"; India "1,00,000").
    int primaryGroupSize = 3;
    int secondaryGroupSize = 3;
    int minimumGroupingDigits = 1;
    bool operator==(const NumberFormatLocale&) const = default;
};

// Locale facts the plain C++ code needs; the interface layer answers them from
// the desktop's locale. The default answers an English "C"-like locale.
class LocaleService {
public:
    virtual ~LocaleService() = default;
    // A number that changes whenever an answer below may have changed, so that a
    // caller may keep what it derived from them; none when answers may change at
    // any time (ask every time).
    virtual std::optional<std::uint64_t> revision() const { return std::nullopt; }
    // The user's system locale (follows the desktop settings, not the interface language).
    virtual NumberFormatLocale systemNumberLocale() const { return {}; }
    // The locale of an interface language ("zh-Hans", "en").
    virtual NumberFormatLocale numberLocale(std::string_view /*localeIdentifier*/) const { return {}; }
    // The user's preferred languages, most preferred first ("en-US", "zh-CN", …).
    virtual std::vector<std::string> preferredLanguages() const { return {}; }
    // Wall-clock time of day "HH:mm" in the system's time zone.
    virtual std::string timeOfDay(Date date) const;
    // Numeric date and time with seconds in the system's locale and time zone
    // ("2026/12/19 03:40:05" here; the interface layer uses the desktop's formats).
    virtual std::string dateTimeText(Date date) const {
        const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970(date)));
        std::tm local{};
        if (localtime_r(&t, &local) == nullptr) return {};
        char text[64];
        const std::size_t length = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
        return std::string(text, length);
    }
};

LocaleService& localeService();
void setLocaleService(std::shared_ptr<LocaleService> service);
// Changes whenever the standard defaults or the locale service is replaced.
std::uint64_t servicesGeneration();

}  // namespace quelvara
