/*
 * Checks how launches that share a directory settle, through a lock file and a local socket, which
 * one goes on and which hand over to it. Launches are played by guards in other threads, while the
 * test's own thread runs the event loop that delivers the show request. Locks and sockets are also
 * made by hand to imitate a crashed program, a holder that never answers, or a server run by
 * another user. That last case needs a forked child under another user id, so those tests run only
 * as root. Each case works in temporary directories of its own.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/SingleInstanceGuard.h"

using namespace quelvara;

namespace {

using Start = SingleInstanceGuard::Start;

// Turns a Qt path into the bytes the system calls expect. Where c_str() is taken from the result
// directly, the string lives until the end of that full expression, long enough for the call.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Binds without listening, so the path exists as a socket file but connections are refused until
// the caller calls listen(). Returns -1 on failure. It builds no strings, which lets the forked
// child use it as well.
int boundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts out zeroed and at most 107 of its 108 bytes are filled, so the path
    // always ends in a zero byte.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    return fd;
}

// A child this test starts and ends itself: it becomes the user nobody and listens at
// `socketPath`, passing every byte a client sends it back to the test over a pipe.
class HostileListener {
public:
    // The two setups fail at different checks: the first at the ownership of the folder, the
    // second only at the user behind the socket, because the folder itself is the test's own.
    enum class Setup {
        directoryMadeByNobody,  // nobody creates `directory` (mode 0777) and the socket in it
        boundBeforeDropping,    // the socket is bound in the test's own directory, then served as nobody
    };

    HostileListener(const std::string& directory, const std::string& socketPath, Setup setup) {
        // Looked up before the fork, because getpwnam() is not async-signal-safe. An early return
        // here leaves pid_ at -1, which waitUntilListening() reports as false.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::pipe2(ready_, O_CLOEXEC) != 0 || ::pipe2(report_, O_CLOEXEC) != 0) return;
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        pid_ = ::fork();
        // In this setup the socket must be bound while the child is still root, since nobody may
        // not write to the test's private directory.
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            int fd = setup == Setup::boundBeforeDropping ? boundSocket(socketPath) : -1;
            // Groups go first, then the group id, then the user id, because a process that has
            // given up root may no longer change its groups. Setting the real, effective and saved
            // ids together leaves no way back to root.
            if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, gid, gid, gid) != 0 ||
                ::syscall(SYS_setresuid, uid, uid, uid) != 0) {
                ::_exit(2);
            }
            if (setup == Setup::directoryMadeByNobody) {
                // The umask cuts the mode given to mkdir(), for example 0777 to 0755 under 022, so
                // chmod() sets the full mode afterwards.
                if (::mkdir(directory.c_str(), 0777) != 0 || ::chmod(directory.c_str(), 0777) != 0) ::_exit(3);
                fd = boundSocket(socketPath);
            }
            // listen() comes after the change of user in both setups. Linux records the
            // credentials a connecting client sees at listen() time, so the client sees nobody
            // even where root bound the socket.
            if (fd < 0 || ::listen(fd, 8) != 0) ::_exit(4);
            (void)!::write(ready_[1], "r", 1);
            // The child never leaves this loop, so it cannot return into the test program's code.
            // It ends only when the destructor kills it.
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                if (client < 0) continue;
                char buffer[64];
                ssize_t n;
                while ((n = ::read(client, buffer, sizeof buffer)) > 0) (void)!::write(report_[1], buffer, n);
                ::close(client);
            }
        }
        ::close(ready_[1]);
        ::close(report_[1]);
        // With the write ends closed in the parent, the child holds the only ones. If it exits
        // early, the pipe reaches its end and the waiting read returns 0 at once instead of
        // running into the time limit.
        ready_[1] = report_[1] = -1;
    }

    ~HostileListener() {
        // A pid of -1 must not reach kill(), where it would mean every process the caller may
        // signal. Waiting after the kill keeps the child from remaining as a zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);  // our own unreaped child
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {ready_[0], report_[0]}) {
            if (fd >= 0) ::close(fd);
        }
    }

    bool waitUntilListening() const {
        pollfd entry{ready_[0], POLLIN, 0};
        char byte = 0;
        // poll() also wakes when the child has died, so only the byte actually read proves that
        // listen() succeeded. The wait ends after five seconds.
        return pid_ > 0 && ::poll(&entry, 1, 5000) == 1 && ::read(ready_[0], &byte, 1) == 1;
    }

    // What clients sent, gathered for `waitMs`.
    std::string received(int waitMs) const {
        std::string text;
        pollfd entry{report_[0], POLLIN, 0};
        // The time limit starts anew after each read: with 200 ms, bytes arriving after 150 ms
        // extend the wait to 350 ms in all. An empty result means that nothing came for the full
        // time.
        while (::poll(&entry, 1, waitMs) == 1) {
            char buffer[64];
            const ssize_t n = ::read(report_[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    pid_t pid_ = -1;
    // The child writes one byte here once it is listening.
    int ready_[2] = {-1, -1};
    // Carries whatever clients send to the child, unchanged.
    int report_[2] = {-1, -1};
};

// GTEST_SKIP() returns from the function it stands in, so this has to be used in the test body
// itself and not in a helper.
#define REQUIRE_ROOT()                                                                          \
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start a child under another user id"

// Runs the event loop of the calling thread, without which the show request would not be
// delivered. It gives up after five seconds without failing, so callers check the count
// themselves.
void waitForShows(const int& shows, int expected) {
    QElapsedTimer timer;
    timer.start();
    while (shows < expected && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(SingleInstanceGuard, SecondLaunchAsksTheFirstToShowItself) {
    QTemporaryDir directory;
    SingleInstanceGuard first(directory.path());
    ASSERT_EQ(first.start(), Start::first);
    int shows = 0;
    QObject::connect(&first, &SingleInstanceGuard::showRequested, [&] { ++shows; });

    std::optional<Start> second;
    // Runs in another thread so that this one can process events meanwhile. `second` is read only
    // after join(), which makes the plain variable sufficient.
    std::thread launch([&] { second = SingleInstanceGuard(directory.path()).start(2000); });
    waitForShows(shows, 1);
    launch.join();
    EXPECT_EQ(second, Start::handedOver);
    EXPECT_EQ(shows, 1);
}

TEST(SingleInstanceGuard, ASocketLeftBehindByAnEndedProgramIsTakenOver) {
    QTemporaryDir directory;
    const QString socket = directory.filePath(QStringLiteral("quelvara.socket"));
    // Bound but no longer served, as after a crash; nobody holds the lock.
    const int left = boundSocket(local(socket));
    ASSERT_GE(left, 0);
    ::close(left);
    ASSERT_TRUE(QFile::exists(socket));

    SingleInstanceGuard next(directory.path());
    EXPECT_EQ(next.start(500), Start::first);
    // Being first is not enough: a further launch must reach the new server through the same path,
    // which shows the old socket file was really replaced.
    int shows = 0;
    QObject::connect(&next, &SingleInstanceGuard::showRequested, [&] { ++shows; });
    std::optional<Start> later;
    std::thread launch([&] { later = SingleInstanceGuard(directory.path()).start(2000); });
    waitForShows(shows, 1);
    launch.join();
    EXPECT_EQ(later, Start::handedOver);
}

TEST(SingleInstanceGuard, OfSimultaneousLaunchesExactlyOneGoesOn) {
    QTemporaryDir directory;
    constexpr int kLaunches = 4;
    std::latch ready(kLaunches);
    std::latch done(kLaunches);
    // Starts as `unguarded`, which neither count below accepts, so a launch that left no outcome
    // makes the test fail. Each thread writes only its own element.
    std::vector<Start> outcomes(kLaunches, Start::unguarded);
    // Qt threads: the winner's server needs one for its socket notifier.
    std::vector<std::unique_ptr<QThread>> launches;
    for (int i = 0; i < kLaunches; ++i) {
        launches.emplace_back(QThread::create([&, i] {
            SingleInstanceGuard guard(directory.path());
            // Holds all four back until each has built its guard, so that the calls to start()
            // compete.
            ready.arrive_and_wait();
            outcomes[i] = guard.start(5000);
            // The winner keeps its lock and socket until every launch has decided.
            done.arrive_and_wait();
        }));
        launches.back()->start();
    }
    for (auto& launch : launches) launch->wait();
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Start::first), 1);
    // The winner waits at `done` without running an event loop, so the others must be able to hand
    // over without it handling any events.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Start::handedOver), kLaunches - 1);
}

TEST(SingleInstanceGuard, AHolderThatNeverAnswersEndsTheWaitWithoutASecondInstance) {
    QTemporaryDir directory;
    const int lock = ::open(local(directory.filePath(QStringLiteral("quelvara.lock"))).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock() belongs to the open file description, so this lock shuts out the guard's own open of
    // the file even within the same process. No socket exists, so there is nobody to answer.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    SingleInstanceGuard guard(directory.path());
    EXPECT_EQ(guard.start(200), Start::noAnswer);
    ::close(lock);
    // Closing the only descriptor released the lock. The same guard object is used again, so a
    // start without an answer must leave it able to try once more.
    EXPECT_EQ(guard.start(200), Start::first) << "the lock is free once its holder has gone";
}

// A folder whose socket cannot be served: the launch runs without the check and says why,
// and every later launch does the same at once instead of waiting for an answer.
TEST(SingleInstanceGuard, ASocketThatCannotBeServedStartsWithoutTheCheck) {
    QTemporaryDir base;
    // A path longer than a socket address allows (108 bytes with its end).
    const QString deep = base.filePath(QString(sizeof(sockaddr_un::sun_path), QLatin1Char('d')));
    // A single name of 108 letters is under the usual 255 byte limit for file names, so the folder
    // can be made, though no socket path inside it fits an address.
    ASSERT_EQ(::mkdir(local(deep).c_str(), 0700), 0);
    // The socket's name taken by a folder.
    QTemporaryDir taken;
    ASSERT_EQ(::mkdir(local(taken.filePath(QStringLiteral("quelvara.socket"))).c_str(), 0700), 0);

    const struct {
        QString directory;
        QString cause;
    } cases[] = {{deep, QStringLiteral("longer than a socket address allows")},
                 {taken.path(), QStringLiteral("taken by a folder")}};
    for (const auto& [directory, cause] : cases) {
        SCOPED_TRACE(directory.toStdString());
        SingleInstanceGuard first(directory);
        EXPECT_EQ(first.start(500), Start::unguarded);
        const QString reason = first.unguardedReason();
        EXPECT_TRUE(reason.contains(first.socketPath()) && reason.contains(cause)) << reason.toStdString();

        QElapsedTimer timer;
        timer.start();
        // `first` is still alive here, so a lock it had kept would make this launch wait for an
        // answer.
        SingleInstanceGuard later(directory);
        EXPECT_EQ(later.start(2000), Start::unguarded) << "the first launch holds no lock without a server";
        // Well below the 2000 ms allowed to start(), so a launch that had waited out its time
        // would fail here.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_FALSE(later.unguardedReason().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(taken.filePath(QStringLiteral("quelvara.socket"))).isDir()) << "the folder is left alone";
}

TEST(SingleInstanceGuard, OnlyAPrivateDirectoryOfThisUserIsUsed) {
    QTemporaryDir base;
    const QString own = base.filePath(QStringLiteral("own"));
    const QString open = base.filePath(QStringLiteral("open"));
    const QString group = base.filePath(QStringLiteral("group"));
    const QString link = base.filePath(QStringLiteral("link"));
    const QString file = base.filePath(QStringLiteral("file"));
    ASSERT_EQ(::mkdir(local(own).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(local(open).c_str(), 0700), 0);
    ASSERT_EQ(::chmod(local(open).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(local(group).c_str(), 0700), 0);
    // Even the group's permission to pass through, without reading, is enough for the folder not
    // to count as private.
    ASSERT_EQ(::chmod(local(group).c_str(), 0710), 0);
    // The link leads to `own`, which does qualify, so it can only be refused for being a link.
    ASSERT_EQ(::symlink(local(own).c_str(), local(link).c_str()), 0);
    QFile(file).open(QIODevice::WriteOnly);

    const struct {
        QString path;
        bool isPrivate;
    } cases[] = {{own, true},   {open, false},         {group, false},
                 {link, false}, {file, false},         {base.filePath(QStringLiteral("missing")), false},
                 {QString(), false}, {QStringLiteral("relative/dir"), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(SingleInstanceGuard::isPrivateDirectory(c.path), c.isPrivate) << c.path.toStdString();
    }

    // The runtime directory when it is private; else the per-user folder, made 0700.
    QTemporaryDir temporary;
    EXPECT_EQ(SingleInstanceGuard::privateDirectory(own, temporary.path()), own);
    // The name ends in the effective user id, for example "quelvara-1000" for user 1000, so users
    // sharing a temporary directory do not meet in one folder.
    const QString folder = temporary.filePath(QStringLiteral("quelvara-%1").arg(::geteuid()));
    EXPECT_EQ(SingleInstanceGuard::privateDirectory(open, temporary.path()), folder);
    struct stat info {};
    // lstat() looks at the entry itself, so a link would show up as a link and not as the folder
    // it leads to.
    ASSERT_EQ(::lstat(local(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(SingleInstanceGuard::privateDirectory(QString(), temporary.path()), folder) << "made once, then reused";
    // A link in its place is never followed.
    ASSERT_EQ(::rmdir(local(folder).c_str()), 0);
    ASSERT_EQ(::symlink(local(own).c_str(), local(folder).c_str()), 0);
    EXPECT_EQ(SingleInstanceGuard::privateDirectory(QString(), temporary.path()), QString());
    // Braces are needed: with parentheses this line would declare a function taking a function,
    // not a guard.
    SingleInstanceGuard none{QString()};
    EXPECT_EQ(none.start(), Start::unguarded);
    EXPECT_FALSE(none.unguardedReason().isEmpty());
}

TEST(SingleInstanceGuard, AFolderAndSocketAnotherUserPreparedAreNeverUsed) {
    REQUIRE_ROOT();
    // A shared temporary directory, writable by everyone like /tmp.
    QTemporaryDir shared;
    // Nobody must be able to create the folder in here, which the private mode of a QTemporaryDir
    // would prevent.
    ASSERT_EQ(::chmod(local(shared.path()).c_str(), 01777), 0);
    // The test runs as root here, so this is "quelvara-0", the very name privateDirectory() would
    // pick; the child occupies it first.
    const QString folder = shared.filePath(QStringLiteral("quelvara-%1").arg(::geteuid()));
    HostileListener hostile(local(folder), local(QDir(folder).filePath(QStringLiteral("quelvara.socket"))),
                            HostileListener::Setup::directoryMadeByNobody);
    ASSERT_TRUE(hostile.waitUntilListening());

    const QString chosen = SingleInstanceGuard::privateDirectory(QString(), shared.path());
    EXPECT_EQ(chosen, QString());
    SingleInstanceGuard guard(chosen);
    EXPECT_EQ(guard.start(500), Start::unguarded) << "the program starts, without the guard";
    // Asked only after start() has returned, so a byte sent during the attempt would already be on
    // its way through the pipe.
    EXPECT_EQ(hostile.received(200), "");
}

TEST(SingleInstanceGuard, NeverHandsOverToAServerOfAnotherUser) {
    REQUIRE_ROOT();
    QTemporaryDir own;
    HostileListener hostile(local(own.path()), local(own.filePath(QStringLiteral("quelvara.socket"))),
                            HostileListener::Setup::boundBeforeDropping);
    ASSERT_TRUE(hostile.waitUntilListening());
    // Someone holds the lock, so the launch asks whoever serves the socket.
    const int lock = ::open(local(own.filePath(QStringLiteral("quelvara.lock"))).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    SingleInstanceGuard guard(own.path());
    // The expected outcome is `unguarded` and not `noAnswer`: a server is there, but it belongs to
    // another user, so the program goes on without the check.
    EXPECT_EQ(guard.start(1000), Start::unguarded);
    EXPECT_EQ(hostile.received(200), "") << "no show request reached the other user's server";
    ::close(lock);
}
