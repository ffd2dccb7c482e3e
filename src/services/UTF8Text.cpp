/*
 * Decodes UTF-8 one step at a time and builds validation and lossy decoding on that step, so both
 * agree on what is ill-formed. Each step reports at least one byte, which keeps the two loops
 * moving. Writing a code point is separate and checks nothing.
 */
#include "services/UTF8Text.h"

namespace quelvara {

UTF8Step readUTF8(std::string_view text, std::size_t at) {
    // The cast matters where char is signed: a byte such as 0xE4 would compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t need = 0;
    char32_t value = 0;
    // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values past
    // U+10FFFF (F4); C0, C1 and F5 to FF start nothing.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {std::nullopt, 1};
    }
    std::size_t taken = 1;
    for (std::size_t k = 0; k < need; ++k) {
        const std::size_t next = at + 1 + k;
        // The text ends inside the sequence: E4 B8 at the end gives no code point and length 2.
        if (next >= text.size()) return {std::nullopt, taken};
        const unsigned char b = byte(next);
        // The offending byte is not counted, so the next step starts at it and can still read it
        // as a character.
        if (b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) return {std::nullopt, taken};
        // Each following byte adds six bits: E4 B8 AA goes from 4 to 0x138 to 0x4E2A.
        value = (value << 6) | (b & 0x3F);
        ++taken;
    }
    return {value, taken};
}

bool isValidUTF8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const UTF8Step step = readUTF8(bytes, i);
        if (!step.codePoint) return false;
        i += step.length;
    }
    return true;
}

std::string decodeUTF8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const UTF8Step step = readUTF8(bytes, i);
        if (step.codePoint) {
            out.append(bytes.substr(i, step.length));
        } else {
            // These three bytes are U+FFFD in UTF-8.
            out.append("\xEF\xBF\xBD");
        }
        i += step.length;
    }
    return out;
}

void appendUTF8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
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

}  // namespace quelvara
