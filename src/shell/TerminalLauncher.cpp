/*
 * Searches the folders of PATH for a known terminal program and starts the first match as a
 * detached process. findTerminalProgram does the search on plain strings, while openTerminal
 * supplies the environment and the real file check.
 */
#include "shell/TerminalLauncher.h"

#include <QProcess>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <unistd.h>

namespace quelvara {

std::optional<std::string> findTerminalProgram(std::string_view searchPath,
                                               const std::function<bool(const std::string&)>& isExecutable) {
    static constexpr std::array<std::string_view, 5> kCandidates{"x-terminal-emulator", "gnome-terminal", "konsole",
                                                                 "xfce4-terminal", "xterm"};
    // Candidates form the outer loop, so their order beats folder order: with xterm in /a and
    // konsole in /b, "/a:/b" gives /b/konsole.
    for (const auto candidate : kCandidates) {
        std::string_view rest = searchPath;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view directory = rest.substr(0, colon);
            // After the last colon the rest becomes empty, which ends the loop.
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
            // Only absolute folders: an empty or relative entry would mean the working directory.
            if (directory.empty() || directory.front() != '/') {
                continue;
            }
            std::string path(directory);
            path += '/';
            path += candidate;
            if (isExecutable(path)) {
                return path;
            }
        }
    }
    return std::nullopt;
}

void openTerminal() {
    const char* path = std::getenv("PATH");
    const auto program = findTerminalProgram(path ? path : "/usr/local/bin:/usr/bin:/bin",
                                             [](const std::string& file) { return access(file.c_str(), X_OK) == 0; });
    // With no match, nothing is started.
    if (program) {
        QProcess::startDetached(QString::fromStdString(*program), QStringList{});
    }
}

}  // namespace quelvara
