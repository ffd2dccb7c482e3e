// Per-process stat and status texts: any bytes must parse or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProcFsProcessReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto stat = quelvara::parseProcStat(text)) {
        // The name is the text between the first '(' and the last ')'.
        const std::size_t open = text.find('(');
        const std::size_t close = text.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos ||
            stat->name != text.substr(open + 1, close - open - 1)) {
            std::abort();
        }
    }
    (void)quelvara::parseProcStatus(text);
    (void)quelvara::parseProcIo(text);
    (void)quelvara::parseBootTime(text);
    return 0;
}
