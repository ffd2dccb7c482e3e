// Desktop sessions as fixture trees of /proc (stat, status, exe, cgroup) with
// desktop entries, through the real reader, the probe and the grouping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "diagnosis/ApplicationLoad.h"
#include "platform/SystemProcessMetricReader.h"
#include "sampling/ProcessMetricsProbe.h"
#include "services/PreferencesStore.h"

namespace quelvara {
namespace {

const std::filesystem::path kFixtures = QUELVARA_FIXTURE_DIR;

struct Load {
    std::vector<std::int32_t> pids;
    std::string application;
    bool operator==(const Load&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Load& load) {
    out << "'" << load.application << "' [";
    for (const auto pid : load.pids) out << pid << ' ';
    return out << "]";
}

// The loads of one read of the tree, by grouping key.
std::map<std::string, Load> loadsOf(const std::filesystem::path& tree, const std::string& language) {
    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    defaults->setString("interfaceLanguage", language);
    setStandardPreferencesStore(defaults);
    const auto entries = kFixtures / "desktop-entries";
    auto reader = std::make_shared<SystemProcessMetricReader>(
        ProcFsProcessReader(tree, 100), 1000,
        ApplicationDisplayNames({entries / "home", entries / "system", entries / "flatpak"}));
    ProcessMetricsProbe probe(reader);
    const auto processes = probe.sampleProcesses(dateFromSecondsSince1970(1.7e9 + 500));
    std::map<std::string, std::string> keyOfID;
    for (const auto& p : processes) {
        for (const std::string& key :
             {"lineage:" + std::to_string(p.identity.pid), "app:" + (p.application ? p.application->id : "")}) {
            keyOfID["task-" + ApplicationLoad::stableID(key)] = key;
        }
    }
    std::map<std::string, Load> loads;
    for (const auto& load : ApplicationLoad::loads(processes)) {
        Load found{{}, load.application};
        for (const auto& p : load.processes) found.pids.push_back(p.identity.pid);
        loads[keyOfID.at(load.id)] = found;
    }
    setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
    return loads;
}

// A copy of a tree with every process moved into one cgroup.
class OneCgroupTree {
public:
    OneCgroupTree(const std::filesystem::path& tree, const std::string& cgroupFile) {
        char pattern[] = "/tmp/quelvara-desktop-XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::filesystem::copy(tree, root_,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            if (entry.is_directory()) std::ofstream(entry.path() / "cgroup", std::ios::trunc) << cgroupFile;
        }
    }
    ~OneCgroupTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

TEST(DesktopSessionGrouping, ApplicationsTabsAndTheSessionAreLoadsOfTheirOwn) {
    struct Case {
        const char* what;
        std::filesystem::path tree;
        std::string language;
        std::map<std::string, Load> loads;
    };
    const OneCgroupTree container(kFixtures / "proc-desktop-gnome", "0::/\n");
    const OneCgroupTree v1Root(kFixtures / "proc-desktop-gnome", "1:name=systemd:/\n");
    // Without units the browser is still its own load, named after its busiest leaf; a name
    // the kernel cut shows whole.
    const std::map<std::string, Load> withoutUnits = {
        {"lineage:900", {{900}, "systemd"}},
        {"lineage:910", {{910}, "gnome-shell"}},
        {"lineage:915", {{915}, "dbus-daemon"}},
        {"lineage:920", {{920, 921, 922, 923}, "Isolated Web Co"}},
        {"lineage:930", {{930}, "gnome-terminal-server"}},
        {"lineage:940", {{940, 941, 942, 943}, "cc1plus"}},
        {"lineage:950", {{950, 951, 952}, "cc1plus"}},
        {"lineage:960", {{960}, "python3"}},
        {"lineage:961", {{961}, "node"}},
    };
    const std::vector<Case> cases = {
        {"GNOME: the browser's four processes, the terminal server, each tab with its build",
         kFixtures / "proc-desktop-gnome",
         "zh-Hans",
         {{"app:firefox", {{920, 921, 922, 923}, "Firefox 网络浏览器"}},
          {"app:org.gnome.Terminal", {{930}, "终端"}},
          {"lineage:940", {{940, 941, 942, 943}, "cc1plus"}},
          {"lineage:950", {{950, 951, 952}, "cc1plus"}},
          {"lineage:900", {{900}, "systemd"}},
          {"lineage:910", {{910}, "gnome-shell"}},
          {"lineage:915", {{915}, "dbus-daemon"}},
          // No cgroup file, or a malformed one: listed, no application, and the
          // parent is one of the session's own processes.
          {"lineage:960", {{960}, "python3"}},
          {"lineage:961", {{961}, "node"}}}},
        {"the same session in English", kFixtures / "proc-desktop-gnome", "en",
         {{"app:firefox", {{920, 921, 922, 923}, "Firefox Web Browser"}},
          {"app:org.gnome.Terminal", {{930}, "Terminal"}},
          {"lineage:940", {{940, 941, 942, 943}, "cc1plus"}},
          {"lineage:950", {{950, 951, 952}, "cc1plus"}},
          {"lineage:900", {{900}, "systemd"}},
          {"lineage:910", {{910}, "gnome-shell"}},
          {"lineage:915", {{915}, "dbus-daemon"}},
          {"lineage:960", {{960}, "python3"}},
          {"lineage:961", {{961}, "node"}}}},
        {"a container: every process in /", container.root(), "zh-Hans", withoutUnits},
        {"cgroup v1 with every process in /", v1Root.root(), "zh-Hans", withoutUnits},
        {"KDE: konsole's own scope holds a tab shell that leads its session", kFixtures / "proc-desktop-kde", "zh-Hans",
         {{"app:org.kde.konsole", {{810}, "Konsole 终端"}},
          {"lineage:811", {{811, 812}, "vim"}},
          {"lineage:800", {{800}, "plasmashell"}}}},
        {"Flatpak, Snap, two windows of one application, escaped IDs, cgroup v1",
         kFixtures / "proc-desktop-apps",
         "zh-Hans",
         {{"app:org.gnome.Maps", {{710, 711, 712}, "地图"}},
          {"app:spotify_spotify", {{720}, "Spotify"}},
          {"app:org.gnome.gedit", {{730, 731}, "Text Editor"}},
          {"app:google-chrome", {{740, 741}, "Google Chrome 浏览器"}},
          {"app:org.gnome.Evolution-alarm-notify", {{750}, "Evolution-alarm-notify"}},
          {"lineage:700", {{700}, "systemd"}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadsOf(c.tree, c.language), c.loads) << c.what;
    }
}

}  // namespace
}  // namespace quelvara
