#pragma once

#include <optional>
#include <string_view>

#include "platform/ProcFsProcessReader.h"
#include "sampling/LoginSession.h"

namespace quelvara {

// /proc/<pid>/loginuid and /proc/<pid>/sessionid: one decimal number each, with an optional
// newline. None when either is malformed or unset (4294967295, what the kernel writes for a
// process outside any login).
std::optional<LoginSession> parseLoginSession(std::string_view loginUIDText, std::string_view sessionIDText);

// The session of the process whose directory is open; none when it has none or the files
// cannot be read (a kernel without audit support).
std::optional<LoginSession> readLoginSession(const ProcessDirectory& directory);

}  // namespace quelvara
