#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvara {

// The only form in which a process's command line and working directory are kept.
struct RedactedCommandSummary {
    std::string command;
    std::optional<std::string> project;

    RedactedCommandSummary() = default;
    RedactedCommandSummary(std::string command, std::optional<std::string> project)
        : command(std::move(command)), project(std::move(project)) {}

    // Reduces a command line at once; nothing of the arguments or the folder is kept.
    static RedactedCommandSummary make(std::string_view executablePath, const std::vector<std::string>& arguments,
                                       const std::optional<std::string>& workingDirectory);
    static std::optional<std::string> projectName(const std::optional<std::string>& workingDirectory);
    static bool isCommandVerb(std::string_view lowercaseWord);

    // The current user's home folder, whose name is withheld like the top-level
    // "Users" and "home" folders. Read once from the password database; tests
    // put their own in place (none: no home folder rule).
    static std::optional<std::string> homeDirectory();
    static void setHomeDirectory(std::optional<std::string> home);
    // Resolves "." and ".." without touching the file system; drops repeated and trailing "/".
    static std::string standardizedPath(std::string_view path);

    bool operator==(const RedactedCommandSummary&) const = default;
};

}  // namespace quelvara
