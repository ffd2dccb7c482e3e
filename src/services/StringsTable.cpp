#include "services/StringsTable.h"

#include <cstdint>

#include "services/UTF8Text.h"

namespace quelvara {
namespace {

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

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (!isValidUTF8(text)) {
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
        table.insert_or_assign(std::move(*key), std::move(*value));
    }
    return table;
}

}  // namespace quelvara
