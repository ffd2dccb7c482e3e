#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sampling/SampleModel.h"

namespace quelvara {

// A process that may be ended, as it was listed or as it is now.
struct ProcessTerminationTarget {
    ProcessIdentity identity;
    std::uint32_t userID = 0;  // effective user id
    std::string name;          // short process name
    std::optional<LoginSession> loginSession = std::nullopt;

    // The target of a listed process, as the store keeps it for every sample.
    static ProcessTerminationTarget from(const ProcessMetric& process) {
        return {process.identity, process.userID, process.name, process.loginSession};
    }
    bool operator==(const ProcessTerminationTarget&) const = default;
};

// A fresh read of one process. `unreadable` is never a sign that the process
// ended: it may well still run.
struct ProcessIdentityRead {
    enum class Status { present, gone, unreadable };
    Status status = Status::unreadable;
    std::optional<ProcessTerminationTarget> target;  // set only when present
    int error = 0;                                   // the system error of an unreadable read

    static ProcessIdentityRead present(ProcessTerminationTarget target) {
        return {Status::present, std::move(target), 0};
    }
    static ProcessIdentityRead gone() { return {Status::gone, std::nullopt, 0}; }
    static ProcessIdentityRead unreadable(int error) { return {Status::unreadable, std::nullopt, error}; }
    bool operator==(const ProcessIdentityRead&) const = default;
};

class ProcessIdentityReading {
public:
    virtual ~ProcessIdentityReading() = default;
    // Gone: no such process, or it has exited (a zombie counts as exited).
    virtual ProcessIdentityRead readTarget(std::int32_t pid) const = 0;
};

}  // namespace quelvara
