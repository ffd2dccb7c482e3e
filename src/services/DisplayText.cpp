#include "services/DisplayText.h"

#include <cstdint>

#include "services/UTF8Text.h"

namespace quelvara {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point at `text[i]`, advancing `i`; an ill-formed sequence reads as U+FFFD.
char32_t decode(std::string_view text, std::size_t& i) {
    const UTF8Step step = readUTF8(text, i);
    i += step.length;
    return step.codePoint.value_or(kReplacement);
}

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string displaySafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // No increment here: decode moves `i` past each sequence, for instance by 3 for a well-formed
    // U+2028.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decode(utf8, i);
        if (c < 0x20) {
            // Adding the code to 0x2400 gives its picture: tab, 0x09, becomes U+2409.
            appendUTF8(0x2400 + c, out);  // the control pictures: ␀ … ␟
        } else if (c == 0x7F) {
            appendUTF8(0x2421, out);  // ␡
        } else if (c >= 0x80 && c <= 0x9F) {
            appendUTF8(kReplacement, out);
        } else if (c == 0x2028 || c == 0x2029) {
            appendUTF8(0x2424, out);  // ␤
        } else if (!isBidiControl(c)) {
            appendUTF8(c, out);
        }
    }
    return out;
}

}  // namespace quelvara
