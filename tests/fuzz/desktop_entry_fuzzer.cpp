// Desktop entry texts through GLib's key-file reader and the names taken from
// them: a name is never blank and never holds a control character; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/DesktopEntryNames.h"

using namespace quelvara;

namespace {

void checkPlain(const std::optional<std::string>& name) {
    if (!name) return;
    if (name->empty() || name->front() == ' ' || name->back() == ' ') std::abort();
    for (const char c : *name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto names = parseDesktopEntryNames(text)) {
        checkPlain(names->name);
        checkPlain(names->simplifiedChineseName);
        if (names->name && !names->simplifiedChineseName) std::abort();  // the Chinese name falls back to it
    }
    if (lastDotSeparatedPart(text).size() > text.size()) std::abort();
    return 0;
}
