#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelvara::testing {

// A child this test starts itself: `sleep` with SIGTERM at its default or
// ignored. Until it is reaped its pid cannot be reused, so signalling it is safe.
// The destructor always kills and reaps it.
class TestChildProcess {
public:
    enum class Termination { defaultAction, ignored };

    explicit TestChildProcess(Termination termination = Termination::defaultAction) {
        sleepPath_ = std::filesystem::canonical("/bin/sleep").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            if (termination == Termination::ignored) ::signal(SIGTERM, SIG_IGN);
            ::execl(sleepPath_.c_str(), "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    TestChildProcess(const TestChildProcess&) = delete;
    TestChildProcess& operator=(const TestChildProcess&) = delete;

    ~TestChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);  // our own unreaped child
            reap();
        }
    }

    pid_t pid() const { return pid_; }
    const std::string& executable() const { return sleepPath_; }

    // Waits until the child runs the new program (its exe link names it).
    bool waitUntilExecuted() const {
        const auto link = "/proc/" + std::to_string(pid_) + "/exe";
        for (int i = 0; i < 400; ++i) {
            std::error_code error;
            if (std::filesystem::read_symlink(link, error).string() == sleepPath_) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Waits for the child's end; the wait status, or none when it did not end in time.
    std::optional<int> reap(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                return status;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // True while the child has not ended (a zombie has ended), without reaping it.
    bool running() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string sleepPath_;
};

}  // namespace quelvara::testing
