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

    bool operator==(const RedactedCommandSummary&) const = default;
};

}  // namespace quelvara
