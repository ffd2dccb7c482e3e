// The loginuid and sessionid texts: any bytes must parse or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProcLoginSessionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line is the login uid, the rest the session id.
    const std::size_t split = text.find('\n');
    const std::string_view loginUID = split == std::string_view::npos ? text : text.substr(0, split + 1);
    const std::string_view sessionID = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    if (const auto session = quelvara::parseLoginSession(loginUID, sessionID)) {
        // Unset is never a session.
        if (session->loginUID == 4294967295u || session->sessionID == 4294967295u) std::abort();
    }
    return 0;
}
