#include "shell/TerminalLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <csignal>

namespace quelvara {

namespace {

// Writes errno to the report pipe and ends the process; only async-signal-safe calls.
[[noreturn]] void reportAndExit(int fd) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

std::optional<QString> findTerminalProgram(const QStringList& searchPath) {
    static constexpr std::array<const char*, 5> kCandidates{"x-terminal-emulator", "gnome-terminal", "konsole",
                                                            "xfce4-terminal", "xterm"};
    QStringList folders;
    for (const QString& folder : searchPath) {
        if (QDir::isAbsolutePath(folder)) folders.append(folder);
    }
    // findExecutable with no folders would search PATH itself, relative entries included.
    if (folders.isEmpty()) return std::nullopt;
    for (const char* candidate : kCandidates) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(candidate), folders);
        if (!found.isEmpty()) return found;
    }
    return std::nullopt;
}

// QProcess::startDetached runs no child-process modifier in Qt 6.4, so the limit could not be
// set there: a fork and exec of our own, in the same detached form (a new session, a second
// fork so the program is nobody's child to wait for). Everything the children use is made
// before the first fork: the program has other threads.
bool startDetachedProgram(const QString& program, std::optional<rlim_t> openFileSoftLimit) {
    const QByteArray path = QFile::encodeName(program);
    char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
    // The exec's error comes back through it; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0) reportAndExit(report[1]);
        if (child > 0) ::_exit(0);
        // The started program begins with no blocked signals and a SIGPIPE that ends it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(SIGPIPE, &standard, nullptr);
        if (openFileSoftLimit) {
            rlimit limit{};
            if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && *openFileSoftLimit <= limit.rlim_max) {
                limit.rlim_cur = *openFileSoftLimit;
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        }
        ::execve(arguments[0], arguments, ::environ);
        reportAndExit(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0;
}

void openTerminal(std::optional<rlim_t> openFileSoftLimit) {
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    if (const auto program = findTerminalProgram(path.split(QDir::listSeparator()))) {
        startDetachedProgram(*program, openFileSoftLimit);
    }
}

}  // namespace quelvara
