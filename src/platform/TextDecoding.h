#pragma once

#include <string>
#include <string_view>

// isValidUTF8 and decodeUTF8Lossy: the one UTF-8 reader, which these readers use too.
#include "services/UTF8Text.h"

namespace quelvara {

// Kernel texts (process names, paths) are bytes; these turn them into UTF-8 strings.

// The bytes up to the first NUL (all of them when there is none), decoded as UTF-8 with each
// ill-formed sequence replaced by U+FFFD.
std::string textUpToNul(std::string_view bytes);

}  // namespace quelvara
