/*
 * Opens processes by pid and signals them through the descriptor, so a signal stays bound to the
 * process that was opened. Errors come back as errno values, inside the handle or as the result.
 */
#include "platform/POSIXSignalSender.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace quelvara {

ProcessHandle POSIXSignalSender::open(std::int32_t pid) {
    if (pid < 2) {
        return ProcessHandle::failed(pid, EINVAL);
    }
    // The descriptor is close-on-exec by default.
    const long descriptor = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0U);
    if (descriptor < 0) {
        return ProcessHandle::failed(pid, errno);
    }
    return ProcessHandle::opened(pid, static_cast<int>(descriptor));
}

int POSIXSignalSender::send(ProcessTerminationSignal signal, const ProcessHandle& handle) {
    // The pid is checked again because a handle need not come from open here.
    if (handle.pid() < 2) {
        return EINVAL;
    }
    if (!handle.isOpen() || handle.descriptor() < 0) {
        return EBADF;
    }
    if (::syscall(SYS_pidfd_send_signal, handle.descriptor(), signalNumber(signal), nullptr, 0U) != 0) {
        return errno;
    }
    return 0;
}

}  // namespace quelvara
