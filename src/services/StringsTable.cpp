/*
 * Turns the text of a strings table into two maps, plain texts and count forms, and merges one
 * such table into another. Parsing takes one line at a time and moves a single cursor, `at`,
 * through it: the helpers start reading at the cursor and leave it behind what they consumed. A
 * helper that meets malformed input returns no value, and the parser gives up at once, so a
 * half-read table never reaches the caller. Parsing and merging both add count forms through
 * addForm, which keeps the replacement rule the same in the two.
 */
#include "services/StringsTable.h"

#include <algorithm>
#include <cstdint>

#include "services/UTF8Text.h"

namespace quelvara {
namespace {

// The carriage return counts as blank so that lines ending in CR LF parse like those ending in LF:
// the split at the line feed leaves it at the end of the line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skipBlanks(std::string_view line, std::size_t& at) {
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
}

// One quoted text starting at `at`; leaves `at` after the closing quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& at) {
    // The bounds test comes first, so a cursor at the end of the line gives no value instead of an
    // out-of-range read.
    if (at >= line.size() || line[at] != '"') {
        return std::nullopt;
    }
    ++at;
    std::string text;
    while (at < line.size()) {
        const char c = line[at++];
        if (c == '"') {
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, and reading on would pass the
        // end of the line.
        if (at >= line.size()) {
            return std::nullopt;
        }
        switch (line[at++]) {
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            default:
                return std::nullopt;
        }
    }
    // The line ended before a closing quote. A text cannot run on into the next line; a line break
    // inside it is written \n.
    return std::nullopt;
}

// "[one, *]" starting at `at`; leaves `at` after the "]". At least one category.
std::optional<std::vector<std::string>> readCategories(std::string_view line, std::size_t& at) {
    if (at >= line.size() || line[at] != '[') {
        return std::nullopt;
    }
    ++at;
    std::vector<std::string> categories;
    while (true) {
        skipBlanks(line, at);
        const std::size_t start = at;
        while (at < line.size() && line[at] != ',' && line[at] != ']' && !isBlank(line[at])) {
            ++at;
        }
        const std::string_view category = line.substr(start, at - start);
        // An empty name is no category, so "[]" and "[one,]" are both refused here.
        if (!isPluralCategory(category)) {
            return std::nullopt;
        }
        categories.emplace_back(category);
        skipBlanks(line, at);
        if (at >= line.size()) {
            return std::nullopt;
        }
        if (line[at++] == ']') {
            return categories;
        }
    }
}

// A form for the same categories replaces the one held; others are added in order.
void addForm(std::vector<PluralForm>& held, PluralForm form) {
    // The whole list is compared, order included: [one, *] and [*, one] are two separate forms. A
    // replaced form keeps its old place in the list and only its text changes.
    const auto same = std::find_if(held.begin(), held.end(),
                                   [&](const PluralForm& h) { return h.categories == form.categories; });
    if (same != held.end()) {
        same->text = std::move(form.text);
    } else {
        held.push_back(std::move(form));
    }
}

}  // namespace

bool isPluralCategory(std::string_view category) {
    for (const std::string_view known : {"zero", "one", "two", "few", "many", "other", "*"}) {
        if (category == known) return true;
    }
    return false;
}

void StringsTable::merge(StringsTable other) {
    // `other` is the function's own copy, so its values can be moved out. Map keys are const and
    // are copied.
    for (auto& [key, value] : other.texts) {
        texts.insert_or_assign(key, std::move(value));
    }
    for (auto& [key, forms] : other.plurals) {
        // Creates an empty list when the key has no count forms yet.
        std::vector<PluralForm>& held = plurals[key];
        for (PluralForm& form : forms) addForm(held, std::move(form));
    }
}

std::optional<StringsTable> parseStringsTable(std::string_view text) {
    // A leading byte order mark is dropped, since the first line would otherwise start with
    // neither a quote, a blank nor a comment.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Checked once for the whole text. After that the helpers may compare single bytes: in
    // well-formed UTF-8 a quote, bracket or backslash byte is never part of a longer character.
    if (!isValidUTF8(text)) {
        return std::nullopt;
    }
    StringsTable table;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Steps past the line feed too; a last line without one uses up the rest, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        std::size_t at = 0;
        skipBlanks(line, at);
        if (at == line.size() || line.substr(at).starts_with("//")) {
            continue;
        }
        auto key = readQuoted(line, at);
        if (!key) {
            return std::nullopt;
        }
        skipBlanks(line, at);
        std::optional<std::vector<std::string>> categories;
        // The bracket decides between a count form and a plain text; `categories` stays without a
        // value for the latter.
        if (at < line.size() && line[at] == '[') {
            categories = readCategories(line, at);
            if (!categories) {
                return std::nullopt;
            }
            skipBlanks(line, at);
        }
        if (at >= line.size() || line[at] != '=') {
            return std::nullopt;
        }
        ++at;
        skipBlanks(line, at);
        auto value = readQuoted(line, at);
        if (!value) {
            return std::nullopt;
        }
        skipBlanks(line, at);
        if (at >= line.size() || line[at] != ';') {
            return std::nullopt;
        }
        ++at;
        skipBlanks(line, at);
        // Nothing but blanks may follow the semicolon, so a // comment behind an entry makes the
        // parse fail.
        if (at != line.size()) {
            return std::nullopt;
        }
        if (categories) {
            addForm(table.plurals[std::move(*key)], {std::move(*categories), std::move(*value)});
        } else {
            table.texts.insert_or_assign(std::move(*key), std::move(*value));
        }
    }
    return table;
}

}  // namespace quelvara
