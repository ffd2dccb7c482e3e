// Argument vectors of any bytes: every argument kept is NUL-free UTF-8. The name
// shown from a kernel name, an executable and the first argument of them is UTF-8
// and either the kernel's name or a file name that begins with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProcFsProcessReader.h"
#include "platform/SystemProcessMetricReader.h"
#include "platform/TextDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto arguments = quelvara::parseCmdline(bytes);
    const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    if (arguments.size() > nuls + 1) std::abort();
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos || !quelvara::isValidUTF8(argument)) std::abort();
    }
    const auto decoded = quelvara::decodeUTF8Lossy(bytes);
    if (!quelvara::isValidUTF8(decoded)) std::abort();

    // The first bytes as the kernel name (at most 15, no NUL), the first argument and
    // the decoded rest as the executable, as the reader has them.
    const std::string_view kernelName = bytes.substr(0, std::min<std::size_t>(bytes.find('\0'), 15));
    const std::string executable = quelvara::decodeUTF8Lossy(bytes.substr(kernelName.size()));
    const std::string_view first = arguments.empty() ? std::string_view() : std::string_view(arguments.front());
    const std::string shown = quelvara::SystemProcessMetricReader::processName(kernelName, executable, first);
    if (!quelvara::isValidUTF8(shown)) std::abort();
    if (!kernelName.empty() && shown != quelvara::decodeUTF8Lossy(kernelName) &&
        !(kernelName.size() == 15 && shown.size() > 15 && std::string_view(shown).starts_with(kernelName))) {
        std::abort();
    }
    return 0;
}
