/*
 * Turns the audit login id and session id of one process into a pair that exists only when both
 * numbers do. The reader fetches the two small texts through the already open process directory,
 * and the parser judges them without file access.
 */
#include "platform/ProcLoginSessionReader.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace quelvara {
namespace {

constexpr std::uint32_t kUnset = 4294967295u;

std::optional<std::uint32_t> parseField(std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Needing the whole text consumed rejects "12x" and a second newline; a number past 32 bits
    // fails through the error code.
    if (error != std::errc() || end != text.data() + text.size() || value == kUnset) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LoginSession> parseLoginSession(std::string_view loginUIDText, std::string_view sessionIDText) {
    const auto loginUID = parseField(loginUIDText);
    const auto sessionID = parseField(sessionIDText);
    if (!loginUID || !sessionID) return std::nullopt;
    return LoginSession{*loginUID, *sessionID};
}

std::optional<LoginSession> readLoginSession(const ProcessDirectory& directory) {
    int error = 0;
    const auto loginUID = directory.readFile("loginuid", error, 64);
    // A failed first read ends here, leaving sessionid unread.
    if (!loginUID) return std::nullopt;
    const auto sessionID = directory.readFile("sessionid", error, 64);
    if (!sessionID) return std::nullopt;
    return parseLoginSession(*loginUID, *sessionID);
}

}  // namespace quelvara
