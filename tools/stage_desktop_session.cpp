// Stages a desktop session of real processes in real cgroups and shows how this
// machine's reader, the process probe and the grouping see it.
//
// Run as root where a writable cgroup2 hierarchy is mounted (by default at
// /sys/fs/cgroup/unified, else give its folder as an argument). Every
// process it stages is its own: forked here, renamed, placed in a cgroup made
// under a folder of its own ("quelvara-stage-<pid>"). The session: the user's
// service manager, the desktop shell, a browser with three content processes (one
// busy) in its application scope, a terminal server started for its application's slice,
// and a tab whose shell leads its own session on a pseudo-terminal and runs make
// with two busy compilers. The desktop entry of the browser lies in a private
// XDG_DATA_HOME. The grouping is shown once with the processes in their units
// and once after they are all moved back into this program's own cgroup. At the
// end every staged process is killed by its pid and reaped, the cgroups are
// removed and the private folder deleted. Exit status 0 when every check holds,
// 1 when one fails, 77 when the machine cannot stage.
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "platform/SystemProcessMetricReader.h"
#include "sampling/ProcessMetricsProbe.h"
#include "services/PreferencesStore.h"

namespace fs = std::filesystem;
using namespace quelvara;

namespace {

// What each staged process is, where it runs and what it starts.
struct Role {
    const char* name;  // its kernel name (at most 15 bytes are kept)
    int parent;        // index of the role that starts it, -1: this program
    const char* unit;  // its cgroup under the stage folder
    bool leadsTerminalSession = false;
    bool busy = false;
};

const std::string kUser = "user.slice/user-0.slice/user@0.service";
const std::string kTerminalSlice = kUser + "/app.slice/app-org.gnome.Terminal.slice";
const std::string kInit = kUser + "/init.scope";
const std::string kShell = kUser + "/session.slice/org.gnome.Shell@wayland.service";
const std::string kBrowser = kUser + "/app.slice/app-gnome-firefox-4242.scope";
const std::string kTerminal = kTerminalSlice + "/gnome-terminal-server.service";
const std::string kTab = kTerminalSlice + "/vte-spawn-4b6e0c1a-95f2-4d0e-9a1c-7f3b2d8e6a10.scope";

const std::vector<Role>& roles() {
    static const std::vector<Role> all = {
        {"systemd", -1, kInit.c_str()},
        {"gnome-shell", 0, kShell.c_str()},
        {"firefox", 1, kBrowser.c_str()},
        {"Isolated Web Co", 2, kBrowser.c_str(), false, true},
        {"Isolated Web Co", 2, kBrowser.c_str()},
        {"RDD Process", 2, kBrowser.c_str()},
        {"gnome-terminal-server", 0, kTerminal.c_str()},
        {"bash", 6, kTab.c_str(), true},
        {"make", 7, kTab.c_str()},
        {"cc1plus", 8, kTab.c_str(), false, true},
        {"cc1plus", 8, kTab.c_str(), false, true},
    };
    return all;
}

bool writeFile(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// How long a staged process lives at most, should this program be gone.
unsigned lifetimeSeconds = 120;

struct Report {
    std::int32_t role;
    std::int32_t pid;
};

// In a staged process: take the cgroup, the name, the terminal, start the
// children, report, then wait (or keep a core busy) until killed. A safety
// alarm ends it should this program be gone.
[[noreturn]] void becomeRole(int index, const fs::path& stage, int reportFd) {
    const Role& role = roles()[static_cast<std::size_t>(index)];
    ::alarm(lifetimeSeconds);
    bool ok = writeFile(stage / role.unit / "cgroup.procs", "0\n");
    ::prctl(PR_SET_NAME, role.name, 0, 0, 0);
    if (role.leadsTerminalSession) {
        // A new session whose first terminal opened becomes its controlling one.
        ok = ok && ::setsid() > 0;
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ok = ok && master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0;
        const char* slave = master >= 0 ? ::ptsname(master) : nullptr;
        ok = ok && slave != nullptr && ::open(slave, O_RDWR) >= 0;
    }
    for (std::size_t child = 0; child < roles().size(); ++child) {
        if (roles()[child].parent != index) continue;
        const pid_t pid = ::fork();
        if (pid == 0) becomeRole(static_cast<int>(child), stage, reportFd);
        ok = ok && pid > 0;
    }
    const Report report{ok ? index : -1, static_cast<std::int32_t>(::getpid())};
    (void)!::write(reportFd, &report, sizeof report);
    if (role.busy) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
    }
    for (;;) ::pause();
}

struct Stage {
    fs::path root;              // the cgroup folder of its own
    fs::path homeCgroup;        // this program's own cgroup
    fs::path dataHome;          // the private XDG_DATA_HOME
    std::vector<pid_t> pids;    // by role
    pid_t first = -1;

