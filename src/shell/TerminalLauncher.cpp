#include "shell/TerminalLauncher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <array>

namespace quelvara {

std::optional<QString> findTerminalProgram(const QStringList& searchPath) {
    static constexpr std::array<const char*, 5> kCandidates{"x-terminal-emulator", "gnome-terminal", "konsole",
                                                            "xfce4-terminal", "xterm"};
    QStringList folders;
    for (const QString& folder : searchPath) {
        if (QDir::isAbsolutePath(folder)) folders.append(folder);
    }
    // findExecutable with no folders would search PATH itself, relative entries included.
    if (folders.isEmpty()) return std::nullopt;
    for (const char* candidate : kCandidates) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(candidate), folders);
        if (!found.isEmpty()) return found;
    }
    return std::nullopt;
}

void openTerminal() {
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    if (const auto program = findTerminalProgram(path.split(QDir::listSeparator()))) {
        QProcess::startDetached(*program, QStringList{});
    }
}

}  // namespace quelvara
