#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

namespace quelvara {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so the
// program quits through its normal path (monitoring stopped, sampler joined).
// The handler only writes a byte to a pipe; everything else runs in the loop.
// One watcher per process.
class TerminationSignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalWatcher(QObject* parent = nullptr);
    ~TerminationSignalWatcher() override;

    // False when the pipe or the handlers could not be set up.
    bool isActive() const { return active_; }

signals:
    void terminationRequested(int signalNumber);

private:
    void drain();

    bool active_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quelvara
