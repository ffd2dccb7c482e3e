#pragma once

#include <string>
#include <string_view>

namespace quelvara {

// A text that came from a process (name, command, project, path) made safe to show: C0 and C1
// control characters and DEL become visible symbols (U+2400 ..., U+2421, U+FFFD), line and
// paragraph separators the newline symbol, and the bidirectional controls (U+061C, U+200E,
// U+200F, U+202A–U+202E, U+2066–U+2069) are removed, so a name can neither break a line nor
// reorder the text around it. Bytes that are not UTF-8 become U+FFFD. Everything else is kept.
std::string displaySafeText(std::string_view utf8);

}  // namespace quelvara
