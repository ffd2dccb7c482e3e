/*
 * Checks how a sample of processes is grouped into loads, and how each load gets its ID, name,
 * target, score and place in the list. The grouping tests build samples with proc(), run them
 * through ApplicationLoad::loads and find each expected load by hashing its readable key. Other
 * tests call the single steps directly: the walk up the ancestry, the choice of the target, the
 * naming and the sorting. Together they fix the rules that decide which processes share a load,
 * including for cycles, repeated pids and NaN readings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "diagnosis/ApplicationLoad.h"
#include "diagnosis/DiagnosisTestSupport.h"
#include "diagnosis/TextOrder.h"

namespace quelvara {
namespace {

using testing::proc;

// Keeps the order and any repeated pids, so comparing the result also checks the order of a load's
// members.
std::vector<std::int32_t> pidsOf(const std::vector<ProcessMetric>& processes) {
    std::vector<std::int32_t> pids;
    for (const auto& p : processes) pids.push_back(p.identity.pid);
    return pids;
}

// A desktop session as the reader gives it: each process with the unit the
// desktop put it in and the application that unit names.
const std::string kUser = "/user.slice/user-1000.slice/user@1000.service";
// Built from the constant above it, as the next one is built from this, so the three definitions
// have to stay in this order.
const std::string kApps = kUser + "/app.slice";
const std::string kTerminal = kApps + "/app-org.gnome.Terminal.slice";

// The key is the text before hashing: "app:" with an application ID, or "lineage:" with the pid of
// the root process. A failure can then name the load in words, where the load itself only holds
// the hash.
struct ExpectedLoad {
    std::string key;
    std::vector<std::int32_t> pids;
    std::string application;
};

// The loads by key, each with its members in input order and its name.
std::vector<ExpectedLoad> outline(const std::vector<ApplicationLoad>& loads, const std::vector<ExpectedLoad>& keys) {
    // The result follows the order of the wanted keys and not that of the loads, so callers can
    // compare by index without knowing the scores. A key without a load is left out, and one that
    // two loads share appears twice; either changes the size that expectLoads checks first.
    std::vector<ExpectedLoad> found;
    for (const auto& wanted : keys) {
        for (const auto& load : loads) {
            if (load.id == "task-" + ApplicationLoad::stableID(wanted.key)) {
                found.push_back({wanted.key, pidsOf(load.processes), load.application});
            }
        }
    }
    return found;
}

void expectLoads(const std::vector<ProcessMetric>& processes, const std::vector<ExpectedLoad>& expected,
                 const std::string& what) {
    const auto loads = ApplicationLoad::loads(processes);
    const auto found = outline(loads, expected);
    // The loop below indexes both lists, so their sizes must agree before it runs. A failure here
    // leaves this helper only, and the caller goes on with its next case.
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].pids, expected[i].pids) << what << ": " << expected[i].key;
        EXPECT_EQ(found[i].application, expected[i].application) << what << ": " << expected[i].key;
    }
    // Finding the expected loads does not rule out others. The member total shows that no process
    // was lost or counted twice, 15 for the GNOME session, and the last check that no unlisted
    // load exists.
    std::size_t members = 0;
    for (const auto& load : loads) members += load.processes.size();
    EXPECT_EQ(members, processes.size()) << what;
    EXPECT_EQ(loads.size(), expected.size()) << what;
}

// Units and applications dropped, as where every process is in one cgroup.
std::vector<ProcessMetric> inOneCgroup(std::vector<ProcessMetric> processes, const std::string& unit) {
    // Parents, names and terminal sessions stay as they were, so these are all the grouping has
    // left to go by.
    for (auto& p : processes) {
        p.unit = unit;
        p.application.reset();
    }
    return processes;
}

// One session serves three cases: with its units, with none, and with one unit for all. The CPU
// values pick the targets: 921 at 30 percent beats 922 at 20, so the browser's load is called
// "Isolated Web Co" once the application name is gone.
std::vector<ProcessMetric> gnomeSession() {
    return {
        proc(900).parent(1).named("systemd").unit(kUser + "/init.scope"),
        proc(910).parent(900).named("gnome-shell").unit(kUser + "/session.slice/org.gnome.Shell@wayland.service"),
        proc(915).parent(900).named("dbus-daemon").unit(kUser + "/session.slice/dbus.service"),
        proc(920).parent(910).named("firefox").unit(kApps + "/app-gnome-firefox-4242.scope").app("firefox", "Firefox").cpu(5),
        proc(921).parent(920).named("Isolated Web Co").unit(kApps + "/app-gnome-firefox-4242.scope").app("firefox", "Firefox").cpu(30),
        proc(922).parent(920).named("Isolated Web Co").unit(kApps + "/app-gnome-firefox-4242.scope").app("firefox", "Firefox").cpu(20),
        proc(923).parent(920).named("RDD Process").unit(kApps + "/app-gnome-firefox-4242.scope").app("firefox", "Firefox"),
        proc(930).parent(900).named("gnome-terminal-").unit(kTerminal + "/gnome-terminal-server.service")
            .app("org.gnome.Terminal", "Terminal"),
        // Two tabs, each running a build.
        proc(940).parent(930).named("bash").unit(kTerminal + "/vte-spawn-0a1b.scope").terminalSession(),
        proc(941).parent(940).named("make").unit(kTerminal + "/vte-spawn-0a1b.scope"),
        proc(942).parent(941).named("cc1plus").unit(kTerminal + "/vte-spawn-0a1b.scope").cpu(99),
        proc(943).parent(941).named("cc1plus").unit(kTerminal + "/vte-spawn-0a1b.scope").cpu(98),
        proc(950).parent(930).named("bash").unit(kTerminal + "/vte-spawn-2c3d.scope").terminalSession(),
        proc(951).parent(950).named("make").unit(kTerminal + "/vte-spawn-2c3d.scope"),
        proc(952).parent(951).named("cc1plus").unit(kTerminal + "/vte-spawn-2c3d.scope").cpu(50),
    };
}

// Each case lists every load that must come out, so a process that changes groups fails in two
// places. Without units, the terminal's tabs still part from it because each shell leads a session
// on a terminal, and the browser still parts from the desktop because its parent is gnome-shell.
TEST(ApplicationLoadGrouping, DesktopSessionsGroupByApplicationUnitAndTerminalSession) {
    // In the KDE case the terminal, the shell and the editor share this scope and this
    // application. Only the shell's terminal session separates them: 811 starts a lineage of its
    // own, and 812 follows it there instead of joining 810.
    const std::string konsole = kApps + "/app-org.kde.konsole-7781.scope";
    const std::string maps = kApps + "/app-flatpak-org.gnome.Maps-31.scope";
    // The Snap and Flatpak cases take the key from the application ID and not from the unit's
    // name. That is also why 730 and 731, in two different scopes, become one load under
    // "app:org.gnome.gedit".
    const std::string snap = kApps + "/snap.spotify.spotify-6f0e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b.scope";
    struct Case {
        const char* what;
        std::vector<ProcessMetric> processes;
        std::vector<ExpectedLoad> loads;
    };
    // A load without an application is named after its target. In the tab that started Files, 601
    // goes to its own load, which leaves 602 as the only leaf of lineage 600, hence "python3". In
    // the ssh case 401 starts a new lineage although its unit equals that of 400.
    const std::vector<Case> cases = {
        {"GNOME: browser scope, D-Bus-started terminal service, two tabs each running a build",
         gnomeSession(),
         {{"app:firefox", {920, 921, 922, 923}, "Firefox"},
          {"app:org.gnome.Terminal", {930}, "Terminal"},
          {"lineage:940", {940, 941, 942, 943}, "cc1plus"},
          {"lineage:950", {950, 951, 952}, "cc1plus"},
          {"lineage:900", {900}, "systemd"},
          {"lineage:910", {910}, "gnome-shell"},
          {"lineage:915", {915}, "dbus-daemon"}}},
        {"the same session with every process in the root cgroup",
         inOneCgroup(gnomeSession(), ""),
         {{"lineage:920", {920, 921, 922, 923}, "Isolated Web Co"},
          {"lineage:930", {930}, "gnome-terminal-"},
          {"lineage:940", {940, 941, 942, 943}, "cc1plus"},
          {"lineage:950", {950, 951, 952}, "cc1plus"},
          {"lineage:900", {900}, "systemd"},
          {"lineage:910", {910}, "gnome-shell"},
          {"lineage:915", {915}, "dbus-daemon"}}},
        {"the same session in one container unit",
         inOneCgroup(gnomeSession(), "/system.slice/docker-5e1f.scope"),
         {{"lineage:920", {920, 921, 922, 923}, "Isolated Web Co"},
          {"lineage:930", {930}, "gnome-terminal-"},
          {"lineage:940", {940, 941, 942, 943}, "cc1plus"},
          {"lineage:950", {950, 951, 952}, "cc1plus"},
          {"lineage:900", {900}, "systemd"},
          {"lineage:910", {910}, "gnome-shell"},
          {"lineage:915", {915}, "dbus-daemon"}}},
        {"KDE: a tab shell leading its session in the terminal's own scope",
         {proc(800).parent(1).named("plasmashell").unit(kUser + "/session.slice/plasma-plasmashell.service"),
          proc(810).parent(800).named("konsole").unit(konsole).app("org.kde.konsole", "Konsole").cpu(2),
          proc(811).parent(810).named("zsh").unit(konsole).app("org.kde.konsole", "Konsole").terminalSession(),
          proc(812).parent(811).named("vim").unit(konsole).app("org.kde.konsole", "Konsole").cpu(1)},
         {{"app:org.kde.konsole", {810}, "Konsole"},
          {"lineage:811", {811, 812}, "vim"},
          {"lineage:800", {800}, "plasmashell"}}},
        {"Flatpak and Snap scopes; two windows of one application started apart",
         {proc(700).parent(1).named("systemd").unit(kUser + "/init.scope"),
          proc(710).parent(700).named("bwrap").unit(maps).app("org.gnome.Maps", "Maps"),
          proc(711).parent(710).named("bwrap").unit(maps).app("org.gnome.Maps", "Maps"),
          proc(712).parent(711).named("gnome-maps").unit(maps).app("org.gnome.Maps", "Maps").cpu(9),
          proc(720).parent(700).named("spotify").unit(snap).app("spotify_spotify", "Spotify"),
          proc(730).parent(700).named("gedit").unit(kApps + "/app-gnome-org.gnome.gedit-1.scope")
              .app("org.gnome.gedit", "Text Editor"),
          proc(731).parent(700).named("gedit").unit(kApps + "/app-gnome-org.gnome.gedit-2.scope")
              .app("org.gnome.gedit", "Text Editor")},
         {{"app:org.gnome.Maps", {710, 711, 712}, "Maps"},
          {"app:spotify_spotify", {720}, "Spotify"},
          {"app:org.gnome.gedit", {730, 731}, "Text Editor"},
          {"lineage:700", {700}, "systemd"}}},
        {"an application a tab started in a scope of its own is not the tab's",
         {proc(600).parent(1).named("bash").unit(kTerminal + "/vte-spawn-9.scope").terminalSession(),
          proc(601).parent(600).named("nautilus").unit(kApps + "/app-gnome-org.gnome.Nautilus-601.scope")
              .app("org.gnome.Nautilus", "Files"),
          proc(602).parent(600).named("python3").unit(kTerminal + "/vte-spawn-9.scope")},
         {{"app:org.gnome.Nautilus", {601}, "Files"}, {"lineage:600", {600, 602}, "python3"}}},
        {"a process whose unit is unknown follows its parent; one in another unit does not",
         {proc(500).parent(1).named("firefox").unit(kApps + "/app-gnome-firefox-1.scope").app("firefox", "Firefox"),
          proc(501).parent(500).named("Web Content"),
          proc(502).parent(500).named("helper").unit(kApps + "/run-u12.scope")},
         {{"app:firefox", {500, 501}, "Firefox"}, {"lineage:502", {502}, "helper"}}},
        {"an ssh login: the shell leads its session under the user's own sshd",
         {proc(400).parent(1).named("sshd").unit("/user.slice/user-1000.slice/session-4.scope"),
          proc(401).parent(400).named("bash").unit("/user.slice/user-1000.slice/session-4.scope").terminalSession(),
          proc(402).parent(401).named("top").unit("/user.slice/user-1000.slice/session-4.scope")},
         {{"lineage:400", {400}, "sshd"}, {"lineage:401", {401, 402}, "top"}}},
    };
    for (const auto& c : cases) expectLoads(c.processes, c.loads, c.what);
}

TEST(ApplicationLoadGrouping, TheOutermostApplicationOnTheWalkNamesTheLoad) {
    // A launcher application starting another in its own unit would cut the walk;
    // in one unit (no unit known) the outermost application wins, as its key.
    const std::vector<ProcessMetric> processes = {
        proc(10).parent(1).named("launcher").app("org.example.Launcher", "Launcher").unit(""),
        proc(11).parent(10).named("tool").app("org.example.Tool", "Tool").unit(""),
        proc(12).parent(11).named("worker").unit("").cpu(3),
    };
    const ApplicationLoad::ProcessMap map(processes);
    // The first argument is an index into the sample and not a pid: 2 is process 12. Its walk
    // passes Tool at 11 and ends with Launcher at 10, and the last application met is the one that
    // counts.
    EXPECT_EQ(ApplicationLoad::outermostApplication(2, map)->id, "org.example.Launcher");
    const auto loads = ApplicationLoad::loads(processes);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, "task-" + ApplicationLoad::stableID("app:org.example.Launcher"));
    EXPECT_EQ(loads[0].applicationID, "org.example.Launcher");
    EXPECT_EQ(loads[0].application, "Launcher");
    // 10 and 11 are both parents within the load, so 12 is its only leaf. The load is still named
    // after the application and not after this target.
    EXPECT_EQ(loads[0].target.identity.pid, 12);
    // A lineage has no application.
    EXPECT_EQ(ApplicationLoad::loads({proc(20).parent(1)})[0].applicationID, std::nullopt);
}

// Calls the rule for one step of the walk on its own. True means the child starts a new group and
// its parent is not visited.
TEST(ApplicationLoadGrouping, WhereTheWalkEnds) {
    struct Case {
        const char* what;
        ProcessMetric child;
        ProcessMetric parent;
        bool ends;
    };
    // A difference in units counts only when both are known: "/a.scope" under "/b.service" ends
    // the walk, but an empty unit on either side does not. The terminal rule looks at the child
    // alone, the rule about session processes at the parent's name alone.
    const Case cases[] = {
        {"same unit", proc(2).unit("/a.scope"), proc(1).unit("/a.scope"), false},
        {"another unit", proc(2).unit("/a.scope"), proc(1).unit("/b.service"), true},
        {"no unit known for the child", proc(2), proc(1).unit("/b.service"), false},
        {"no unit known for the parent", proc(2).unit("/a.scope"), proc(1), false},
        {"the child leads its session on a terminal", proc(2).terminalSession(), proc(1), true},
        {"a session leader without a terminal", [] {
             // Sets the session ID to the process's own pid but gives no terminal. This is how a
             // daemon that called setsid looks, and it stays with its parent.
             ProcessMetric p = proc(2);
             p.sessionID = 2;
             return p;
         }(), proc(1), false},
        {"a terminal, but another's session", [] {
             // The reverse: there is a terminal, but the session ID 1 differs from pid 2, so this
             // is an ordinary command within another process's session.
             ProcessMetric p = proc(2);
             p.sessionID = 1;
             p.hasControllingTerminal = true;
             return p;
         }(), proc(1), false},
        {"a parent that is one of the session's own processes", proc(2), proc(1).named("gnome-shell"), true},
        {"in any letter case", proc(2), proc(1).named("Xwayland"), true},
        {"a parent that is the user's own", proc(2), proc(1).named("bash"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationLoad::endsAncestry(c.child, c.parent), c.ends) << c.what;
    }
}

// A member's name or command that contains codex overrides even the application's name, as in the
// last row, where Editor gives way. Without such a member the application's name stands, and
// without an application the target's own name.
TEST(ApplicationLoadGrouping, AnyMemberMentioningCodexNamesTheLoadCodex) {
    struct Case {
        const char* name;
        const char* command;
        std::optional<std::string> app;
        const char* expected;
    };
    // The name and the command are searched one after the other and not joined, so "CODE" and "X"
    // do not make a match. Letters that merely look alike must not match either, and the expected
    // name then keeps its original bytes.
    const Case cases[] = {
        {"CODEX-helper", "node", std::nullopt, "Codex"},
        {"node", "node codex run", std::nullopt, "Codex"},
        {"node", "node", std::string("Editor"), "Editor"},
        {"editor", "editor", std::string("Codex Desktop"), "Codex Desktop"},  // the application's name, as given
        {"x Helper", "x", std::string("My Helper"), "My Helper"},
        // Text beyond ASCII is lower-cased as Unicode text, whole.
        {"\xC3\x89" "DITOR CODEX", "node", std::nullopt, "Codex"},
        {"node", "\xFF" "CoDeX", std::nullopt, "Codex"},                     // a stray byte stays apart
        {"\xC4\xB0" "CODEX", "node", std::nullopt, "Codex"},               // İ lower-cases to two characters
        {"CODE\xE2\x84\xAA", "node", std::nullopt, "CODE\xE2\x84\xAA"},  // KELVIN SIGN is a k
        {"\xEF\xBC\xA3ODEX", "node", std::nullopt, "\xEF\xBC\xA3ODEX"},  // a full-width C stays full width
        {"C\xCC\x81ODEX", "node", std::nullopt, "C\xCC\x81ODEX"},          // an accent in between
        {"CODE", "X", std::nullopt, "CODE"},                                  // name and command are apart
        {"CODEX", "x", std::string("Editor"), "Codex"},
    };
    for (const auto& c : cases) {
        auto p = proc(5).parent(1).command(c.command);
        p.metric.name = c.name;
        // The application is set only for rows that have one; the others take their name from the
        // process.
        if (c.app) p.app("org.example.App", *c.app);
        const auto loads = ApplicationLoad::loads({p});
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].application, c.expected) << c.name << " / " << c.command;
    }
}

// Puts each word at offsets 0 to 12 with 0, 1, 7 or 9 letters after it, so a match is tried at the
// very start, at the very end and at many places between.
TEST(ApplicationLoadGrouping, CodexIsFoundAtAnyPlaceInAnyCaseAndNearMissesAreNot) {
    const char* const words[] = {"codex", "CODEX", "cOdEx", "codez", "c0dex", "code", "Codecs", "\x43ODE\x58"};
    for (const char* word : words) {
        for (std::size_t before = 0; before <= 12; ++before) {
            for (const std::size_t after : {0, 1, 7, 9}) {
                const std::string text = std::string(before, 'q') + word + std::string(after, 'Z');
                // The expectation comes from lower-casing the whole text and searching it plainly,
                // so a new word can be added to the list without stating its answer.
                const bool expected = lowercased(text).find("codex") != std::string::npos;
                ProcessMetric p = proc(5).parent(1).named(text);
                // With a null application the result is either "Codex" or a name taken from the
                // process, so comparing with "Codex" tells whether the word was found.
                EXPECT_EQ(ApplicationLoad::applicationName({p}, nullptr, p) == "Codex", expected) << text;
                // Once the name is replaced, the word can be found only in the command, so this
                // second check covers that search separately.
                p.name = "x";
                EXPECT_EQ(ApplicationLoad::applicationName({p}, nullptr, p) == "Codex", expected) << text;
            }
        }
    }
}

// Only members that are nobody's parent within the load compete, unless there are none. Process 6
// at 1 percent therefore beats its parent 5 at 99, while 7 and 8, each the other's parent, both
// compete and 8 wins with 2 against 1.
TEST(ApplicationLoadTarget, BusiestLeafWithTiesByDiskThenMemberOrder) {
    struct Case {
        const char* what;
        std::vector<ProcessMetric> members;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"higher disk wins an equal cpu", {proc(1).cpu(10).disk(5), proc(2).cpu(10).disk(9)}, 2},
        {"equal in both: the earlier member", {proc(3).cpu(10).disk(5), proc(4).cpu(10).disk(5)}, 3},
        {"a parent is never the target", {proc(5).cpu(99), proc(6).parent(5).cpu(1)}, 6},
        {"no leaf at all: every member is a candidate",
         {proc(7).parent(8).cpu(1), proc(8).parent(7).cpu(2)}, 8},
        {"a process that is its own parent is no leaf", {proc(9).parent(9).cpu(3)}, 9},
    };
    for (const auto& c : cases) {
        // Pids identify the chosen member here, so each case has to use different ones.
        EXPECT_EQ(ApplicationLoad::chooseTarget(c.members).identity.pid, c.expected) << c.what;
    }
}

// A megabyte is 1,000,000 bytes here. The CPU adds up to 150; 60 and 20 MB/s make 80 points, cut
// to 50, which gives 200. Cutting each process separately would give 50 + 20 and a score of 220,
// so the limit applies to the whole load.
TEST(ApplicationLoadScore, DiskCountsOnePointPerMegabyteUpToFifty) {
    ApplicationLoad load;
    load.processes = {proc(1).cpu(120).disk(60'000'000), proc(2).cpu(30).disk(20'000'000)};
    EXPECT_DOUBLE_EQ(load.loadScore(), 200.0);
    // Below the limit the disk counts in full: 3 + 1 points on top of 150.
    load.processes = {proc(1).cpu(120).disk(3'000'000), proc(2).cpu(30).disk(1'000'000)};
    EXPECT_DOUBLE_EQ(load.loadScore(), 154.0);
    EXPECT_DOUBLE_EQ(loadScore({}), 0.0);
}

TEST(ApplicationLoadScore, DurationIsTheLongestMemberOrTheTargetsWithoutMembers) {
    ApplicationLoad load;
    load.target = proc(9).running(7);
    // No member is set yet, so the target's 7 is used. Once there are members the target no longer
    // counts, and the longest stands in the middle so that taking the first or the last would
    // fail.
    EXPECT_EQ(load.duration(), 7);
    load.processes = {proc(1).running(30), proc(2).running(300), proc(3).running(3)};
    EXPECT_EQ(load.duration(), 300);
}

TEST(ApplicationLoadOrder, ScoreDescendingThenNameByNormalisedCodePoints) {
    // None of the parents, pid 0, is in the sample, so each process is a load of its own. The one
    // with CPU comes first, and the other three tie and fall back to their names.
    const auto loads = ApplicationLoad::loads({
        proc(1).parent(0).named("zeta"),
        proc(2).parent(0).named("Beta"),
        proc(3).parent(0).named("alpha"),
        proc(4).parent(0).named("busy").cpu(1),
    });
    std::vector<std::string> names;
    for (const auto& l : loads) names.push_back(l.application);
    // Code points, not letters: upper case before lower case.
    EXPECT_EQ(names, (std::vector<std::string>{"busy", "Beta", "alpha", "zeta"}));

    // Composed and decomposed forms of one name are equal: the sort keeps their order.
    std::vector<ApplicationLoad> same(2);
    // One name uses a single code point for the accented letter, the other a plain e followed by a
    // combining accent. Their bytes differ, but they are equal once normalised.
    same[0].application = "caf\u00E9";
    same[0].id = "first";
    same[1].application = "cafe\u0301";
    same[1].id = "second";
    ApplicationLoad::sortByLoad(same);
    EXPECT_EQ(same[0].id, "first");
    // Sorting both starting orders is what proves the tie: if the bytes decided, one of the two
    // sorts would have to swap the loads.
    std::swap(same[0], same[1]);
    ApplicationLoad::sortByLoad(same);
    EXPECT_EQ(same[0].id, "second");
}

// NaN compares false with everything, so a plain "greater than" is no valid order for the standard
// sort, whose behaviour is then undefined. The sort needs a rule of its own that puts NaN after
// every number.
TEST(ApplicationLoadOrder, NaNScoresSortLastWithoutBreakingTheOrder) {
    std::vector<ProcessMetric> processes;
    for (int i = 1; i <= 40; ++i) {
        // Every third process has NaN: 13 of the 40, which leaves 27 real scores to come first.
        processes.push_back(proc(i).parent(0).cpu(i % 3 == 0 ? std::nan("") : i));
    }
    const auto loads = ApplicationLoad::loads(processes);
    ASSERT_EQ(loads.size(), 40u);
    for (std::size_t i = 0; i + 1 < loads.size(); ++i) {
        const double a = loads[i].loadScore();
        const double b = loads[i + 1].loadScore();
        // Checking neighbours is enough. After a NaN only another NaN passes, so no number can
        // follow one further down the list.
        EXPECT_TRUE(std::isnan(b) || (!std::isnan(a) && a >= b)) << i;
    }
}

TEST(ApplicationLoadID, FNV1aInLowercaseHexWithoutLeadingZeros) {
    // Fixed results pin the hash itself. A change in it would give every load a new ID, and a load
    // is found again by its ID.
    EXPECT_EQ(ApplicationLoad::stableID(""), "cbf29ce484222325");
    EXPECT_EQ(ApplicationLoad::stableID("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(ApplicationLoad::stableID("foobar"), "85944171f73967e8");
    // Sixteen digits hold 64 bits, and the first may not be 0. About one hash in sixteen starts
    // with a zero digit when padded, so 2000 keys would reveal padding.
    const std::regex hex("[1-9a-f][0-9a-f]{0,15}");
    for (int i = 0; i < 2000; ++i) {
        const auto id = ApplicationLoad::stableID("lineage:" + std::to_string(i));
        EXPECT_TRUE(std::regex_match(id, hex)) << id;
    }
    // Same key, same id, whatever else is in the sample.
    const auto alone = ApplicationLoad::loads({proc(10).parent(1)});
    // Process 10 gains a child and a busier neighbour, which changes its load's members, target
    // and place in the list. Its root is still 10, so the key and the ID stay the same.
    const auto crowded = ApplicationLoad::loads({proc(3).parent(1).cpu(50), proc(10).parent(1), proc(11).parent(10)});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(std::any_of(crowded.begin(), crowded.end(), [&](const auto& l) { return l.id == alone[0].id; }));
}

TEST(ApplicationLoadGrouping, CyclesSelfParentsAndDuplicatePidsEndTheWalks) {
    EXPECT_TRUE(ApplicationLoad::loads({}).empty());

    // A process that is its own parent is its own lineage root.
    auto loads = ApplicationLoad::loads({proc(7).parent(7)});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, "task-" + ApplicationLoad::stableID("lineage:7"));

    // A two-process cycle: each walk stops at the repeated pid.
    const std::vector<ProcessMetric> cycle = {proc(1).parent(2), proc(2).parent(1)};
    const ApplicationLoad::ProcessMap map(cycle);
    // From index 0, pid 1, the walk goes to 2, whose parent 1 was already visited, so it ends at
    // 2. From index 1 it ends at 1 in the same way: the root depends on where the walk starts.
    EXPECT_EQ(ApplicationLoad::lineageRootPID(0, map), 2);
    EXPECT_EQ(ApplicationLoad::lineageRootPID(1, map), 1);
    const std::vector<ProcessMetric> alone = {proc(1).parent(2)};
    // Parent 2 is not in this sample, so the last process found is 1 itself.
    EXPECT_EQ(ApplicationLoad::lineageRootPID(0, ApplicationLoad::ProcessMap(alone)), 1);

    // An application found on a cycle still wins.
    const std::vector<ProcessMetric> appCycle = {proc(1).parent(2), proc(2).parent(1).app("org.example.X")};
    // The start has no application; it is found one step up, at pid 2, before the walk meets pid 1
    // again.
    EXPECT_EQ(ApplicationLoad::outermostApplication(0, ApplicationLoad::ProcessMap(appCycle))->id, "org.example.X");

    // Duplicate pid: the first occurrence is the map's, both stay members.
    const std::vector<ProcessMetric> duplicate = {proc(5).parent(1).named("first"), proc(5).parent(1).named("second")};
    EXPECT_EQ(ApplicationLoad::ProcessMap(duplicate).find(5)->name, "first");
    // A pid that is not in the sample gives null, which is how a walk can tell that a parent is
    // absent.
    EXPECT_EQ(ApplicationLoad::ProcessMap(duplicate).find(6), nullptr);
    // Both processes have the key "lineage:5", so they fall into one load. Grouping goes through
    // the sample and not through the map, or the second would be lost.
    loads = ApplicationLoad::loads(duplicate);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].processes.size(), 2u);
}

}  // namespace
}  // namespace quelvara
