#include "services/StringsTable.h"

#include <algorithm>
#include <cstdint>

namespace quelvara {
namespace {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skipBlanks(std::string_view line, std::size_t& at) {
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
}

// One quoted text starting at `at`; leaves `at` after the closing quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& at) {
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
    for (auto& [key, value] : other.texts) {
        texts.insert_or_assign(key, std::move(value));
    }
    for (auto& [key, forms] : other.plurals) {
        std::vector<PluralForm>& held = plurals[key];
        for (PluralForm& form : forms) addForm(held, std::move(form));
    }
}

std::optional<StringsTable> parseStringsTable(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (!isValidUtf8(text)) {
        return std::nullopt;
    }
    StringsTable table;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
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
