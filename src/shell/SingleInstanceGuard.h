#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quelvara {

// One running program per user: a second launch asks the first, over a local socket in the
// per-user runtime directory, to show its window, and then exits.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    // The socket path; by default "quelvara.socket" in the user's runtime directory.
    explicit SingleInstanceGuard(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    // True when another instance answered and was asked to show its window.
    bool notifyRunningInstance(int timeoutMs = 1000);
    // Starts serving; false when the socket could not be created.
    bool listen();

    static QString defaultSocketPath();

signals:
    void showRequested();

private:
    void acceptConnections();

    QString socketPath_;
    QLocalServer server_;
};

}  // namespace quelvara
