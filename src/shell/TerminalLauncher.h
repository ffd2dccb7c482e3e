#pragma once

#include <sys/resource.h>

#include <QString>
#include <QStringList>
#include <optional>

namespace quelvara {

// The terminal to open: x-terminal-emulator, else the first of gnome-terminal, konsole,
// xfce4-terminal and xterm found in `searchPath` (the folders of PATH, in order). Only
// absolute folders count: an empty or relative entry would mean the working directory.
std::optional<QString> findTerminalProgram(const QStringList& searchPath);

// Starts `program` (an absolute path) detached, in a session of its own and not a child of
// this one, with no shell and no arguments. With `openFileSoftLimit` it runs with that soft
// limit of open files instead of this program's (raised) one. True when it was executed.
bool startDetachedProgram(const QString& program, std::optional<rlim_t> openFileSoftLimit);

// Starts the terminal detached, with no shell and no arguments, and with the soft open-file
// limit the program was started with when one is given; the outcome is not reported.
void openTerminal(std::optional<rlim_t> openFileSoftLimit);

}  // namespace quelvara
