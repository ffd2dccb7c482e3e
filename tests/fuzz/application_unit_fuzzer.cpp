// /proc/<pid>/cgroup texts and unit names: any bytes must give a unit that is a
// prefix of the cgroup path and an application ID that is usable (no "/", no
// control characters, UTF-8), or none; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ApplicationUnit.h"

using namespace quelvara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ApplicationUnit unit = parseApplicationUnit(text);
    const auto path = cgroupPathOf(text);
    if (!unit.unit.empty() && (!path || !path->starts_with(unit.unit))) std::abort();
    if (unit.applicationID && (unit.unit.empty() || !isUsableApplicationID(*unit.applicationID))) std::abort();
    // The bytes as one unit name, the first line as its slice.
    const std::size_t eol = text.find('\n');
    const std::string_view slice = eol == std::string_view::npos ? std::string_view{} : text.substr(0, eol);
    const std::string_view name = eol == std::string_view::npos ? text : text.substr(eol + 1);
    if (const auto id = applicationIDOfUnit(name, slice); id && !isUsableApplicationID(*id)) std::abort();
    (void)unescapeUnitName(text);
    return 0;
}
