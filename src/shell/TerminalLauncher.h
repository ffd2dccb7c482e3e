#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

// The terminal to open: x-terminal-emulator, else the first of gnome-terminal, konsole,
// xfce4-terminal and xterm found on the search path. `isExecutable` is injectable for tests.
std::optional<std::string> findTerminalProgram(std::string_view searchPath,
                                               const std::function<bool(const std::string&)>& isExecutable);

// Starts the terminal detached, with no shell and no arguments; the outcome is not reported.
void openTerminal();

}  // namespace quelvara