    ~Stage() {
        // Only the processes staged here, each by its pid.
        for (const pid_t pid : pids) {
            if (pid > 1) ::kill(pid, SIGKILL);
        }
        if (first > 1) ::kill(first, SIGKILL);
        // Orphans come to this program (a subreaper): reap until none is left.
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
        std::vector<fs::path> folders;
        std::error_code ignored;
        if (!root.empty() && fs::exists(root, ignored)) {
            for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
                 it.increment(ignored)) {
                if (it->is_directory(ignored)) folders.push_back(it->path());
            }
            // Deepest first; cgroup folders are removed with rmdir only.
            std::sort(folders.begin(), folders.end(),
                      [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
            for (const auto& folder : folders) ::rmdir(folder.c_str());
            ::rmdir(root.c_str());
        }
        if (!dataHome.empty()) fs::remove_all(dataHome, ignored);
    }
};

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lastFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<ProcessMetric> sample(ProcessMetricsProbe& probe) {
    probe.sampleProcesses(currentDate());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return probe.sampleProcesses(currentDate());
}

// Prints the loads that hold a staged process and checks the two the session is about.
bool showAndCheck(const std::vector<ProcessMetric>& processes, const Stage& stage, const char* heading,
                  const std::optional<std::string>& browserName) {
    std::map<pid_t, std::size_t> roleOf;
    for (std::size_t i = 0; i < stage.pids.size(); ++i) roleOf[stage.pids[i]] = i;
    const auto loads = ApplicationLoad::loads(processes);
    std::printf("\n== %s\n", heading);
    std::printf("%-22s %-22s %7s  %-6s %-16s %-6s %-54s %s\n", "load", "id", "members", "pid", "name", "cpu %",
                "unit", "application");
    bool browserAlone = false;
    bool tabAlone = false;
    const std::set<pid_t> browser = {stage.pids[2], stage.pids[3], stage.pids[4], stage.pids[5]};
    const std::set<pid_t> tab = {stage.pids[7], stage.pids[8], stage.pids[9], stage.pids[10]};
    for (const auto& load : loads) {
        std::set<pid_t> staged;
        for (const auto& p : load.processes) {
            if (roleOf.contains(p.identity.pid)) staged.insert(p.identity.pid);
        }
        if (staged.empty()) continue;
        bool first = true;
        for (const auto& p : load.processes) {
            if (!roleOf.contains(p.identity.pid)) continue;
            const std::string members = first ? std::to_string(load.processes.size()) : "";
            std::printf("%-22s %-22s %7s  %-6d %-16s %-6.1f %-54s %s\n", first ? load.application.c_str() : "",
                        first ? load.id.c_str() : "", members.c_str(),
                        p.identity.pid, p.name.c_str(), p.cpuPercent, lastFolder(p.unit).c_str(),
                        p.application ? p.application->id.c_str() : "-");
            first = false;
        }
        if (load.processes.size() > staged.size()) {
            std::printf("%-22s %-22s %7s  (and %zu processes of this machine)\n", "", "", "",
                        load.processes.size() - staged.size());
        }
        std::set<pid_t> all;
        for (const auto& p : load.processes) all.insert(p.identity.pid);
        if (all == browser && (!browserName || load.application == *browserName)) browserAlone = true;
        if (all == tab) tabAlone = true;
    }
    std::printf("check: the browser's four processes are one load%s%s%s: %s\n", browserName ? " named \"" : "",
                browserName ? browserName->c_str() : "", browserName ? "\"" : "", browserAlone ? "yes" : "NO");
    std::printf("check: the tab's shell, make and both compilers are one load, nothing else in it: %s\n",
                tabAlone ? "yes" : "NO");
    return browserAlone && tabAlone;
}

}  // namespace

int main(int argc, char** argv) {
    // [--hold SECONDS] keeps the session staged in its units that long after the
    // first checks, to look at it with the program itself; [HIERARCHY] the cgroup2 folder.
    int hold = 0;
    fs::path hierarchy = "/sys/fs/cgroup/unified";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--hold" && i + 1 < argc) {
            hold = std::clamp(std::atoi(argv[++i]), 0, 600);
            lifetimeSeconds = 120 + static_cast<unsigned>(hold);
        } else {
            hierarchy = argument;
        }
    }
    struct statfs fs {};
    if (::geteuid() != 0 || ::statfs(hierarchy.c_str(), &fs) != 0 || fs.f_type != CGROUP2_SUPER_MAGIC ||
        ::access((hierarchy / "cgroup.procs").c_str(), W_OK) != 0) {
        std::fprintf(stderr, "needs root and a writable cgroup2 hierarchy at %s\n", hierarchy.c_str());
        return 77;
    }
    // This program's own cgroup, where the processes go back to.
    std::string own;
    {
        std::ifstream in("/proc/self/cgroup");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("0::", 0) == 0) own = line.substr(3);
        }
    }
    if (own.empty() || own.front() != '/') {
        std::fprintf(stderr, "no cgroup2 line in /proc/self/cgroup\n");
        return 77;
    }

    Stage stage;
    stage.homeCgroup = hierarchy / own.substr(1);
    stage.root = hierarchy / ("quelvara-stage-" + std::to_string(::getpid()));
    char pattern[] = "/tmp/quelvara-stage-data-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 77;
    stage.dataHome = pattern;
    fs::create_directories(stage.dataHome / "applications");
    std::ofstream(stage.dataHome / "applications" / "firefox.desktop")
        << "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\nName[zh_CN]=Firefox 网络浏览器\nExec=firefox\n";
    std::ofstream(stage.dataHome / "applications" / "org.gnome.Terminal.desktop")
        << "[Desktop Entry]\nType=Application\nName=Terminal\nName[zh_CN]=终端\nExec=gnome-terminal\n";
    ::setenv("XDG_DATA_HOME", stage.dataHome.c_str(), 1);

    std::error_code error;
    for (const auto& role : roles()) {
        fs::create_directories(stage.root / role.unit, error);
        if (error) {
            std::fprintf(stderr, "cannot make %s: %s\n", (stage.root / role.unit).c_str(), error.message().c_str());
            return 1;
        }
    }
    std::printf("stage cgroups under %s, desktop entries in %s\n", stage.root.c_str(), stage.dataHome.c_str());

    // Orphans of the staged processes come back here to be reaped.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return 1;
    stage.first = ::fork();
    if (stage.first == 0) {
        ::close(pipeFds[0]);
        becomeRole(0, stage.root, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    stage.pids.assign(roles().size(), -1);
    for (std::size_t got = 0; got < roles().size(); ++got) {
        Report report{};
        if (::read(pipeFds[0], &report, sizeof report) != sizeof report || report.role < 0) {
            std::fprintf(stderr, "a staged process could not take its place\n");
            return 1;
        }
        stage.pids[static_cast<std::size_t>(report.role)] = report.pid;
    }
    ::close(pipeFds[0]);
    std::printf("staged:");
    for (std::size_t i = 0; i < roles().size(); ++i) std::printf(" %s=%d", roles()[i].name, stage.pids[i]);
    std::printf("\n");

    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    defaults->setString("interfaceLanguage", "zh-Hans");
    setStandardPreferencesStore(defaults);
    ProcessMetricsProbe probe(std::make_shared<SystemProcessMetricReader>());
    bool ok = showAndCheck(sample(probe), stage, "in their units (interface 简体中文)", "Firefox 网络浏览器");
    defaults->setString("interfaceLanguage", "en");
    ok = showAndCheck(sample(probe), stage, "in their units (interface English)", "Firefox Web Browser") && ok;
    if (hold > 0) {
        std::printf("\nholding the staged session for %d s (XDG_DATA_HOME=%s)\n", hold, stage.dataHome.c_str());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(hold));
    }

    // Every staged process back in this program's own cgroup.
    for (const pid_t pid : stage.pids) {
        if (!writeFile(stage.homeCgroup / "cgroup.procs", std::to_string(pid) + "\n")) {
            std::fprintf(stderr, "cannot move %d back\n", pid);
            return 1;
        }
    }
    std::printf("\nmoved back into %s\n", own.c_str());
    const std::string cgroupOfBrowser = readText("/proc/" + std::to_string(stage.pids[2]) + "/cgroup");
    std::printf("/proc/%d/cgroup now:\n%s", stage.pids[2], cgroupOfBrowser.c_str());
    // With no unit known the browser has no application: its load bears a process's name.
    ProcessMetricsProbe again(std::make_shared<SystemProcessMetricReader>());
    ok = showAndCheck(sample(again), stage, "every process back in one cgroup", std::nullopt) && ok;
    std::printf("\n%s\n", ok ? "all checks hold" : "A CHECK FAILED");
    return ok ? 0 : 1;
}
