#pragma once

#include <string>
#include <string_view>

namespace quelvara {

// Unicode text helpers for ordering and searching names (ICU underneath).
// All take UTF-8; malformed bytes count as U+FFFD.

// Default Unicode lower-case mapping, independent of locale.
std::string lowercased(std::string_view text);
// The same mapping in place: no allocation for ASCII text.
void lowercase(std::string& text);
// Every byte below 0x80.
bool isASCII(std::string_view text);
// Case-insensitive comparison with runs of digits compared by value: <0, 0, >0.
int naturalCompare(std::string_view a, std::string_view b);
// Code-point comparison after canonical composition (NFC): <0, 0, >0.
int normalizedCompare(std::string_view a, std::string_view b);
// Case-insensitive substring test (full case folding).
bool containsIgnoringCase(std::string_view text, std::string_view query);

}  // namespace quelvara
