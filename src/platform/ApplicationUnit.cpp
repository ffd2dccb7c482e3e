/*
 * Finds which desktop application a process belongs to from the text of its cgroup file. The text
 * is reduced to one path, the path to its deepest unit folder, and the unit's name, or for some
 * services the slice around it, to an application ID. Names are split at dashes first and
 * unescaped afterwards, because an escaped dash belongs to the ID. The intermediate pieces are
 * views into the caller's text, which must outlive them; the resulting ApplicationUnit owns its
 * strings.
 */
#include "platform/ApplicationUnit.h"

#include <array>
#include <vector>

#include "platform/TextDecoding.h"

namespace quelvara {

namespace {

// Keeps empty parts: "a--b" gives "a", "" and "b", and empty text gives one empty part, so the
// result is never empty. The parts point into the given text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The length must match exactly, and both letter cases are accepted.
bool isHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Whether the last five fields are a UUID written with dashes (8-4-4-4-12).
bool endsInDashedUUID(const std::vector<std::string_view>& fields) {
    constexpr std::array<std::size_t, 5> lengths{8, 4, 4, 4, 12};
    if (fields.size() < lengths.size()) return false;
    // Counts from the back, so with seven fields the check starts at index 2 and the fields before
    // it do not matter.
    const std::size_t first = fields.size() - lengths.size();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (!isHex(fields[first + i], lengths[i])) return false;
    }
    return true;
}

// Puts back the dashes that split removed, for the fields from "from" up to but not including
// "to".
std::string join(const std::vector<std::string_view>& fields, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += '-';
        out += fields[i];
    }
    return out;
}

// "[<launcher>-]<ID>": the fields are split at the dashes systemd did not escape,
// so a second field means the first is the launcher.
std::optional<std::string> idAfterLauncher(const std::vector<std::string_view>& fields, std::size_t count) {
    // count tells how many leading fields are launcher and ID; the caller has already left out any
    // random part.
    if (count == 0) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        if (fields[i].empty()) return std::nullopt;
    }
    // A single field is the ID itself. With more, the first is dropped and the rest rejoined, so
    // "gnome", "foo", "bar" gives "foo-bar".
    const std::string id = unescapeUnitName(count == 1 ? std::string(fields[0]) : join(fields, 1, count));
    // Checked after unescaping, because "\x2f" only then turns into the forbidden "/".
    if (!isUsableApplicationID(id)) return std::nullopt;
    return id;
}

// The length test keeps prefix and suffix from sharing characters: "aba" does not match "ab" plus
// "ba". The part between may be empty.
std::optional<std::string_view> between(std::string_view text, std::string_view prefix, std::string_view suffix) {
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) {
        return std::nullopt;
    }
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// For "gnome-firefox-4242" there are three fields and one random part, which leaves two and yields
// "firefox".
std::optional<std::string> applicationScope(std::string_view body) {
    const auto fields = split(body, '-');
    // The trailing random part: a dashed UUID, or one field.
    const std::size_t random = endsInDashedUUID(fields) && fields.size() > 5 ? 5 : 1;
    // Something must remain before the random part, or there is no ID to read.
    if (fields.size() <= random) return std::nullopt;
    return idAfterLauncher(fields, fields.size() - random);
}

std::optional<std::string> applicationService(std::string_view body) {
    // Drops the instance part; without "@" find returns npos and the whole body stays. No random
    // field is removed here, unlike in a scope.
    body = body.substr(0, body.find('@'));
    const auto fields = split(body, '-');
    return idAfterLauncher(fields, fields.size());
}

// The body no longer has its "snap." prefix. "foo-bar.app" followed by a dashed UUID loses the
// last five fields, is rejoined to "foo-bar.app" and becomes "foo-bar_app".
std::optional<std::string> snapScope(std::string_view body) {
    auto fields = split(body, '-');
    if (endsInDashedUUID(fields)) {
        fields.resize(fields.size() - 5);
        if (fields.empty()) return std::nullopt;
    }
    const std::string tag = unescapeUnitName(join(fields, 0, fields.size()));
    // "<snap>.<app>"; hooks ("<snap>.hook.<name>") are no application.
    const auto parts = split(tag, '.');
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    std::string id = std::string(parts[0]) + "_" + std::string(parts[1]);
    if (!isUsableApplicationID(id)) return std::nullopt;
    return id;
}

