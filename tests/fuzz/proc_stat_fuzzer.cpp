// Per-process stat, status, io and statm texts and the swaps list: any bytes must parse or be refused, never crash.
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
    if (const auto statm = quelvara::parseProcStatm(text); statm && statm->residentPages < statm->sharedPages) {
        std::abort();
    }
    (void)quelvara::listsSwapArea(text);
    (void)quelvara::parseBootTime(text);
    return 0;
}
