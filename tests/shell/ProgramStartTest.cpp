#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Runs the real program in a home, configuration and runtime folder of its own,
// so it never sees the user's settings or socket.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(QUELVARA_BINARY_DIR "/quelvara"));
        process.setArguments(arguments);
        process.start();
    }

    // The running program answers on its socket once its loop runs.
    bool waitUntilServing(QProcess& program, int timeoutMs) {
        const QString socket = home.filePath(QStringLiteral("runtime/quelvara.socket"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (program.state() != QProcess::Running) return false;
            if (QFile::exists(socket)) return true;
            QThread::msleep(20);
        }
        return false;
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
};

TEST_F(ProgramStartTest, StartsShowsItsWindowAnswersASecondLaunchAndQuitsOnSigterm) {
    QProcess program;
    start(program, {QStringLiteral("--dashboard-page"), QStringLiteral("settings"), QStringLiteral("--dashboard-size"),
                    QStringLiteral("1200"), QStringLiteral("800")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilServing(program, 20000)) << program.readAllStandardError().toStdString();

    // The second launch finds the first, asks it to show its window and leaves.
    QProcess second;
    start(second, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(program.state(), QProcess::Running);

    // SIGTERM to the program this test started: it quits through its event loop.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// Ctrl+C in its terminal, or the terminal closing: the program quits through its event loop
// (monitoring stopped, the socket taken down), not killed by the signal.
TEST_F(ProgramStartTest, QuitsThroughItsEventLoopOnSigintAndSighup) {
    for (const int signalNumber : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        QProcess program;
        start(program, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitUntilServing(program, 20000)) << program.readAllStandardError().toStdString();
        const qint64 pid = program.processId();
        ASSERT_GT(pid, 1);
        // Only the program this test started, by its own pid.
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("runtime/quelvara.socket"))))
            << "the running instance's socket is taken down on the way out";
    }
}

TEST_F(ProgramStartTest, AnIgnoredOptionValueIsNamedOnStandardErrorAndTheProgramStarts) {
    QProcess program;
    start(program, {QStringLiteral("--dashboard-page"), QStringLiteral("nowhere"), QStringLiteral("--dashboard-size"),
                    QStringLiteral("1e300"), QStringLiteral("800")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntilServing(program, 20000)) << program.readAllStandardError().toStdString();
    program.waitForReadyRead(500);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("ignoring --dashboard-page \"nowhere\""))) << errors.toStdString();
    // Lowered to the offscreen screen's available area (and no further than the minimum).
    EXPECT_TRUE(errors.contains(QStringLiteral("--dashboard-size \"1e300\" \"800\" is larger than the screen's")))
        << errors.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ProgramStartTest, ASocketTakenByAFolderStartsEveryLaunchWithoutTheCheckAndSaysSo) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("runtime/quelvara.socket")));
    QProcess programs[2];
    for (QProcess& program : programs) {
        start(program, {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // Both keep running: the second neither hands over nor gives up waiting for an answer.
        QElapsedTimer timer;
        timer.start();
        QString errors;
        while (!errors.contains(QLatin1Char('\n')) && timer.elapsed() < 20000 && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            errors += QString::fromUtf8(program.readAllStandardError());
        }
        EXPECT_TRUE(errors.contains(QStringLiteral("starting without the check for a running instance"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(home.filePath(QStringLiteral("runtime/quelvara.socket")))) << errors.toStdString();
    }
    for (QProcess& program : programs) {
        program.waitForFinished(300);
        EXPECT_EQ(program.state(), QProcess::Running);
    }
    for (QProcess& program : programs) {
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(20000));
    }
}

TEST_F(ProgramStartTest, OfThreeSimultaneousLaunchesOneKeepsRunning) {
    QProcess programs[3];
    for (QProcess& program : programs) start(program, {});
    int running = 0;
    QElapsedTimer timer;
    timer.start();
    // The two that lost the lock hand over and leave; the third stays.
    for (QProcess& program : programs) {
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    while (timer.elapsed() < 20000) {
        running = 0;
        for (QProcess& program : programs) {
            // Waiting is what lets QProcess notice an exit.
            if (program.state() == QProcess::Running) program.waitForFinished(20);
            running += program.state() == QProcess::Running ? 1 : 0;
        }
        if (running == 1) break;
    }
    EXPECT_EQ(running, 1);
    // Still one after a moment: none of the others merely took longer.
    for (QProcess& program : programs) program.waitForFinished(300);
    running = 0;
    for (QProcess& program : programs) running += program.state() == QProcess::Running ? 1 : 0;
    EXPECT_EQ(running, 1);
    for (QProcess& program : programs) {
        if (program.state() != QProcess::Running) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        }
    }
    // Only the programs this test started, by their own handles.
    for (QProcess& program : programs) {
        if (program.state() == QProcess::Running) {
            program.terminate();
            EXPECT_TRUE(program.waitForFinished(20000));
        }
    }
}

}  // namespace
