#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sampling/ProcessIdentityReading.h"
#include "sampling/SignalSending.h"
#include "services/Date.h"

namespace quelvara {

class MainExecutor;

// The failed safety check. The checks run in their own order (evaluateSafety):
// pid 0 and 1 are refused before the program itself, for instance.
enum class ProcessTerminationRejection {
    notOwnedByCurrentUser,
    isSelf,
    systemCritical,
    protectedProcess,
    alreadyExited,
    identityChanged,
    executableChanged,
    // The fresh read failed (not a sign of exit): nothing is sent.
    identityUnreadable,
};

struct ProcessTerminationResult {
    enum class Kind { signalSent, rejected, failed };
    Kind kind = Kind::failed;
    ProcessTerminationSignal signal = ProcessTerminationSignal::graceful;  // signalSent
    ProcessTerminationRejection rejection = ProcessTerminationRejection::alreadyExited;  // rejected
    std::int32_t error = 0;  // failed: the system error number

    static ProcessTerminationResult signalSent(ProcessTerminationSignal signal) {
        return {Kind::signalSent, signal, ProcessTerminationRejection::alreadyExited, 0};
    }
    static ProcessTerminationResult rejected(ProcessTerminationRejection rejection) {
        return {Kind::rejected, ProcessTerminationSignal::graceful, rejection, 0};
    }
    static ProcessTerminationResult failed(std::int32_t error) {
        return {Kind::failed, ProcessTerminationSignal::graceful, ProcessTerminationRejection::alreadyExited, error};
    }

    // The localised sentence for this outcome.
    std::string message() const;
    bool operator==(const ProcessTerminationResult&) const = default;
};

enum class DashboardTerminationPhase { verifying, exited, unresponsive, failed };

struct DashboardTerminationStatus {
    std::string processNodeID;
    std::string processName;
    std::int32_t pid = 0;
    ProcessTerminationSignal mode = ProcessTerminationSignal::graceful;
    DashboardTerminationPhase phase = DashboardTerminationPhase::verifying;
    bool operator==(const DashboardTerminationStatus&) const = default;
};

// What the end-process flow last said about an attempt: its step, the process and
// the outcome, kept as values so that the sentence is written in the language of
// the moment it is shown.
struct DashboardTerminationMessage {
    enum class Kind { confirming, exited, stillRunning, notSent };
    Kind kind = Kind::confirming;
    std::string processName;
    ProcessTerminationSignal mode = ProcessTerminationSignal::graceful;
    ProcessTerminationResult result;  // notSent: the controller's answer

    // "%@：已发送退出请求，正在确认…" and the others, or the name, "：" and the result's sentence.
    std::string text() const;
    bool operator==(const DashboardTerminationMessage&) const = default;
};

// Whose processes count as root's own. Under root every daemon runs under the current user's
// id, so only processes of the program's own login session are the user's; every other one is
// a system process. The audit session is used because the kernel assigns it at login, every
// child inherits it and no process can join another one later, while the init system's
// services have none; a cgroup would depend on the init system and is moved freely by root.
struct RootLoginSession {
    // The program's own session; none: it has none, and then no process of root is its own.
    std::optional<LoginSession> session;
};

// The only component that signals another process. A value: immutable after
// construction, copies share the reader and the sender.
class ProcessTerminationController {
public:
    ProcessTerminationController(std::shared_ptr<const ProcessIdentityReading> identityReader,
                                 std::shared_ptr<SignalSending> signalSender, std::uint32_t currentUserID,
                                 std::int32_t selfPID,
                                 std::vector<Seconds> exitVerificationIntervals = defaultExitVerificationIntervals(),
                                 std::optional<RootLoginSession> rootLoginSession = std::nullopt);

    // 0.1, 0.15, 0.25, 0.5, 1.0 s.
    static std::vector<Seconds> defaultExitVerificationIntervals();

    // Lower-case names (15-character comm form on Linux, and the whole name of one the
    // kernel cut); built once, then only read.
    static const std::unordered_set<std::string>& protectedProcessNames();
    // Leading, case-sensitive prefixes of system executables, in test order.
    static std::span<const std::string_view> systemServicePathPrefixes();
    static bool isProtectedName(std::string_view name);
    static bool isSystemPath(std::string_view executablePath);

    // Opens a handle on the pid, re-reads the process, runs the safety checks
    // in order and only then signals through the handle.
    ProcessTerminationResult terminate(const ProcessTerminationTarget& target, ProcessTerminationSignal signal) const;
    // The first failing check, or none.
    std::optional<ProcessTerminationRejection> evaluateSafety(const ProcessTerminationTarget& target,
                                                              const ProcessIdentityRead& current) const;
    // Whether a listed process may be offered for ending at all: the checks
    // that need no fresh read (owner, pid 0/1, the program itself, protected
    // name, system path). The store's choice of end-process targets uses it.
    bool mayOffer(const ProcessTerminationTarget& target) const { return !rejectionOfListed(target); }
    std::optional<ProcessTerminationRejection> rejectionOfListed(const ProcessTerminationTarget& target) const;

    // Under root, with the rule set: a process outside the program's own login session (or
    // without one) is a system process, never offered and never signalled.
    bool isOutsideOwnLoginSession(const std::optional<LoginSession>& session) const;
    const std::optional<RootLoginSession>& rootLoginSession() const { return rootLoginSession_; }

    // One non-blocking exit check: true unless the process is gone or no longer
    // the same one. An unreadable process counts as still running.
    bool isStillRunning(const ProcessTerminationTarget& target) const;

    // The exit wait without blocking: checks now, then after each interval
    // (scheduled on `executor`), and calls `done` once with true when the process
    // still runs after the last check (or the wait was cancelled), false when it
    // has gone. Cancel by calling the returned function; `done` then gets true.
    std::function<void()> waitForExit(const ProcessTerminationTarget& target, MainExecutor& executor,
                                      std::function<void(bool stillRunning)> done) const;

    std::uint32_t currentUserID() const { return currentUserID_; }
    std::int32_t selfPID() const { return selfPID_; }
    const std::vector<Seconds>& exitVerificationIntervals() const { return exitVerificationIntervals_; }
    const ProcessIdentityReading& identityReader() const { return *identityReader_; }
    SignalSending& signalSender() const { return *signalSender_; }

private:
    std::shared_ptr<const ProcessIdentityReading> identityReader_;
    std::shared_ptr<SignalSending> signalSender_;
    std::uint32_t currentUserID_;
    std::int32_t selfPID_;
    std::vector<Seconds> exitVerificationIntervals_;
    std::optional<RootLoginSession> rootLoginSession_;
};

}  // namespace quelvara
