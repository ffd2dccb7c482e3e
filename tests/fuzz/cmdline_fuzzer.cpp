// Argument vectors of any bytes: every argument kept is NUL-free UTF-8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProcFsProcessReader.h"
#include "platform/TextDecoding.h"

// The fuzzer treats an abort as a finding, so each broken guarantee ends in one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto arguments = quelvara::parseCmdline(bytes);
    const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    // NUL bytes separate arguments, so n of them allow at most n + 1: "a\0b" has one and yields
    // two.
    if (arguments.size() > nuls + 1) std::abort();
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos || !quelvara::isValidUTF8(argument)) std::abort();
    }
    // The lossy decoder gets the same raw bytes, NULs included.
    const auto decoded = quelvara::decodeUTF8Lossy(bytes);
    if (!quelvara::isValidUTF8(decoded)) std::abort();
    return 0;
}
