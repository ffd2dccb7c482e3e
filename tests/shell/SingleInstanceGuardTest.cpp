#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "shell/SingleInstanceGuard.h"

using namespace quelvara;

TEST(SingleInstanceGuard, SecondLaunchAsksTheFirstToShowItself) {
    QTemporaryDir directory;
    const QString socket = directory.filePath("instance.socket");

    SingleInstanceGuard first(socket);
    ASSERT_FALSE(first.notifyRunningInstance(200)) << "nobody listens yet";
    ASSERT_TRUE(first.listen());
    int shows = 0;
    QObject::connect(&first, &SingleInstanceGuard::showRequested, [&] { ++shows; });

    bool answered = false;
    std::thread second([&] {
        SingleInstanceGuard other(socket);
        answered = other.notifyRunningInstance(2000);
    });
    QElapsedTimer timer;
    timer.start();
    while (shows == 0 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    second.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(shows, 1);
}

TEST(SingleInstanceGuard, TakesOverASocketLeftBehind) {
    QTemporaryDir directory;
    const QString socket = directory.filePath("instance.socket");
    {
        SingleInstanceGuard crashed(socket);
        ASSERT_TRUE(crashed.listen());
    }
    // A stale file at the path (as after a crash) must not block the next start.
    QFile stale(socket);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    SingleInstanceGuard next(socket);
    EXPECT_TRUE(next.listen());
}
