#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quelvara {

// One running program per user: a second launch asks the first, over a local socket, to show
// its window, and then exits. The socket and its lock live only in a directory that belongs to
// the user alone, so no other user can stand in for the running program.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        first,       // this is the running program now: it holds the lock and serves the socket
        handedOver,  // another instance of this user was asked to show its window
        unguarded,   // no private directory, no server could be set up there, or a server of
                     // another user: run without the guard (`unguardedReason` says which)
        noAnswer,    // another instance holds the lock but does not answer
    };

    // `directory`: where the lock and the socket live; empty means no guard.
    explicit SingleInstanceGuard(QString directory = defaultDirectory(), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the lock before deciding, so that of simultaneous launches exactly one goes on.
    // When the lock is taken, waits up to `timeoutMs` for the holder to answer.
    Start start(int timeoutMs = 3000);

    QString socketPath() const;
    QString lockPath() const;
    // After `Start::unguarded`: why, in one line of English for standard error.
    QString unguardedReason() const { return unguardedReason_; }

    // The runtime directory when it is the user's own with mode 0700, else the per-user
    // folder "quelvara-<uid>" in the temporary directory (created 0700 and then checked
    // without following links); empty when neither is safe.
    static QString defaultDirectory();
    static QString privateDirectory(const QString& runtimeDirectory, const QString& temporaryDirectory);
    // A real directory (not a link) owned by the effective user, with no group or other access.
    static bool isPrivateDirectory(const QString& path);

signals:
    void showRequested();

private:
    enum class Notify { shown, noServer, otherUser };
    Notify notifyRunningInstance(int timeoutMs);
    void acceptConnections();
    Start unguarded(QString reason);

    QString directory_;
    QString unguardedReason_;
    QLocalServer server_;
    int lockFile_ = -1;
};

}  // namespace quelvara
