/*
 * Boils a process's command line and working directory down to at most the executable's file name,
 * one word from a fixed verb list and the last folder name. make() drives the work: it builds the
 * command text itself and passes the folder to projectName(), which tidies the path purely as text
 * and gives no name for top-level or home folders. The home folder sits in one process-wide slot
 * behind a mutex, filled from the password database on first use and replaceable afterwards.
 */
#include "services/RedactedCommandSummary.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <set>

#include "services/Localization.h"

namespace quelvara {

namespace {

// The views point into the caller's text, which must outlive them. Empty pieces are dropped, so
// "/a//b/" gives "a" and "b", while "/" gives nothing.
std::vector<std::string_view> pathComponents(std::string_view path) {
    std::vector<std::string_view> components;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto component = path.substr(0, slash);
        if (!component.empty()) components.push_back(component);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return components;
}

std::optional<std::string> passwordDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when there is no fixed limit; cast to an unsigned size, that would ask
    // for an enormous buffer.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is reported as success with a null result, so the return code alone
    // is not enough.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    // pw_dir points into the local buffer, so the text is copied out before the buffer goes.
    return std::string(found->pw_dir);
}

struct HomeSlot {
    std::mutex mutex;
    std::optional<std::string> home = passwordDatabaseHome();
};

HomeSlot& homeSlot() {
    // The password database is read when this is first reached, even if the first caller is
    // setHomeDirectory().
    static HomeSlot slot;
    return slot;
}

// ASCII lowering is enough: no non-ASCII letter lowers to a plain ASCII word of the verb list.
std::string lowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

std::string RedactedCommandSummary::standardizedPath(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> kept;
    for (const auto component : pathComponents(path)) {
        if (component == ".") continue;
        if (component == "..") {
            // "/a/b/../c" becomes "/a/c". A kept ".." is not cancelled by the next one, so
            // "../../x" stays whole, and at the root of an absolute path ".." is dropped: "/../a"
            // gives "/a".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(component);  // a relative path cannot climb above its start
            }
            continue;
        }
        kept.push_back(component);
    }
    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i != 0) text += '/';
        text += kept[i];
    }
    return text;
}

std::optional<std::string> RedactedCommandSummary::homeDirectory() {
    auto& slot = homeSlot();
    std::lock_guard lock(slot.mutex);
    return slot.home;
}

void RedactedCommandSummary::setHomeDirectory(std::optional<std::string> home) {
    auto& slot = homeSlot();
    std::lock_guard lock(slot.mutex);
    slot.home = std::move(home);
}

bool RedactedCommandSummary::isCommandVerb(std::string_view lowercaseWord) {
    static const std::set<std::string, std::less<>> verbs{"build", "dev", "lint", "run", "serve", "start", "test", "watch"};
    return verbs.contains(lowercaseWord);
}

std::optional<std::string> RedactedCommandSummary::projectName(const std::optional<std::string>& workingDirectory) {
    if (!workingDirectory || workingDirectory->empty()) {
        return std::nullopt;
    }
    // Needs a name of its own: the components are views into it.
    const std::string standardized = standardizedPath(*workingDirectory);
    const auto components = pathComponents(standardized);
    if (components.empty()) {
        return std::nullopt;
    }
    const std::string_view last = components.back();
    if (last == "." || last == "..") {
        return std::nullopt;
    }
    // Withholds "/home" and "/home/x" but lets "/home/x/app" through as "app".
    if (components.size() <= 2 && (components.front() == "Users" || components.front() == "home")) {
        return std::nullopt;
    }
    // On Linux a home folder may lie anywhere ("/root", "/var/lib/builder").
    if (const auto home = homeDirectory(); home && standardizedPath(*home) == standardized) {
        return std::nullopt;
    }
    return std::string(last);
}

RedactedCommandSummary RedactedCommandSummary::make(std::string_view executablePath,
                                                    const std::vector<std::string>& arguments,
                                                    const std::optional<std::string>& workingDirectory) {
    const auto components = pathComponents(executablePath);
    std::string command = components.empty() ? std::string() : std::string(components.back());
    // Index 0 is skipped because the name comes from the executable path. Only a whole argument
    // counts, and only the first match: "/usr/bin/tool" with "tool", "--test", "RUN", "build"
    // gives "tool run".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string word = lowercased(arguments[i]);
        if (isCommandVerb(word)) {
            command += command.empty() ? word : " " + word;
            break;
        }
    }
    if (command.empty()) {
        command = localized("未知任务");
    }
    return RedactedCommandSummary(std::move(command), projectName(workingDirectory));
}

}  // namespace quelvara
