// Process texts made safe to show: any bytes give valid UTF-8 without controls, once and for all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/DisplayText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
