/*
 * Checks findTerminalProgram against made-up file systems: a lambda answers from each case's set
 * whether a file exists, so programs installed on the real machine play no part.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/TerminalLauncher.h"

using namespace quelvara;

TEST(TerminalLauncher, PrefersTheSystemChoiceThenTheListOrder) {
    struct Case { std::set<std::string> present; const char* path; std::optional<std::string> found; };
    // In the second case konsole wins although xterm's directory comes earlier in the path: the
    // order of names outranks the order of directories.
    const Case cases[] = {
        {{"/usr/bin/xterm", "/usr/bin/x-terminal-emulator"}, "/usr/local/bin:/usr/bin", "/usr/bin/x-terminal-emulator"},
        {{"/usr/bin/xterm", "/opt/bin/konsole"}, "/usr/bin:/opt/bin", "/opt/bin/konsole"},
        {{"/usr/bin/xterm"}, "/usr/local/bin:/usr/bin", "/usr/bin/xterm"},
        {{}, "/usr/bin", std::nullopt},
        // Relative and empty entries would run whatever lies in the working directory.
        {{"./xterm", "bin/xterm", "/xterm"}, ":.:bin", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = findTerminalProgram(c.path, [&](const std::string& file) { return c.present.count(file) > 0; });
        EXPECT_EQ(found, c.found) << c.path;
    }
}
