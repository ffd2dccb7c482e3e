/*
 * Signals a chosen process after checking that it is still the one that was listed, and then
 * watches whether it goes away. terminate reads the process afresh, runs evaluateSafety and sends
 * through a handle opened beforehand; waitForExit is a separate step that polls isStillRunning on
 * the executor. The identity stored in the target links the two: it is compared before the signal
 * and again at each poll. Outcomes travel as plain values, which message() and text() turn into
 * sentences on demand.
 */
#include "diagnosis/ProcessTerminationController.h"

#include <cerrno>

#include "diagnosis/TextOrder.h"
#include "services/Localization.h"
#include "services/MainExecutor.h"

namespace quelvara {

// Both pointers are dereferenced later without a test, so neither may be null.
ProcessTerminationController::ProcessTerminationController(
    std::shared_ptr<const ProcessIdentityReading> identityReader, std::shared_ptr<SignalSending> signalSender,
    std::uint32_t currentUserID, std::int32_t selfPID, std::vector<Seconds> exitVerificationIntervals,
    std::optional<RootLoginSession> rootLoginSession)
    : identityReader_(std::move(identityReader)),
      signalSender_(std::move(signalSender)),
      currentUserID_(currentUserID),
      selfPID_(selfPID),
      exitVerificationIntervals_(std::move(exitVerificationIntervals)),
      rootLoginSession_(std::move(rootLoginSession)) {}

bool ProcessTerminationController::isOutsideOwnLoginSession(const std::optional<LoginSession>& session) const {
    // For an ordinary user the owner check already separates system processes, so the session rule
    // applies only to user id 0 and only when it was supplied.
    if (currentUserID_ != 0 || !rootLoginSession_) return false;
    // A missing session on either side counts as outside, so two processes without one do not
    // match each other. The tests also have to precede the comparison, which dereferences both
    // optionals.
    return !rootLoginSession_->session || !session || *session != *rootLoginSession_->session;
}

std::vector<Seconds> ProcessTerminationController::defaultExitVerificationIntervals() {
    // With the check made at the start, these give six checks at about 0, 0.1, 0.25, 0.5, 1.0 and
    // 2.0 s: frequent early, when most exits are expected, and two seconds in total.
    return {Seconds(0.1), Seconds(0.15), Seconds(0.25), Seconds(0.5), Seconds(1.0)};
}

const std::unordered_set<std::string>& ProcessTerminationController::protectedProcessNames() {
    // Function-local static: built once, thread-safely, then only read.
    static const std::unordered_set<std::string> names{
        "kernel_task", "launchd", "loginwindow", "securityagent", "systemuiserver", "windowserver",
        // Linux session and system processes, as /proc/<pid>/comm writes them (at most 15 characters)
        // and, for a name the kernel cut, whole as the listing shows it.
        "init", "systemd", "kthreadd", "xorg", "xwayland", "gnome-shell", "gnome-session-b",
        "gnome-session-binary", "kwin_wayland", "kwin_x11", "plasmashell", "ksmserver", "xfce4-session",
        "dbus-daemon", "dbus-broker", "pipewire", "wireplumber"};
    return names;
}

// The span points into an array with static storage, so it stays valid after the return. The
// closing slash of each prefix matters: without it "/usr/sbin" would also match
// "/usr/sbin-local/tool".
std::span<const std::string_view> ProcessTerminationController::systemServicePathPrefixes() {
    static constexpr std::string_view prefixes[] = {
        "/usr/libexec/", "/System/Library/", "/Library/Apple/System/",
        "/usr/lib/systemd/", "/lib/systemd/", "/usr/sbin/", "/sbin/",
    };
    return prefixes;
}

bool ProcessTerminationController::isProtectedName(std::string_view name) {
    // The lookup is exact once the case is lowered: "WindowServer" matches "windowserver", but a
    // longer name that merely starts with an entry does not.
    return protectedProcessNames().contains(lowercased(name));
}

// A pure text comparison: no link is resolved, and an empty path matches no prefix.
bool ProcessTerminationController::isSystemPath(std::string_view executablePath) {
    for (const std::string_view prefix : systemServicePathPrefixes()) {
        if (executablePath.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::optional<ProcessTerminationRejection> ProcessTerminationController::rejectionOfListed(
    const ProcessTerminationTarget& target) const {
    using R = ProcessTerminationRejection;
    // The order decides which reason the user sees: for an ordinary user, pid 1 owned by root is
    // reported as not owned, not as system critical.
    if (target.userID != currentUserID_) return R::notOwnedByCurrentUser;
    // Also covers zero and negative numbers, which POSIX kill takes as process groups and not as
    // one process.
    if (target.identity.pid < 2) return R::systemCritical;
    if (target.identity.pid == selfPID_) return R::isSelf;
    if (isProtectedName(target.name)) return R::protectedProcess;
    if (isSystemPath(target.identity.executablePath)) return R::protectedProcess;
    if (isOutsideOwnLoginSession(target.loginSession)) return R::protectedProcess;
    return std::nullopt;
}

std::optional<ProcessTerminationRejection> ProcessTerminationController::evaluateSafety(
    const ProcessTerminationTarget& target, const ProcessIdentityRead& current) const {
    using R = ProcessTerminationRejection;
    if (const auto rejection = rejectionOfListed(target)) return rejection;
    // Has to come before the test for a missing target, or a failed read without one would be
    // reported as an exit.
    if (current.status == ProcessIdentityRead::Status::unreadable) return R::identityUnreadable;
    if (current.status == ProcessIdentityRead::Status::gone || !current.target) return R::alreadyExited;
    const ProcessTerminationTarget& fresh = *current.target;
    // The listing may be out of date, so owner, name, path and session are checked again on the
    // fresh values before the identities are compared.
    if (fresh.userID != currentUserID_) return R::notOwnedByCurrentUser;
    if (isProtectedName(fresh.name)) return R::protectedProcess;
    if (isSystemPath(fresh.identity.executablePath)) return R::protectedProcess;
    if (isOutsideOwnLoginSession(fresh.loginSession)) return R::protectedProcess;
    if (fresh.identity.pid != target.identity.pid) return R::identityChanged;
    // A reused pid has the same number but a later start, which is how it is told apart from the
    // listed process.
    if (fresh.identity.startTime != target.identity.startTime) return R::identityChanged;
    // A process that calls exec keeps its pid and start time, so only the path shows that it now
    // runs another program.
    if (fresh.identity.executablePath != target.identity.executablePath) return R::executableChanged;
    return std::nullopt;
}

ProcessTerminationResult ProcessTerminationController::terminate(const ProcessTerminationTarget& target,
                                                                 ProcessTerminationSignal signal) const {
    // Pin the process before reading it: a pid reused after this point cannot
    // receive the signal, and one reused before it fails the identity checks.
    const ProcessHandle handle = signalSender_->open(target.identity.pid);
    const ProcessIdentityRead current = identityReader_->readTarget(target.identity.pid);
    if (const auto rejection = evaluateSafety(target, current)) {
        return ProcessTerminationResult::rejected(*rejection);
    }
    // Tested after the safety checks so that a process found gone is reported as already exited
    // and not with the error number of the failed open.
    if (!handle.isOpen()) {
        return ProcessTerminationResult::failed(handle.error());
    }
    const int error = signalSender_->send(signal, handle);
    // Zero means the signal was sent, not that the process has ended; waitForExit finds that out.
    return error == 0 ? ProcessTerminationResult::signalSent(signal) : ProcessTerminationResult::failed(error);
}

bool ProcessTerminationController::isStillRunning(const ProcessTerminationTarget& target) const {
    const ProcessIdentityRead current = identityReader_->readTarget(target.identity.pid);
    switch (current.status) {
        case ProcessIdentityRead::Status::gone:
            return false;
        case ProcessIdentityRead::Status::unreadable:
            return true;  // unconfirmed, never taken for an exit
        case ProcessIdentityRead::Status::present:
            break;
    }
    // Present but without details cannot be compared, so like an unreadable process it counts as
    // running.
    if (!current.target) {
        return true;
    }
    const ProcessTerminationTarget& fresh = *current.target;
    // Another process that took over the pid differs in identity, so the original one is reported
    // as gone.
    return fresh.userID == target.userID && fresh.identity == target.identity;
}

namespace {

// One wait in progress; the executor's jobs keep it alive.
struct ExitWait {
    // Held by value, so the wait does not depend on the controller that started it.
    ProcessTerminationController controller;
    ProcessTerminationTarget target;
    // Not owned: the executor must outlive the wait.
    MainExecutor* executor;
    std::function<void(bool)> done;
    std::size_t nextInterval = 0;
    bool finished = false;

    void finish(bool stillRunning) {
        if (finished) return;
        // Set before the callback runs, so a callback that cancels its own wait comes back to a
        // finished one and `done` is not called twice. Moving `done` out also releases what it
        // captured once the call returns, even if a queued job still holds the wait.
        finished = true;
        auto callback = std::move(done);
        callback(stillRunning);
    }

    static void step(const std::shared_ptr<ExitWait>& wait) {
        // Cancelling does not remove a job already queued; that job runs later and stops here.
        if (wait->finished) return;
        if (!wait->controller.isStillRunning(wait->target)) {
            wait->finish(false);
            return;
        }
        const auto& intervals = wait->controller.exitVerificationIntervals();
        // The check above comes before this test, so the process is looked at once more after the
        // last interval; an empty list means a single check.
        if (wait->nextInterval >= intervals.size()) {
            wait->finish(true);
            return;
        }
        const Seconds delay = intervals[wait->nextInterval++];
        // The captured shared pointer is what keeps the wait alive until the next step.
        wait->executor->postAfter(delay, [wait] { step(wait); });
    }
};

}  // namespace

std::function<void()> ProcessTerminationController::waitForExit(const ProcessTerminationTarget& target,
                                                                MainExecutor& executor,
                                                                std::function<void(bool stillRunning)> done) const {
    auto wait = std::make_shared<ExitWait>(ExitWait{*this, target, &executor, std::move(done)});
    // The first check runs inside this call, so `done` can be called before waitForExit returns,
    // when the caller does not yet hold the cancel function.
    ExitWait::step(wait);
    // Cancelling reports "still running": the caller must not take it for an exit.
    return [weak = std::weak_ptr<ExitWait>(wait)] {
        // The weak pointer lets a kept cancel function outlive the wait without holding it in
        // memory. Called after the end, it has no effect; called during the wait, it runs `done`
        // at once on the caller's stack.
        if (const auto wait = weak.lock()) {
            wait->finish(true);
        }
    };
}

std::string DashboardTerminationMessage::text() const {
    const bool forced = mode == ProcessTerminationSignal::forced;
    switch (kind) {
        case Kind::confirming:
            return localizedFormat(forced ? "%@：正在确认强制结束结果…" : "%@：已发送退出请求，正在确认…", {processName});
        case Kind::exited:
            return localizedFormat(forced ? "%@：进程已强制结束。" : "%@：进程已结束。", {processName});
        case Kind::stillRunning:
            return localizedFormat(forced ? "%@：强制结束后进程仍在运行。" : "%@：进程仍在运行，可尝试强制结束。",
                                   {processName});
        case Kind::notSent:
            break;
    }
    // Only this step reads `result`; the sentences above need just the name and the mode.
    return processName + "：" + result.message();
}

std::string ProcessTerminationResult::message() const {
    switch (kind) {
        case Kind::signalSent:
            return signal == ProcessTerminationSignal::forced ? localized("已发送强制结束请求。")
                                                              : localized("已发送正常结束请求。");
        case Kind::rejected:
            switch (rejection) {
                case ProcessTerminationRejection::notOwnedByCurrentUser:
                    return localized("安全校验未通过：该进程不属于当前用户。");
                case ProcessTerminationRejection::isSelf:
                    return localized("安全校验未通过：Quelvara 不能结束自身。");
                case ProcessTerminationRejection::systemCritical:
                    return localized("安全校验未通过：系统关键进程不可结束。");
                case ProcessTerminationRejection::protectedProcess:
                    return localized("安全校验未通过：该进程受保护。");
                case ProcessTerminationRejection::alreadyExited:
                    return localized("任务已经结束，无需再次操作。");
                // Both changes share one sentence, since for the user they mean the same: the
                // listed task is no longer there and nothing was sent.
                case ProcessTerminationRejection::identityChanged:
                case ProcessTerminationRejection::executableChanged:
                    return localized("任务身份已经变化，为避免误伤未发送结束信号。");
                case ProcessTerminationRejection::identityUnreadable:
                    return localized("无法读取任务的当前身份，为避免误伤未发送结束信号。");
            }
            break;
        case Kind::failed:
            if (error == EPERM || error == EACCES) {
                return localized("没有权限结束该任务，未进行重试。");
            }
            // The process can still exit between the fresh read and the signal, so this gets the
            // wording of an exit instead of a bare error number.
            if (error == ESRCH) {
                return localized("任务已经结束，未进行重试。");
            }
            return localizedFormat("结束任务失败（系统错误 %d），未进行重试。", {static_cast<std::int64_t>(error)});
    }
    // Reached only with a kind or rejection outside the listed enumerators.
    return {};
}

}  // namespace quelvara
