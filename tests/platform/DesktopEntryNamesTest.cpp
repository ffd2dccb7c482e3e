/*
 * Checks how an application ID becomes the name shown for it in Chinese or English. The first test
 * follows the whole path through fixture folders, from ID to entry to name, and counts lookups to
 * prove that answers are kept. The other two check its parts without files: parsing the text of an
 * entry, and building the ordered folder list from environment variables.
 */
#include "platform/DesktopEntryNames.h"

#include <gtest/gtest.h>

#include <map>

namespace quelvara {
namespace {

// QUELVARA_FIXTURE_DIR has to be defined by the build; the tests cannot find their entries without
// it.
const std::filesystem::path kEntries = std::filesystem::path(QUELVARA_FIXTURE_DIR) / "desktop-entries";

ApplicationDisplayNames fixtureNames() {
    // The order is the search order. Moving "system" before "home" would change the name expected
    // for firefox.
    return ApplicationDisplayNames({kEntries / "home", kEntries / "system", kEntries / "flatpak"});
}

TEST(DesktopEntryNames, TheEntrysNameInTheInterfaceLanguage) {
    struct Case {
        const char* id;
        const char* chinese;
        const char* english;
    };
    // The IDs must stay distinct, because the test compares the number of lookups with the number
    // of rows.
    const Case cases[] = {
        {"firefox", "Firefox 网络浏览器", "Firefox Web Browser"},  // the user's entry before the system's
        {"org.gnome.Terminal", "终端", "Terminal"},                 // Name[zh] where Name[zh_CN] is missing
        {"org.gnome.gedit", "Text Editor", "Text Editor"},          // no translation: Name
        {"org.gnome.Maps", "地图", "Maps"},                          // Flatpak's exports
        {"org.kde.konsole", "Konsole 终端", "Konsole"},              // a comment before the group
        {"org.example.Broken", "Broken Elsewhere", "Broken Elsewhere"},  // a broken entry: the next folder's
        {"org.example.NoName", "NoName", "NoName"},                  // an entry without a name
        {"org.example.Escapes", "Two Lines and a tab", "Two Lines and a tab"},
        {"org.gnome.Calculator", "Calculator", "Calculator"},        // no entry: the ID's last part
        {"vlc", "vlc", "vlc"},
    };
    auto names = fixtureNames();
    for (const auto& c : cases) {
        EXPECT_EQ(names.displayName(c.id, "zh-Hans"), c.chinese) << c.id;
        EXPECT_EQ(names.displayName(c.id, "en"), c.english) << c.id;
        // This reads the name by the other method, which must agree and must not raise the count.
        // Three asks for each of ten rows therefore still make ten lookups, and that includes the
        // two IDs without an entry, so a miss is kept too.
        EXPECT_EQ(names.readDisplayName(c.id, "zh-Hans"), c.chinese) << c.id;
    }
    // Each entry was looked up once, both languages and every later ask from what was kept.
    EXPECT_EQ(names.lookups(), std::size(cases));
    for (const auto& c : cases) EXPECT_EQ(names.displayName(c.id, "zh-Hans"), c.chinese) << c.id;
    EXPECT_EQ(names.lookups(), std::size(cases));
}

TEST(DesktopEntryNames, ParsingTheEntryText) {
    struct Case {
        const char* what;
        std::string text;
        // nullopt means that the text is no desktop entry at all; an empty DesktopEntryNames means
        // an entry that gives no usable name.
        std::optional<DesktopEntryNames> names;
    };
    // The plain name comes first, then the Chinese one. Where a translation is missing, blank or
    // for another region, the plain name fills both, but a lone translation never fills the plain
    // name.
    const std::vector<Case> cases = {
        {"both names", "[Desktop Entry]\nName=Files\nName[zh_CN]=文件\n", DesktopEntryNames{"Files", "文件"}},
        {"a regional name falls back to the language", "[Desktop Entry]\nName=Files\nName[zh]=文件\n",
         DesktopEntryNames{"Files", "文件"}},
        {"another country's name is not taken", "[Desktop Entry]\nName=Files\nName[zh_TW]=檔案\n",
         DesktopEntryNames{"Files", "Files"}},
        {"a blank translation", "[Desktop Entry]\nName=Files\nName[zh_CN]= \n", DesktopEntryNames{"Files", "Files"}},
        {"a translation without a name", "[Desktop Entry]\nName[zh_CN]=文件\n", DesktopEntryNames{std::nullopt, "文件"}},
        {"no name", "[Desktop Entry]\nExec=x\n", DesktopEntryNames{}},
        {"a blank name", "[Desktop Entry]\nName=   \n", DesktopEntryNames{}},
        {"the name of another group", "[Desktop Entry]\nExec=x\n[Desktop Action New]\nName=New Window\n",
         DesktopEntryNames{}},
        {"no Desktop Entry group", "[Something]\nName=x\n", std::nullopt},
        {"not a key file", "Name=x\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"a name that is not UTF-8", "[Desktop Entry]\nName=\xFF\xFE\n", DesktopEntryNames{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDesktopEntryNames(c.text), c.names) << c.what;
    }
    EXPECT_EQ(lastDotSeparatedPart("org.gnome.Nautilus"), "Nautilus");
    EXPECT_EQ(lastDotSeparatedPart("firefox"), "firefox");
    // Nothing follows the last dot, so the whole ID is returned rather than an empty name.
    EXPECT_EQ(lastDotSeparatedPart("odd."), "odd.");
}

TEST(DesktopEntryNames, FoldersFromTheEnvironment) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::vector<std::filesystem::path> folders;
    };
    // The order is the user's data folder, the system's, then the Flatpak exports. A folder listed
    // twice keeps its first place, which is why /var/lib/flatpak/exports/share moves ahead of the
    // user's Flatpak folder in the third case. An empty XDG_DATA_DIRS counts as unset, and without
    // HOME both folders below it are left out.
    const std::vector<Case> cases = {
        {"all set",
         {{"HOME", "/home/alice"}, {"XDG_DATA_HOME", "/data/alice"}, {"XDG_DATA_DIRS", "/opt/share:/usr/share"}},
         {"/data/alice", "/opt/share", "/usr/share", "/home/alice/.local/share/flatpak/exports/share",
          "/var/lib/flatpak/exports/share"}},
        {"defaults",
         {{"HOME", "/home/alice"}},
         {"/home/alice/.local/share", "/usr/local/share", "/usr/share",
          "/home/alice/.local/share/flatpak/exports/share", "/var/lib/flatpak/exports/share"}},
        {"relative folders are passed over, a folder listed twice is searched once",
         {{"HOME", "/home/alice"},
          {"XDG_DATA_HOME", "data"},
          {"XDG_DATA_DIRS", "share:/usr/share::/var/lib/flatpak/exports/share"}},
         {"/home/alice/.local/share", "/usr/share", "/var/lib/flatpak/exports/share",
          "/home/alice/.local/share/flatpak/exports/share"}},
        {"no home", {{"XDG_DATA_DIRS", ""}}, {"/usr/local/share", "/usr/share", "/var/lib/flatpak/exports/share"}},
    };
    for (const auto& c : cases) {
        // The lookup is passed in, so the test neither depends on the real environment nor changes
        // it.
        const auto folders = desktopEntryDataFolders([&](const char* variable) -> std::optional<std::string> {
            const auto found = c.environment.find(variable);
            // Unset must stay different from set but empty. The optional is spelled out because
            // nullopt and a string have no common type for the two branches.
            return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        EXPECT_EQ(folders, c.folders) << c.what;
    }
}

}  // namespace
}  // namespace quelvara
