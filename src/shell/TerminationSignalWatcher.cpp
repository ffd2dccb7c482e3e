/*
 * Turns termination signals into a Qt signal through a socket pair. The handler writes the signal
 * number to one end, and a notifier on the other end calls drain from the event loop, where
 * ordinary Qt code may run. The pair is shared by the whole process, so one watcher at a time can
 * own it.
 */
#include "shell/TerminationSignalWatcher.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace quelvara {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Non-blocking: a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] != -1) return;  // another watcher owns the handlers
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignalWatcher::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    active_ = true;
    for (int number : kSignals) {
        if (::sigaction(number, &action, nullptr) != 0) active_ = false;
    }
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    if (notifier_ == nullptr) return;
    // Default handling returns before the pair is closed, so onSignal does not write to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignalWatcher::drain() {
    unsigned char byte = 0;
    int last = 0;
    // Reads until empty and keeps the last number: SIGINT (2) then SIGTERM (15) gives one request
    // with 15.
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) emit terminationRequested(last);
}

}  // namespace quelvara
