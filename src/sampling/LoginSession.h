#pragma once

#include <cstdint>

namespace quelvara {

// A process's login session as the kernel's audit layer keeps it: set once by the login
// (pam_loginuid writes the login uid, the kernel then assigns a new session id), inherited by
// every child, and never joined later. Processes the init system starts have none.
struct LoginSession {
    std::uint32_t loginUID = 0;
    std::uint32_t sessionID = 0;
    bool operator==(const LoginSession&) const = default;
};

}  // namespace quelvara
