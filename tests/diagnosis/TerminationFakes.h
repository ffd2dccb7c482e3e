#pragma once

#include <cerrno>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sampling/ProcessIdentityReading.h"
#include "sampling/SignalSending.h"

namespace quelvara::testing {

// What the controller did, in order: "open 42", "read 42", "send TERM 42".
using EventLog = std::vector<std::string>;

// Answers each pid from a queue of reads; the last answer repeats. Unknown pids are gone.
class FakeIdentityReader final : public ProcessIdentityReading {
public:
    explicit FakeIdentityReader(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

    // Replaces the pid's earlier queue. An empty vector makes the pid read as gone.
    void answer(std::int32_t pid, std::vector<ProcessIdentityRead> reads) {
        answers_[pid] = std::deque<ProcessIdentityRead>(reads.begin(), reads.end());
    }

    ProcessIdentityRead readTarget(std::int32_t pid) const override {
        log_->push_back("read " + std::to_string(pid));
        ++reads;
        auto found = answers_.find(pid);
        if (found == answers_.end() || found->second.empty()) return ProcessIdentityRead::gone();
        ProcessIdentityRead read = found->second.front();
        // Keeping the final element makes it repeat: answers A, B are read as A, B, B.
        if (found->second.size() > 1) found->second.pop_front();
        return read;
    }

    mutable int reads = 0;

private:
    std::shared_ptr<EventLog> log_;
    mutable std::map<std::int32_t, std::deque<ProcessIdentityRead>> answers_;
};

class FakeSignalSender final : public SignalSending {
public:
    explicit FakeSignalSender(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

    ProcessHandle open(std::int32_t pid) override {
        log_->push_back("open " + std::to_string(pid));
        return openError == 0 ? ProcessHandle::opened(pid, -1) : ProcessHandle::failed(pid, openError);
    }
    int send(ProcessTerminationSignal signal, const ProcessHandle& handle) override {
        log_->push_back(std::string("send ") + (signal == ProcessTerminationSignal::forced ? "KILL " : "TERM ") +
                        std::to_string(handle.pid()));
        // Failed attempts are logged and counted too.
        ++sends;
        return sendError;
    }

    // Zero means success; another value is handed back as the error.
    int openError = 0;
    int sendError = 0;
    int sends = 0;

private:
    std::shared_ptr<EventLog> log_;
};

}  // namespace quelvara::testing