// Slices are not listed, so the search for the leaf passes over them. A bare ".service" with
// nothing before the dot does not count.
bool isUnitFolder(std::string_view name) {
    for (const std::string_view type : {".service", ".scope", ".socket", ".mount", ".swap"}) {
        if (name.size() > type.size() && name.ends_with(type)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string_view> cgroupPathOf(std::string_view text) {
    std::optional<std::string_view> unified;
    std::optional<std::string_view> systemd;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // "<hierarchy>:<controllers>:<path>"; the path itself may hold colons.
        const std::size_t first = line.find(':');
        if (first == std::string_view::npos) continue;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view hierarchy = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // The first unified line is kept, and it is preferred below wherever it stands among the
        // lines.
        if (hierarchy == "0" && controllers.empty()) {
            if (!unified) unified = path;
            continue;
        }
        // A v1 line may name several controllers, as in "cpu,cpuacct", so each is compared on its
        // own.
        for (const std::string_view controller : split(controllers, ',')) {
            if (controller == "name=systemd" && !systemd) systemd = path;
        }
    }
    std::optional<std::string_view> path = unified ? unified : systemd;
    if (!path) return std::nullopt;
    // A cgroup removed while the process was in it.
    constexpr std::string_view deleted = " (deleted)";
    if (path->ends_with(deleted)) path->remove_suffix(deleted.size());
    if (path->empty() || path->front() != '/') return std::nullopt;
    return path;
}

std::string unescapeUnitName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Needs all four characters of an escape to be present, so a cut one at the end is copied
        // as written. "\x2d" gives 2 * 16 + 13 = 45, which is "-". Decoded output is not scanned
        // again: "\x5cx2d" ends as the text "\x2d".
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && value(name[i + 2]) >= 0 &&
            value(name[i + 3]) >= 0) {
            out += static_cast<char>(value(name[i + 2]) * 16 + value(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

bool isUsableApplicationID(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || !isValidUTF8(id)) return false;
    for (const char c : id) {
        // Where char is signed, bytes of non-ASCII letters would be negative and fall under 0x20;
        // the cast keeps such IDs usable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> applicationIDOfUnit(std::string_view unitName, std::string_view slice) {
    // A matching name pattern decides the result, even when it yields none; the slice is consulted
    // only for services that do not start with "app-".
    if (const auto body = between(unitName, "app-", ".scope")) return applicationScope(*body);
    if (const auto body = between(unitName, "app-", ".service")) return applicationService(*body);
    if (const auto body = between(unitName, "snap.", ".scope")) return snapScope(*body);
    // A service the session bus started for an application, in the application's slice.
    if (unitName.ends_with(".service")) {
        if (const auto body = between(slice, "app-", ".slice")) {
            const auto fields = split(*body, '-');
            return idAfterLauncher(fields, fields.size());
        }
    }
    return std::nullopt;
}

ApplicationUnit applicationUnitOfCgroupPath(std::string_view path) {
    ApplicationUnit result;
    const auto folders = split(path, '/');
    std::size_t leaf = folders.size();
    // Walks backwards so that the deepest unit wins; the decrement inside the condition lets the
    // unsigned index stop after 0.
    for (std::size_t i = folders.size(); i-- > 0;) {
        if (isUnitFolder(folders[i])) {
            leaf = i;
            break;
        }
    }
    if (leaf == folders.size()) return result;
    // The path up to the leaf unit: what the folders before it and the unit spell.
    const std::size_t end =
        static_cast<std::size_t>(folders[leaf].data() - path.data()) + folders[leaf].size();
    // The folders are views into path, so the pointer difference is the leaf's offset. For
    // "/app.slice/app-foo-1.scope/sub" the unit is "/app.slice/app-foo-1.scope", without the
    // subfolder.
    result.unit = std::string(path.substr(0, end));
    const std::string_view slice = leaf > 0 ? folders[leaf - 1] : std::string_view{};
    result.applicationID = applicationIDOfUnit(folders[leaf], slice);
    return result;
}

ApplicationUnit parseApplicationUnit(std::string_view cgroupFileText) {
    const auto path = cgroupPathOf(cgroupFileText);
    return path ? applicationUnitOfCgroupPath(*path) : ApplicationUnit{};
}

}  // namespace quelvara
