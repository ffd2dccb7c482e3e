/*
 * Turns a process's two login files into one LoginSession, which exists only when both numbers
 * parse and neither is the unset value.
 */
#include "platform/ProcLoginSessionReader.h"

#include <cstdint>
#include <string>

#include "services/NumberText.h"

namespace quelvara {
namespace {

constexpr std::uint32_t kUnset = 4294967295u;

std::optional<std::uint32_t> parseField(std::string_view text) {
    // One trailing newline is dropped; the first character must then be a digit, so a sign or
    // leading space is refused before parseNumber runs.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto value = parseNumber<std::uint32_t>(text);
    if (value == kUnset) return std::nullopt;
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
    // Both reads go through one open directory, so the two numbers belong to the same process.
    const auto loginUID = directory.readFile("loginuid", error, 64);
    if (!loginUID) return std::nullopt;
    const auto sessionID = directory.readFile("sessionid", error, 64);
    if (!sessionID) return std::nullopt;
    return parseLoginSession(*loginUID, *sessionID);
}

}  // namespace quelvara
