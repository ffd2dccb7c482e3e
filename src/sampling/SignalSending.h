#pragma once

#include <cstdint>

namespace quelvara {

enum class ProcessTerminationSignal { graceful, forced };

// SIGTERM for graceful, SIGKILL for forced.
int signalNumber(ProcessTerminationSignal signal);

// A pinned process: signals sent through it reach the process that the pid named
// when the handle was opened, never a later process that reuses the pid.
// Move-only; closes its descriptor.
class ProcessHandle {
public:
    ProcessHandle() = default;
    // `descriptor` may be -1 for handles that are not backed by the kernel (tests).
    static ProcessHandle opened(std::int32_t pid, int descriptor) { return ProcessHandle(pid, descriptor, 0); }
    static ProcessHandle failed(std::int32_t pid, int error) { return ProcessHandle(pid, -1, error == 0 ? -1 : error); }

    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    bool isOpen() const { return error_ == 0; }
    std::int32_t pid() const { return pid_; }
    int descriptor() const { return descriptor_; }
    // The system error of the failed open; 0 when open.
    int error() const { return error_; }

private:
    ProcessHandle(std::int32_t pid, int descriptor, int error) : pid_(pid), descriptor_(descriptor), error_(error) {}
    void close();

    std::int32_t pid_ = 0;
    int descriptor_ = -1;
    int error_ = -1;  // a default handle is not open
};

// Sends the end-process signals. Opening and sending are two steps so that the
// process can be re-read and verified in between: whatever opened is what gets
// the signal.
class SignalSending {
public:
    virtual ~SignalSending() = default;
    virtual ProcessHandle open(std::int32_t pid) = 0;
    // 0 on success, else the system error number.
    virtual int send(ProcessTerminationSignal signal, const ProcessHandle& handle) = 0;
};

}  // namespace quelvara
