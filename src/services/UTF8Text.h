#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

// The one reader of UTF-8 (kernel texts, tables, texts to show).

// One step at `text[at]`, with `at` inside the text: the code point and the bytes it takes, or,
// at an ill-formed sequence (overlong form, surrogate, past U+10FFFF, cut short), no code point
// and the length of its longest ill-formed start, at least one byte: one U+FFFD stands for it
// (the Unicode recommendation, as Qt and ICU read it).
struct UTF8Step {
    std::optional<char32_t> codePoint;
    std::size_t length = 1;
};
UTF8Step readUTF8(std::string_view text, std::size_t at);

// True when the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view bytes);

// The bytes as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string decodeUTF8Lossy(std::string_view bytes);

// A code point (at most U+10FFFF, no surrogate) written as UTF-8.
void appendUTF8(char32_t codePoint, std::string& out);

}  // namespace quelvara
