// Process texts made safe to show: any bytes give valid UTF-8 without controls, once and for all;
// and the UTF-8 reader under them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/DisplayText.h"
#include "services/UTF8Text.h"

// The one UTF-8 reader: its steps cover the bytes, each code point is the bytes it was read from,
// and the lossy decoding is valid UTF-8 that leaves valid text as it was.
namespace {
void checkUTF8Reader(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const quelvara::UTF8Step step = quelvara::readUTF8(bytes, at);
        if (step.length == 0 || step.length > bytes.size() - at) std::abort();
        if (step.codePoint) {
            std::string written;
            quelvara::appendUTF8(*step.codePoint, written);
            if (written != bytes.substr(at, step.length)) std::abort();
        } else if (step.length > 3) {
            std::abort();
        }
        at += step.length;
    }
    const std::string lossy = quelvara::decodeUTF8Lossy(bytes);
    if (!quelvara::isValidUTF8(lossy)) std::abort();
    if (quelvara::isValidUTF8(bytes) != (lossy == bytes)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkUTF8Reader(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string safe = quelvara::displaySafeText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const char byte : safe) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7F) std::abort();
    }
    // Valid UTF-8 comes back unchanged, so a second pass changes nothing.
    if (quelvara::displaySafeText(safe) != safe) std::abort();
    // No bidirectional control survives (U+202A–E, U+2066–9, U+200E/F: E2 80 8E/8F, E2 80 AA–AE, E2 81 A6–A9).
    for (std::size_t i = 0; i + 2 < safe.size(); ++i) {
        const auto a = static_cast<unsigned char>(safe[i]);
        const auto b = static_cast<unsigned char>(safe[i + 1]);
        const auto c = static_cast<unsigned char>(safe[i + 2]);
        if (a == 0xE2 && b == 0x80 && (c == 0x8E || c == 0x8F || (c >= 0xAA && c <= 0xAE))) std::abort();
        if (a == 0xE2 && b == 0x81 && c >= 0xA6 && c <= 0xA9) std::abort();
    }
    return 0;
}
