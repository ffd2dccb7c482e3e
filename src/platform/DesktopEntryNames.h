#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quelvara {

// The names a desktop entry gives its application.
struct DesktopEntryNames {
    std::optional<std::string> name;                   // "Name"
    std::optional<std::string> simplifiedChineseName;  // "Name[zh_CN]", else "Name[zh]", else "Name"
    bool operator==(const DesktopEntryNames&) const = default;
};

// The names of a desktop entry's text, read with GLib's key-file reader (which
// decodes the escapes and falls back from "zh_CN" to "zh" to the plain key);
// none when the text is no key file with a "Desktop Entry" group. A name is
// plain text: control characters become spaces, and a blank one is none.
std::optional<DesktopEntryNames> parseDesktopEntryNames(std::string_view text);

// What shows for an application without a usable entry: "org.gnome.Nautilus" → "Nautilus".
std::string lastDotSeparatedPart(std::string_view applicationID);

// Where "applications/<ID>.desktop" is looked for, first match first:
// $XDG_DATA_HOME (else ~/.local/share), each folder of $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share), then the Flatpak exports of the user and of
// the system. Relative folders are ignored, as the base-directory rules say.
std::vector<std::filesystem::path> desktopEntryDataFolders(
    const std::function<std::optional<std::string>(const char* variable)>& environment);

// Display names of desktop applications. Each application's entry is read once,
// the first time its name is asked for, with the names of both interface
// languages, so a change of language needs no new read.
class ApplicationDisplayNames {
public:
    explicit ApplicationDisplayNames(std::vector<std::filesystem::path> dataFolders);
    // The folders of this process's environment.
    static ApplicationDisplayNames forThisUser();

    // Under "zh-Hans" the entry's Simplified Chinese name, otherwise its "Name";
    // without an entry that has one, the ID's last dot-separated part. Valid until
    // the next call.
    const std::string& displayName(const std::string& applicationID, std::string_view languageCode);
    // The same, read afresh and kept nowhere.
    std::string readDisplayName(const std::string& applicationID, std::string_view languageCode) const;

    // How many entries have been looked up (for tests: once per application).
    std::size_t lookups() const { return lookups_; }
    const std::vector<std::filesystem::path>& dataFolders() const { return folders_; }

private:
    struct Names {
        std::string simplifiedChinese;
        std::string other;
        const std::string& in(std::string_view languageCode) const {
            return languageCode == "zh-Hans" ? simplifiedChinese : other;
        }
    };
    Names read(const std::string& applicationID) const;

    std::vector<std::filesystem::path> folders_;
    std::unordered_map<std::string, Names> names_;
    std::size_t lookups_ = 0;
};

}  // namespace quelvara
