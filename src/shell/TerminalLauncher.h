#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quelvara {

// The terminal to open: x-terminal-emulator, else the first of gnome-terminal, konsole,
// xfce4-terminal and xterm found in `searchPath` (the folders of PATH, in order). Only
// absolute folders count: an empty or relative entry would mean the working directory.
std::optional<QString> findTerminalProgram(const QStringList& searchPath);

// Starts the terminal detached, with no shell and no arguments; the outcome is not reported.
void openTerminal();

}  // namespace quelvara
