#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvara {

// One count form of a text: the plural category each whole-number placeholder of
// the key stands in, in order ("zero", "one", "two", "few", "many", "other", or
// "*" for any count), and the text to use when the counts fall in them.
struct PluralForm {
    std::vector<std::string> categories;
    std::string text;
    bool operator==(const PluralForm&) const = default;
};

struct StringsTable {
    std::map<std::string, std::string, std::less<>> texts;
    // The count forms of a key, in the order they were read.
    std::map<std::string, std::vector<PluralForm>, std::less<>> plurals;

    // Adds the entries of `other`; an entry for a key (and, for a count form, the
    // same categories) replaces the one already held.
    void merge(StringsTable other);
};

// Reads one table file: UTF-8, one `"key" = "value";` per line, escapes \" \\ \n \t,
// blank lines and lines starting with // ignored. A count form of a key is written
// `"key" [one] = "value";`, one category per whole-number placeholder of the key,
// separated by commas ("%d 个来源 · %d 个进程" [*, one] = "%d sources · %d process";).
// A later entry for the same key (and categories) replaces an earlier one. Any line
// that is none of these, an unknown escape or category, or bytes that are not UTF-8
// make the whole file unusable (no value).
std::optional<StringsTable> parseStringsTable(std::string_view text);

// Whether `category` names a plural category ("*" included).
bool isPluralCategory(std::string_view category);

}  // namespace quelvara
