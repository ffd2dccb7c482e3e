/*
 * Turns an application ID into a name to show by searching the data folders, in order of
 * precedence, for its desktop entry. The folder list is built from the environment, each entry
 * found is parsed with GLib, and the first one with a name wins; otherwise the name is derived
 * from the ID. displayName keeps both language variants in a map, while readDisplayName goes
 * through the same reading step and stores nothing.
 */
#include "platform/DesktopEntryNames.h"

#include <glib.h>

#include <cstdlib>
#include <memory>

#include "platform/FileReading.h"

namespace quelvara {

namespace {

constexpr const char* kGroup = "Desktop Entry";
// An entry with every translation stays far below this.
constexpr std::size_t kMostEntryBytes = 1 << 20;
// Past this many applications the names start over (only an odd session gets there).
constexpr std::size_t kMostApplications = 1024;

// Lets a unique_ptr free the key file on each return path of the parser.
struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

// A value as plain text, or none when it is blank.
std::optional<std::string> plainText(gchar* value) {
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    g_free(value);
    // Done before trimming, so a value made up of tabs and newlines also counts as blank.
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    // For a tab, "Files" and a space, first is 1 and last is 5, so five characters are kept.
    return text.substr(first, last - first + 1);
}

// A repeated folder keeps its first, higher place. Paths are compared as written, without looking
// at the disk, so "/usr/share" and "/usr/share/" count as two.
void addFolder(std::vector<std::filesystem::path>& folders, const std::filesystem::path& folder) {
    if (!folder.is_absolute()) return;
    for (const auto& known : folders) {
        if (known == folder) return;
    }
    folders.push_back(folder);
}

}  // namespace

std::optional<DesktopEntryNames> parseDesktopEntryNames(std::string_view text) {
    const std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
    GError* error = nullptr;
    // Without KEEP_TRANSLATIONS the reader drops every translation but the process
    // locale's; the interface language is the program's own.
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_KEEP_TRANSLATIONS, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    if (!g_key_file_has_group(file.get(), kGroup)) return std::nullopt;
    DesktopEntryNames names;
    // Values that are not UTF-8 come back as none.
    names.name = plainText(g_key_file_get_string(file.get(), kGroup, "Name", nullptr));
    names.simplifiedChineseName = plainText(g_key_file_get_locale_string(file.get(), kGroup, "Name", "zh_CN", nullptr));
    // A blank translation counts as none.
    if (!names.simplifiedChineseName) names.simplifiedChineseName = names.name;
    return names;
}

std::string lastDotSeparatedPart(std::string_view applicationID) {
    const std::size_t dot = applicationID.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? applicationID : applicationID.substr(dot + 1);
    // An ID ending in a dot has an empty last part, so the whole ID is returned instead.
    return std::string(last.empty() ? applicationID : last);
}

std::vector<std::filesystem::path> desktopEntryDataFolders(
    const std::function<std::optional<std::string>(const char*)>& environment) {
    std::vector<std::filesystem::path> folders;
    const auto home = environment("HOME");
    const auto dataHome = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like an unset one and falls back to HOME.
    if (dataHome && std::filesystem::path(*dataHome).is_absolute()) {
        addFolder(folders, *dataHome);
    } else if (home) {
        addFolder(folders, std::filesystem::path(*home) / ".local/share");
    }
    const auto dataDirs = environment("XDG_DATA_DIRS");
    // dirs is a view into dataDirs, which therefore has to live until the loop ends. An empty
    // variable counts as unset.
    std::string_view dirs = dataDirs && !dataDirs->empty() ? std::string_view(*dataDirs) : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        // An empty piece, as between two colons, is not absolute and is dropped by addFolder.
        addFolder(folders, std::filesystem::path(std::string(dirs.substr(0, colon))));
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    // Added last, so a Flatpak folder already listed in XDG_DATA_DIRS keeps the earlier place it
    // has there.
    if (home) addFolder(folders, std::filesystem::path(*home) / ".local/share/flatpak/exports/share");
    addFolder(folders, "/var/lib/flatpak/exports/share");
    return folders;
}

ApplicationDisplayNames::ApplicationDisplayNames(std::vector<std::filesystem::path> dataFolders)
    : folders_(std::move(dataFolders)) {}

// The environment is read once, here; later changes to it do not alter the folders.
ApplicationDisplayNames ApplicationDisplayNames::forThisUser() {
    return ApplicationDisplayNames(desktopEntryDataFolders([](const char* variable) -> std::optional<std::string> {
        const char* value = std::getenv(variable);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }));
}

ApplicationDisplayNames::Names ApplicationDisplayNames::read(const std::string& applicationID) const {
    const std::string file = applicationID + ".desktop";
    // An unreadable or broken entry leaves the next folder to try.
    for (const auto& folder : folders_) {
        int error = 0;
        const auto text = readFileBytes(folder / "applications" / file, error, kMostEntryBytes);
        if (!text) continue;
        const auto names = parseDesktopEntryNames(*text);
        if (!names || (!names->name && !names->simplifiedChineseName)) continue;
        const std::string fallback = lastDotSeparatedPart(applicationID);
        // The two names fall back separately: an entry with only a Chinese name still shows the
        // ID's last part in the other language.
        return {names->simplifiedChineseName.value_or(fallback), names->name.value_or(fallback)};
    }
    const std::string fallback = lastDotSeparatedPart(applicationID);
    return {fallback, fallback};
}

const std::string& ApplicationDisplayNames::displayName(const std::string& applicationID,
                                                        std::string_view languageCode) {
    auto found = names_.find(applicationID);
    if (found == names_.end()) {
        // Empties the whole map, which destroys the strings that earlier calls returned by
        // reference.
        if (names_.size() >= kMostApplications) names_.clear();
        ++lookups_;
        // A fallback name is stored as well, so an entry installed later is not noticed while the
        // ID stays in the map.
        found = names_.emplace(applicationID, read(applicationID)).first;
    }
    return found->second.in(languageCode);
}

std::string ApplicationDisplayNames::readDisplayName(const std::string& applicationID,
                                                     std::string_view languageCode) const {
    // The names live in a temporary, so the chosen one has to be returned as a copy.
    return read(applicationID).in(languageCode);
}

}  // namespace quelvara
