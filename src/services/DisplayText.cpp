/*
 * Turns arbitrary bytes into text that fits on one line of the interface. displaySafeText walks
 * the input with a single index that decode advances, by the whole sequence when it is valid and
 * by one byte when it is not, so the loop moves on at every step. The code point then gets
 * replaced, dropped or written back by encode, which checks nothing and relies on decode for a
 * legal value.
 */
#include "services/DisplayText.h"

#include <cstdint>

namespace quelvara {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point of strict UTF-8 at `text[i]`; an invalid sequence yields U+FFFD over one byte.
char32_t decode(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The caller keeps `i` below the size, so the subtraction cannot wrap. A cut-off E2 82 at the
    // end gives two replacements, one per byte.
    if (text.size() - i < length) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The bit pattern alone is not enough: C0 AF decodes to 0x2F, below the 0x80 minimum of the
    // two-byte form, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return value;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string displaySafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decode(utf8, i);
        if (c < 0x20) {
            // A tab, 0x09, becomes U+2409. One input byte turns into three here, so the reserved
            // size is only a starting point.
            encode(0x2400 + c, out);  // the control pictures: ␀ … ␟
        } else if (c == 0x7F) {
            encode(0x2421, out);  // ␡
        } else if (c >= 0x80 && c <= 0x9F) {
            encode(kReplacement, out);
        } else if (c == 0x2028 || c == 0x2029) {
            encode(0x2424, out);  // ␤
        } else if (!isBidiControl(c)) {
            encode(c, out);
        }
    }
    return out;
}

}  // namespace quelvara
