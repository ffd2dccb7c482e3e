/*
 * Checks how a terminal program is picked from a search path and how it is then started. The
 * search tests put files below a temporary folder and pass its subfolders as the path, so the
 * terminals installed on the machine play no part. The start test changes the open-file limit of
 * the test process itself, raises it through the program's own function, and reads back from a
 * fake terminal what that terminal was given.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FakeTerminal.h"
#include "app/CompositionRoot.h"
#include "shell/TerminalLauncher.h"

using namespace quelvara;

namespace {

// `relative` (such as "usr/bin/xterm") as a file below `root`, executable or not.
void makeFile(const QTemporaryDir& root, const QString& relative, bool executable) {
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper.
    // The folders are made first because QFile::open does not create them.
    const QString path = root.filePath(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    ASSERT_TRUE(file.setPermissions(permissions));
}

}  // namespace

TEST(TerminalLauncher, PrefersTheSystemChoiceThenTheListOrder) {
    struct Case {
        std::set<QString> present;
        std::vector<QString> folders;
        std::optional<QString> found;
    };
    // The program's name counts before its folder: konsole in the later folder opt/bin wins over
    // xterm in usr/bin. The folder order decides between files of one name, as with the two xterm
    // files in the fourth case.
    const Case cases[] = {
        {{"usr/bin/xterm", "usr/bin/x-terminal-emulator"}, {"usr/local/bin", "usr/bin"}, "usr/bin/x-terminal-emulator"},
        {{"usr/bin/xterm", "opt/bin/konsole"}, {"usr/bin", "opt/bin"}, "opt/bin/konsole"},
        {{"usr/bin/xterm"}, {"usr/local/bin", "usr/bin"}, "usr/bin/xterm"},
        {{"usr/local/bin/xterm", "usr/bin/xterm"}, {"usr/local/bin", "usr/bin"}, "usr/local/bin/xterm"},
        {{}, {"usr/bin"}, std::nullopt},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        for (const QString& file : c.present) makeFile(root, file, true);
        QStringList searchPath;
        for (const QString& folder : c.folders) searchPath.append(root.filePath(folder));
        const auto found = findTerminalProgram(searchPath);
        const std::optional<QString> expected =
            c.found ? std::optional<QString>(root.filePath(*c.found)) : std::nullopt;
        EXPECT_EQ(found, expected) << searchPath.join(QLatin1Char(':')).toStdString();
    }
}

TEST(TerminalLauncher, TakesOnlyExecutableFilesInAbsoluteFolders) {
    QTemporaryDir root;
    makeFile(root, QStringLiteral("plain/xterm"), false);
    // A folder normally carries the execute permission for its owner, so a test of that permission
    // alone would let it through.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("folder/xterm")));
    EXPECT_EQ(findTerminalProgram({root.filePath(QStringLiteral("plain")), root.filePath(QStringLiteral("folder"))}),
              std::nullopt)
        << "a file that is not executable, and a folder of the name, are no terminal";

    // Relative and empty entries would run whatever lies in the working directory.
    makeFile(root, QStringLiteral("xterm"), true);
    makeFile(root, QStringLiteral("bin/xterm"), true);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const auto found = findTerminalProgram({QString(), QStringLiteral("."), QStringLiteral("bin")});
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
    EXPECT_EQ(found, std::nullopt);
}

// The program raises its soft open-file limit at start; a terminal it opens gets the limit the
// program was started with, as is usual for the programs a program starts. Detached, the
// terminal's parent is not this process.
TEST(TerminalLauncher, TheTerminalGetsTheOpenFileLimitTheProgramWasStartedWith) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    constexpr rlim_t kStartedWith = 256;
    if (saved.rlim_max <= kStartedWith) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    rlimit started = saved;
    started.rlim_cur = kStartedWith;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &started), 0);
    // The limit goes back however the test ends.
    const std::shared_ptr<void> restore(nullptr, [&](void*) { ::setrlimit(RLIMIT_NOFILE, &saved); });
    const OpenFileLimitRaise raise = raiseOpenFileLimit();
    ASSERT_TRUE(raise.atHardLimit);
    ASSERT_EQ(raise.startedWith, kStartedWith);

    quelvara::testing::FakeTerminal terminal;
    openTerminal(raise.startedWith);
    const std::vector<std::string> restored = terminal.seen();
    // The entries are, in order, the soft limit, the number of arguments and the process id of the
    // terminal's parent.
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(restored[0], std::to_string(kStartedWith)) << "the limit the program was started with";
    EXPECT_EQ(restored[1], "0") << "no arguments";
    EXPECT_NE(restored[2], std::to_string(::getpid())) << "detached";

    // With no limit passed, the terminal inherits the soft limit of this process, which
    // raiseOpenFileLimit has brought up to the hard one: with a hard limit of 4096 the first
    // launch reports 256 and this one 4096.
    openTerminal(std::nullopt);
    const std::vector<std::string> inherited = terminal.seen();
    ASSERT_EQ(inherited.size(), 3u);
    EXPECT_EQ(inherited[0], saved.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(saved.rlim_max))
        << "without one, the program's own";

    EXPECT_FALSE(startDetachedProgram(terminal.missingProgram(), kStartedWith))
        << "a program that cannot be executed is reported";
}
