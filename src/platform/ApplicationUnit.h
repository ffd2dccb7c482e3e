#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

// ---- Pure parsers of /proc/<pid>/cgroup and systemd unit names (no file access) ----

// The unit the desktop runs a process in, and the application it names.
struct ApplicationUnit {
    // The cgroup path up to and including the process's unit (its deepest
    // ".service", ".scope", ".socket", ".mount" or ".swap" folder); empty when
    // the path names no unit, as in a container or a cgroup of one's own.
    std::string unit;
    // The desktop application ID the unit names, systemd's escapes undone.
    std::optional<std::string> applicationID;
    bool operator==(const ApplicationUnit&) const = default;
};

// The process's cgroup path: the "0::" line (the unified hierarchy), else the
// "name=systemd" line (cgroup v1 only); none without either or when the path
// is not absolute.
std::optional<std::string_view> cgroupPathOf(std::string_view cgroupFileText);

// Undoes systemd's unit-name escapes ("\x2d" stands for "-"); any other
// backslash stays as written.
std::string unescapeUnitName(std::string_view name);

// Whether an application ID can name a desktop entry file and be shown: valid
// UTF-8 without "/", control characters or a leading ".", at most 255 bytes.
bool isUsableApplicationID(std::string_view id);

// The application a unit names by the desktop's naming convention, or none:
//   app-[<launcher>-]<ID>-<RANDOM>.scope    (Flatpak: app-flatpak-<ID>-<N>.scope)
//   app-[<launcher>-]<ID>[@<RANDOM>].service
//   snap.<snap>.<app>[-<UUID>].scope        (ID "<snap>_<app>", as its desktop entry)
//   a D-Bus-activated service inside app-<ID>.slice
// A terminal tab's own scope (vte-spawn-…, tmux-spawn-…) names none: a tab is the
// user's own job. `slice` is the folder that holds the unit ("" when none).
std::optional<std::string> applicationIDOfUnit(std::string_view unitName, std::string_view slice);

// The unit and application of a cgroup path such as
// "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-4242.scope".
ApplicationUnit applicationUnitOfCgroupPath(std::string_view path);

// The whole /proc/<pid>/cgroup file; a missing or malformed one names nothing.
ApplicationUnit parseApplicationUnit(std::string_view cgroupFileText);

}  // namespace quelvara
