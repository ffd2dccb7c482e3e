/*
 * Checks how a process sample is turned into application loads: which processes belong together,
 * what a load is called, which member is its target, and how loads are scored and sorted. Most
 * cases build ProcessMetric values with the proc() builder, run them through
 * ApplicationLoad::loads and look at the result. The helpers behind it (processMap,
 * lineageRootPID, outermostApplicationPath, chooseTarget, applicationName, stableID) are also
 * called directly where a case needs one rule alone. Parent links hold it together: a walk up them
 * finds the key that groups a process, and the absence of children makes a process a candidate for
 * target.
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

// Keeps the order of the members, so a comparison with a literal list checks their order as well
// as who is in the load.
std::vector<std::int32_t> pidsOf(const std::vector<ProcessMetric>& processes) {
    std::vector<std::int32_t> pids;
    for (const auto& p : processes) pids.push_back(p.identity.pid);
    return pids;
}

// The walk up the parents goes on past the first bundle it finds. Process 103 has no path, its
// parent 101 sits in a nested helper bundle, and 100 above it has the outer bundle, which becomes
// the key for all four.
TEST(ApplicationLoadGrouping, ProcessesUnderAnApplicationFormOneLoadUnderItsOutermostBundle) {
    const std::string browser = "/Applications/Browser.app";
    const std::vector<ProcessMetric> processes = {
        proc(100).parent(1).named("Browser").app(browser).cpu(5),
        proc(101).parent(100).named("Browser Helper (Renderer)")
            .app(browser + "/Contents/Frameworks/Browser Helper (Renderer).app").cpu(40),
        proc(102).parent(100).named("Browser Helper (GPU)")
            .app(browser + "/Contents/Frameworks/Browser Helper (GPU).app").cpu(60),
        proc(103).parent(101).named("plugin").cpu(10),  // no bundle of its own, still the browser's
    };
    const auto loads = ApplicationLoad::loads(processes);
    ASSERT_EQ(loads.size(), 1u);
    const auto& load = loads[0];
    // The id is derived from the key alone: the prefix app: and the bundle path, hashed. Changing
    // the prefix or the path chosen changes the id of the load.
    EXPECT_EQ(load.id, "task-" + ApplicationLoad::stableID("app:" + browser));
    EXPECT_EQ(load.application, "Browser");
    EXPECT_EQ(load.applicationPath, browser);
    EXPECT_EQ(pidsOf(load.processes), (std::vector<std::int32_t>{100, 101, 102, 103}));
    // 102 is busiest among the leaves; 101 has a child and is never chosen.
    EXPECT_EQ(load.target.identity.pid, 102);
}

// Parent 1 is not in the sample, so the walk ends at the helper itself and its nested path is kept
// whole; it is not cut back to /Applications/Foo.app. Only the displayed name loses its Helper
// suffix.
TEST(ApplicationLoadGrouping, NestedHelperWithoutListedParentIsItsOwnLoadNamedWithoutHelper) {
    const std::string helper = "/Applications/Foo.app/Contents/Frameworks/Foo Helper.app";
    const auto loads = ApplicationLoad::loads({proc(50).parent(1).named("Foo Helper").app(helper)});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].applicationPath, helper);
    EXPECT_EQ(loads[0].application, "Foo");
}

// With no bundle in the chain the key is the topmost listed ancestor: 12 leads to 11, then to 10,
// whose parent 1 is not listed. The name comes from the target instead, here 12, the only leaf of
// that tree. The first load scores 100 against 1 for vim, which fixes the order checked below.
TEST(ApplicationLoadGrouping, ShellLineageIsOneLoadKeyedByItsRootAndNamedAfterTheTarget) {
    const auto loads = ApplicationLoad::loads({
        proc(10).parent(1).named("zsh"),
        proc(11).parent(10).named("node").cpu(30),
        proc(12).parent(11).named("esbuild").cpu(70),
        proc(20).parent(1).named("vim").cpu(1),
    });
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].id, "task-" + ApplicationLoad::stableID("lineage:10"));
    EXPECT_EQ(loads[0].applicationPath, std::nullopt);
    EXPECT_EQ(loads[0].application, "esbuild");
    EXPECT_EQ(pidsOf(loads[0].processes), (std::vector<std::int32_t>{10, 11, 12}));
    EXPECT_EQ(loads[1].id, "task-" + ApplicationLoad::stableID("lineage:20"));
    EXPECT_EQ(loads[1].application, "vim");
}

TEST(ApplicationLoadGrouping, AnyMemberMentioningCodexNamesTheLoadCodex) {
    struct Case {
        const char* name;
        const char* command;
        std::optional<std::string> app;
        const char* expected;
    };
    // Several literals are split after a hex escape because the escape takes in as many hex digits
    // as follow: without the split, the D of DITOR or the C of CODEX would become part of the byte
    // before it.
    const Case cases[] = {
        {"CODEX-helper", "node", std::nullopt, "Codex"},
        {"node", "node codex run", std::nullopt, "Codex"},
        {"node", "node", std::string("/Applications/Editor.app"), "Editor"},
        {"Editor Helper", "Editor Helper", std::string("/Applications/Codex.app"), "Codex"},  // from the bundle name
        {"x Helper", "x", std::string("/Applications/My Helper Helper.app"), "My"},
        // Text beyond ASCII is lower-cased as Unicode text, whole.
        {"\xC3\x89" "DITOR CODEX", "node", std::nullopt, "Codex"},
        {"node", "\xFF" "CoDeX", std::nullopt, "Codex"},                     // a stray byte stays apart
        {"\xC4\xB0" "CODEX", "node", std::nullopt, "Codex"},               // İ lower-cases to two characters
        {"CODE\xE2\x84\xAA", "node", std::nullopt, "CODE\xE2\x84\xAA"},  // KELVIN SIGN is a k
        {"\xEF\xBC\xA3ODEX", "node", std::nullopt, "\xEF\xBC\xA3ODEX"},  // a full-width C stays full width
        {"C\xCC\x81ODEX", "node", std::nullopt, "C\xCC\x81ODEX"},          // an accent in between
        {"CODE", "X", std::nullopt, "CODE"},                                  // name and command are apart
        {"CODEX", "x", std::string("/Applications/Editor.app"), "Codex"},
    };
    for (const auto& c : cases) {
        auto p = proc(5).parent(1).command(c.command);
        // The name is set on the metric after the builder calls, so that name and command can
        // differ within one case.
        p.metric.name = c.name;
        if (c.app) p.app(*c.app);
        const auto loads = ApplicationLoad::loads({p});
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].application, c.expected) << c.name << " / " << c.command;
    }
}

// Slides eight words through 13 offsets and four tail lengths, so a match is tried at the start,
// in the middle and at the end of texts of many lengths. A search that handles text in blocks
// would show its boundary errors here.
TEST(ApplicationLoadGrouping, CodexIsFoundAtAnyPlaceInAnyCaseAndNearMissesAreNot) {
    // The last word spells CODEX with escapes for its first and last letters, so it must match;
    // codez, c0dex, code and Codecs must not.
    const char* const words[] = {"codex", "CODEX", "cOdEx", "codez", "c0dex", "code", "Codecs", "\x43ODE\x58"};
    for (const char* word : words) {
        for (std::size_t before = 0; before <= 12; ++before) {
            for (const std::size_t after : {0, 1, 7, 9}) {
                const std::string text = std::string(before, 'q') + word + std::string(after, 'Z');
                // The expected answer comes from a plain lower-case and find, which makes this a
                // comparison of two ways to search.
                const bool expected = lowercased(text).find("codex") != std::string::npos;
                ProcessMetric p = proc(5).parent(1).named(text);
                EXPECT_EQ(ApplicationLoad::applicationName({p}, std::nullopt, p) == "Codex", expected) << text;
                // With the name replaced by x, a match can no longer come from the name, so the
                // second expectation covers the other text that applicationName searches.
                p.name = "x";
                EXPECT_EQ(ApplicationLoad::applicationName({p}, std::nullopt, p) == "Codex", expected) << text;
            }
        }
    }
}

// A leaf is a member that no member names as its parent. Leaves are compared by cpu, then by disk,
// and a full tie keeps the earlier one. When no leaf exists, as in a cycle or a self-parent, all
// members compete, so a target is still found.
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
        EXPECT_EQ(ApplicationLoad::chooseTarget(c.members).identity.pid, c.expected) << c.what;
    }
}

// The cap applies to the disk sum of the load, not to each process. In the first sample 60 MB and
// 20 MB make 80 points, cut to 50, plus 150 cpu gives 200; a cap per process would give 220. In
// the second, 4 MB stays under the cap and gives 154.
TEST(ApplicationLoadScore, DiskCountsOnePointPerMegabyteUpToFifty) {
    ApplicationLoad load;
    load.processes = {proc(1).cpu(120).disk(60'000'000), proc(2).cpu(30).disk(20'000'000)};
    EXPECT_DOUBLE_EQ(load.loadScore(), 200.0);
    load.processes = {proc(1).cpu(120).disk(3'000'000), proc(2).cpu(30).disk(1'000'000)};
    EXPECT_DOUBLE_EQ(load.loadScore(), 154.0);
    EXPECT_DOUBLE_EQ(loadScore({}), 0.0);
}

// The longest run sits in the middle of the list, so taking the first or last member would fail.
// Once there are members, the target's 7 is not the answer any more.
TEST(ApplicationLoadScore, DurationIsTheLongestMemberOrTheTargetsWithoutMembers) {
    ApplicationLoad load;
    load.target = proc(9).running(7);
    EXPECT_EQ(load.duration(), 7);
    load.processes = {proc(1).running(30), proc(2).running(300), proc(3).running(3)};
    EXPECT_EQ(load.duration(), 300);
}

TEST(ApplicationLoadOrder, ScoreDescendingThenNameByNormalisedCodePoints) {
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
    same[0].application = "caf\u00E9";
    same[0].id = "first";
    same[1].application = "cafe\u0301";
    same[1].id = "second";
    ApplicationLoad::sortByLoad(same);
    EXPECT_EQ(same[0].id, "first");
    std::swap(same[0], same[1]);
    ApplicationLoad::sortByLoad(same);
    EXPECT_EQ(same[0].id, "second");
}

// NaN compares false with everything, so a plain greater-than on scores is not a valid ordering
// for a sort. Thirteen of the 40 loads are NaN, mixed in between the numbers.
TEST(ApplicationLoadOrder, NaNScoresSortLastWithoutBreakingTheOrder) {
    std::vector<ProcessMetric> processes;
    for (int i = 1; i <= 40; ++i) {
        processes.push_back(proc(i).parent(0).cpu(i % 3 == 0 ? std::nan("") : i));
    }
    const auto loads = ApplicationLoad::loads(processes);
    ASSERT_EQ(loads.size(), 40u);
    for (std::size_t i = 0; i + 1 < loads.size(); ++i) {
        const double a = loads[i].loadScore();
        const double b = loads[i + 1].loadScore();
        // Passes when the right neighbour is NaN, or when both are numbers in descending order. A
        // NaN followed by a number fails, so the NaN loads must form one block at the end.
        EXPECT_TRUE(std::isnan(b) || (!std::isnan(a) && a >= b)) << i;
    }
}

TEST(ApplicationLoadID, FNV1aInLowercaseHexWithoutLeadingZeros) {
    EXPECT_EQ(ApplicationLoad::stableID(""), "cbf29ce484222325");
    EXPECT_EQ(ApplicationLoad::stableID("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(ApplicationLoad::stableID("foobar"), "85944171f73967e8");
    // One to sixteen digits with a first digit other than zero: a 64-bit value printed without
    // padding.
    const std::regex hex("[1-9a-f][0-9a-f]{0,15}");
    for (int i = 0; i < 2000; ++i) {
        const auto id = ApplicationLoad::stableID("lineage:" + std::to_string(i));
        EXPECT_TRUE(std::regex_match(id, hex)) << id;
    }
    // Same key, same id, whatever else is in the sample.
    const auto alone = ApplicationLoad::loads({proc(10).parent(1)});
    // Process 3 is busier and sorts ahead, and 11 joins the load of 10. Neither may alter the id,
    // which depends on root 10 only; the position does change, hence the search by id.
    const auto crowded = ApplicationLoad::loads({proc(3).parent(1).cpu(50), proc(10).parent(1), proc(11).parent(10)});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(std::any_of(crowded.begin(), crowded.end(), [&](const auto& l) { return l.id == alone[0].id; }));
}

// Parent links come from a sample and need not form a tree, so each walk must end on a repeated
// pid instead of running on.
TEST(ApplicationLoadGrouping, CyclesSelfParentsAndDuplicatePidsEndTheWalks) {
    EXPECT_TRUE(ApplicationLoad::loads({}).empty());

    // A process that is its own parent is its own lineage root.
    auto loads = ApplicationLoad::loads({proc(7).parent(7)});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, "task-" + ApplicationLoad::stableID("lineage:7"));

    // A two-process cycle: each walk stops at the repeated pid.
    const auto byPID = ApplicationLoad::processMap({});
    const std::vector<ProcessMetric> cycle = {proc(1).parent(2), proc(2).parent(1)};
    const auto map = ApplicationLoad::processMap(cycle);
    // From 1 the walk reaches 2, whose parent 1 was already seen, so it stops with 2. Starting
    // from 2 gives 1: members of a cycle do not share a root.
    EXPECT_EQ(ApplicationLoad::lineageRootPID(cycle[0], map), 2);
    EXPECT_EQ(ApplicationLoad::lineageRootPID(cycle[1], map), 1);
    // The empty map knows no parent, so the starting process is its own root.
    EXPECT_EQ(ApplicationLoad::lineageRootPID(cycle[0], byPID), 1);

    // An application path found on a cycle still wins.
    const std::vector<ProcessMetric> appCycle = {proc(1).parent(2), proc(2).parent(1).app("/Applications/X.app")};
    EXPECT_EQ(ApplicationLoad::outermostApplicationPath(appCycle[0], ApplicationLoad::processMap(appCycle)),
              "/Applications/X.app");

    // Duplicate pid: the first occurrence is the map's, both stay members.
    const std::vector<ProcessMetric> duplicate = {proc(5).parent(1).named("first"), proc(5).parent(1).named("second")};
    EXPECT_EQ(ApplicationLoad::processMap(duplicate).at(5)->name, "first");
    loads = ApplicationLoad::loads(duplicate);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].processes.size(), 2u);
}

}  // namespace
}  // namespace quelvara
