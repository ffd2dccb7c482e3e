#pragma once

#include <string>
#include <string_view>

namespace quelvara {

// Kernel texts (process names, paths) are bytes; these turn them into UTF-8 strings.

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUTF8(std::string_view bytes);

// The bytes as UTF-8, each ill-formed subsequence replaced by U+FFFD.
std::string decodeUTF8Lossy(std::string_view bytes);

// The bytes up to the first NUL (all of them when there is none), decoded as above.
std::string textUpToNul(std::string_view bytes);

}  // namespace quelvara
