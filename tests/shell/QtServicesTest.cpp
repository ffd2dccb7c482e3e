#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/qt/QtServices.h"

using namespace quelvara;

namespace {

// Runs the event loop until the condition holds or a generous time has passed.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

}  // namespace

// The producer and the sampler are plain threads without a Qt event loop; whatever
// they post must still run, and on the executor's own thread.
TEST(QtMainExecutor, JobsPostedFromAPlainThreadRunOnTheExecutorsThread) {
    QtMainExecutor executor;
    std::atomic<QThread*> postedRanOn{nullptr};
    std::atomic<QThread*> delayedRanOn{nullptr};
    std::thread worker([&] {
        executor.post([&] { postedRanOn = QThread::currentThread(); });
        executor.postAfter(Seconds(0.02), [&] { delayedRanOn = QThread::currentThread(); });
    });
    worker.join();

    ASSERT_TRUE(processEventsUntil([&] { return postedRanOn && delayedRanOn; }));
    EXPECT_EQ(postedRanOn.load(), executor.thread());
    EXPECT_EQ(delayedRanOn.load(), executor.thread());
}

TEST(QtMainExecutor, DelayedJobsWaitAtLeastTheirDelayInEitherThread) {
    QtMainExecutor executor;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> mainDoneAt{-1};
    std::atomic<qint64> workerDoneAt{-1};
    executor.postAfter(Seconds(0.05), [&] { mainDoneAt = clock.elapsed(); });
    std::thread worker([&] { executor.postAfter(Seconds(0.05), [&] { workerDoneAt = clock.elapsed(); }); });
    worker.join();

    ASSERT_TRUE(processEventsUntil([&] { return mainDoneAt >= 0 && workerDoneAt >= 0; }));
    EXPECT_GE(mainDoneAt.load(), 50);
    EXPECT_GE(workerDoneAt.load(), 50);
}
