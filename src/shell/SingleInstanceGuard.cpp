#include "shell/SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace quelvara {
namespace {

constexpr char kShowRequest[] = "show\n";

// The uid of the process at the other end of a connected local socket.
bool peerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why no server could listen at `path`, in words more telling than Qt's ("Name error").
QString listenFailure(const QString& path, const QString& qtError) {
    const QByteArray local = QFile::encodeName(path);
    if (static_cast<std::size_t>(local.size()) >= sizeof(sockaddr_un::sun_path)) {
        return QStringLiteral("the socket path %1 is longer than a socket address allows (%2 bytes)")
            .arg(path)
            .arg(sizeof(sockaddr_un::sun_path) - 1);
    }
    struct stat info {};
    if (::lstat(local.constData(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
        return QStringLiteral("the socket path %1 is taken by a %2")
            .arg(path, S_ISDIR(info.st_mode) ? QStringLiteral("folder") : QStringLiteral("file that is no socket"));
    }
    return QStringLiteral("cannot serve the socket %1 (%2)").arg(path, qtError);
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(QString directory, QObject* parent)
    : QObject(parent), directory_(std::move(directory)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

SingleInstanceGuard::~SingleInstanceGuard() {
    // The socket goes before the lock, so the next holder never meets a live one.
    server_.close();
    if (lockFile_ >= 0) ::close(lockFile_);
}

QString SingleInstanceGuard::socketPath() const {
    return directory_.isEmpty() ? QString() : QDir(directory_).filePath(QStringLiteral("quelvara.socket"));
}

QString SingleInstanceGuard::lockPath() const {
    return directory_.isEmpty() ? QString() : QDir(directory_).filePath(QStringLiteral("quelvara.lock"));
}

bool SingleInstanceGuard::isPrivateDirectory(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString SingleInstanceGuard::privateDirectory(const QString& runtimeDirectory, const QString& temporaryDirectory) {
    if (isPrivateDirectory(runtimeDirectory)) return runtimeDirectory;
    if (temporaryDirectory.isEmpty() || !QDir::isAbsolutePath(temporaryDirectory)) return {};
    const QString folder =
        QDir(temporaryDirectory).filePath(QStringLiteral("quelvara-%1").arg(static_cast<qulonglong>(::geteuid())));
    // An existing folder counts only if it passes the same check: another user may have made it.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateDirectory(folder) ? folder : QString();
}

QString SingleInstanceGuard::defaultDirectory() {
    return privateDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

SingleInstanceGuard::Start SingleInstanceGuard::unguarded(QString reason) {
    unguardedReason_ = std::move(reason);
    return Start::unguarded;
}

SingleInstanceGuard::Start SingleInstanceGuard::start(int timeoutMs) {
    unguardedReason_.clear();
    if (directory_.isEmpty()) return unguarded(QStringLiteral("no private runtime directory of this user"));
    if (lockFile_ < 0) {
        // Close-on-exec: a program started from here (a terminal) must not keep the lock.
        lockFile_ = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lockFile_ < 0) {
            const int error = errno;
            return unguarded(QStringLiteral("cannot open %1 (%2)").arg(lockPath(), systemError(error)));
        }
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(lockFile_, LOCK_EX | LOCK_NB) == 0) {
            // The lock is ours, so a socket at the path was left by a program that has ended.
            server_.setSocketOptions(QLocalServer::UserAccessOption);
            QLocalServer::removeServer(socketPath());
            if (server_.listen(socketPath())) return Start::first;
            // Without a server the lock would only make every later launch wait for an answer
            // that never comes: let it go, so that they too start without the check.
            const QString reason = listenFailure(socketPath(), server_.errorString());
            ::close(lockFile_);
            lockFile_ = -1;
            return unguarded(reason);
        }
        if (const int error = errno; error != EWOULDBLOCK && error != EINTR) {
            return unguarded(QStringLiteral("cannot lock %1 (%2)").arg(lockPath(), systemError(error)));
        }
        // The holder may be a moment away from listening: ask until it answers or time runs out.
        switch (notifyRunningInstance(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            case Notify::shown:
                return Start::handedOver;
            case Notify::otherUser:
                return unguarded(QStringLiteral("the socket %1 is served by another user").arg(socketPath()));
            case Notify::noServer:
                break;
        }
        if (deadline.hasExpired()) return Start::noAnswer;
        QThread::msleep(20);
    }
}

SingleInstanceGuard::Notify SingleInstanceGuard::notifyRunningInstance(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) return Notify::noServer;
    // Hand over only to a program of this user.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return Notify::otherUser;
    }
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent ? Notify::shown : Notify::noServer;
}

void SingleInstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one request is ignored.
            while (socket->canReadLine()) {
                if (socket->readLine(64) == kShowRequest) {
                    emit showRequested();
                }
            }
            if (socket->bytesAvailable() > 64) {
                socket->abort();
            }
        });
    }
}

}  // namespace quelvara
