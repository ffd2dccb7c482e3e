/*
 * Checks and repairs UTF-8 in byte strings from the kernel. One scanner measures the sequence at a
 * position and gives a positive length for a good one or a negative length for a bad one. The
 * validator stops at the first negative, while the decoder replaces that stretch and goes on. The
 * length is never zero, so both loops always advance.
 */
#include "platform/TextDecoding.h"

#include <cstddef>

namespace quelvara {

namespace {

// Length of the well-formed sequence starting at `i`, or the length of its maximal
// ill-formed prefix negated (at least one byte), following the Unicode recommendation.
std::ptrdiff_t sequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        // Only the second byte has a narrower range: E0 80 80 would be an overlong form, so after
        // E0 it must be at least A0.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        // F4 90 would already lie past U+10FFFF.
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    std::size_t taken = 1;
    for (std::size_t k = 0; k < need; ++k) {
        const std::size_t at = i + 1 + k;
        if (at >= s.size()) return -static_cast<std::ptrdiff_t>(taken);
        const unsigned char b = byte(at);
        const unsigned char low = k == 0 ? lo : 0x80;
        const unsigned char high = k == 0 ? hi : 0xBF;
        // The offending byte is not counted, as it may start the next sequence: E2 82 41 gives -2,
        // and the 41 is then read as "A".
        if (b < low || b > high) return -static_cast<std::ptrdiff_t>(taken);
        ++taken;
    }
    return static_cast<std::ptrdiff_t>(taken);
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::ptrdiff_t n = sequenceLength(bytes, i);
        if (n < 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::string decodeUTF8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::ptrdiff_t n = sequenceLength(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            // One U+FFFD stands for the whole ill-formed stretch, so the output can be longer than
            // the input: a lone FF grows from one byte to three.
            out.append("\xEF\xBF\xBD");
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

std::string textUpToNul(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    return decodeUTF8Lossy(nul == std::string_view::npos ? bytes : bytes.substr(0, nul));
}

}  // namespace quelvara
