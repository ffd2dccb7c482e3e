#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// Reads one table file: UTF-8, one `"key" = "value";` per line, escapes \" \\ \n \t,
// blank lines and lines starting with // ignored. A later entry for the same key
// replaces an earlier one. Any line that is none of these, an unknown escape or
// bytes that are not UTF-8 make the whole file unusable (no value).
std::optional<StringsTable> parseStringsTable(std::string_view text);

}  // namespace quelvara
