#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/LocaleService.h"

namespace quelvara {

enum class AppLanguage { system, simplifiedChinese, english };

std::string_view rawValue(AppLanguage language);
std::optional<AppLanguage> appLanguageFromRaw(std::string_view raw);
std::span<const AppLanguage> allAppLanguages();
// "zh-Hans" or "en"; `system` picks from the user's preferred languages.
std::string localeIdentifier(AppLanguage language);
// The language stored under "interfaceLanguage" (unusable or missing: system).
AppLanguage storedInterfaceLanguage();

// One argument of a format text: "%@" takes text, "%d" a whole number,
// "%.Nf" / "%f" a number.
using FormatArgument = std::variant<std::string, std::int64_t, double>;

// Fills a format text with the arguments in order, numbers in the given locale
// (no grouping). Placeholders: %@ text, %d / %i / %ld / %lld whole number,
// %f / %.Nf number (N up to 17), %% a percent sign; any other "%" is plain text.
// An argument of another type is written as its own plain text (a number for %d
// rounded half away from zero); a missing argument leaves its placeholder as written.
std::string fillFormat(std::string_view format, const std::vector<FormatArgument>& arguments,
                       const NumberFormatLocale& locale);
// Whether two format texts take the same kinds of argument in the same order
// (the digits of %.Nf may differ).
bool samePlaceholders(std::string_view a, std::string_view b);

// The plural category of a count in a language ("one", "other", …), which picks a
// table's count form of a format text (see StringsTable.h).
std::string_view pluralCategory(std::string_view languageCode, std::int64_t count);

// The code of the chosen interface language ("zh-Hans" or "en"), as the lookups use it.
std::string interfaceLanguageCode();

// The text in the chosen interface language, or the key itself.
std::string localized(std::string_view key);
// The format text in the chosen language, filled with the arguments in order. Where
// the table has count forms of it, the counts of the arguments pick one.
std::string localizedFormat(std::string_view key, const std::vector<FormatArgument>& arguments);
// The table's text for the key in one language, or the key.
std::string localizedFromTable(std::string_view key, std::string_view code);

// Where the "<code>.lproj" folders are; by default "resources" next to the executable.
void setLocalizationDirectory(std::filesystem::path directory);
std::filesystem::path localizationDirectory();

}  // namespace quelvara
