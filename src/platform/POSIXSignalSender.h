#pragma once

#include "sampling/SignalSending.h"

namespace quelvara {

// pidfd_open / pidfd_send_signal. Refuses pids below 2 (EINVAL); never falls
// back to kill(), which could reach a reused pid.
class POSIXSignalSender final : public SignalSending {
public:
    ProcessHandle open(std::int32_t pid) override;
    int send(ProcessTerminationSignal signal, const ProcessHandle& handle) override;
};

}  // namespace quelvara
