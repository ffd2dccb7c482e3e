/*
 * Maps termination kinds to system signals and gives ProcessHandle sole ownership of its
 * descriptor across moves and destruction.
 */
#include "sampling/SignalSending.h"

#include <csignal>
#include <utility>
#include <unistd.h>

namespace quelvara {

int signalNumber(ProcessTerminationSignal signal) {
    return signal == ProcessTerminationSignal::forced ? SIGKILL : SIGTERM;
}

// The source is left with descriptor -1 and error -1, so it reports not open and its destructor
// closes nothing.
ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(other.pid_), descriptor_(std::exchange(other.descriptor_, -1)), error_(std::exchange(other.error_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far must be closed before it is overwritten, or it would leak.
        close();
        pid_ = other.pid_;
        descriptor_ = std::exchange(other.descriptor_, -1);
        error_ = std::exchange(other.error_, -1);
    }
    return *this;
}

ProcessHandle::~ProcessHandle() { close(); }

void ProcessHandle::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

}  // namespace quelvara
