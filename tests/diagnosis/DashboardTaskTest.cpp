/*
 * Feeds made-up process lists to the dashboard model and checks the resulting tasks, process
 * trees, labels, search results and termination texts. Most tests chain proc(...) builders into a
 * list and pass it to taskOf, which wraps it in an ApplicationLoad and builds a DashboardTask, or
 * to DashboardProcessNode::buildTree for the tree alone. Expected words are Chinese until a test
 * calls chooseLanguage, so English checks come last in their tests. The second half keeps one
 * tree, one task and one memo alive over many ticks and compares each in-place update with a fresh
 * build.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <random>

#include "diagnosis/DashboardTask.h"
#include "diagnosis/DiagnosisTestSupport.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

using testing::proc;

// Takes the target row from the list by pid. The loop has no break, so with duplicate pids the
// last row becomes the target, while buildTree keeps the first.
DashboardTask taskOf(std::vector<ProcessMetric> processes, std::int32_t targetPID, TaskClassification classification = {}) {
    ApplicationLoad load;
    load.id = "task-abc";
    load.application = "App";
    for (const auto& p : processes) {
        if (p.identity.pid == targetPID) load.target = p;
    }
    // With the target pid absent from the list, a bare process stands in as load.target. It is not
    // added to load.processes, so the tree then has no target row.
    if (load.target.identity.pid != targetPID) load.target = proc(targetPID);
    // The move has to follow the loop, which still reads the list.
    load.processes = std::move(processes);
    return DashboardTask(load, classification);
}

// Lists one level of siblings in their stored order and does not descend, so a test can compare
// sorting without the rest of the row.
std::vector<std::string> names(const std::vector<DashboardProcessNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.name);
    return out;
}

class DashboardTaskTest : public testing::DiagnosisTextTest {};

TEST(ProcessNodeID, ShortestRoundTripTextAlwaysWithAPointNeverAnExponent) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The tiny and the huge value are ones that general floating-point formatting would write with
    // an exponent. Whole numbers must still end in ".0".
    const Case cases[] = {
        {1700000000.0, "1700000000.0"}, {1700000000.25, "1700000000.25"}, {1700000123.45, "1700000123.45"},
        {0.0, "0.0"},                   {0.1, "0.1"},                     {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startTimeText(c.seconds), c.text);
    }
    // The id joins pid and start time, so a pid reused by a later process yields a different id.
    EXPECT_EQ(processNodeID(42, dateFromSecondsSince1970(1700000000.0)), "42-1700000000.0");

    // The fixed seed repeats the same sequence of engine values on each run, so a failing value
    // can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> times(1.0e9, 2.0e9);
    for (int i = 0; i < 2000; ++i) {
        const double value = times(random);
        const std::string text = startTimeText(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Stops the test when there is no point, because the trimming below only makes sense for
        // text with a fractional part.
        ASSERT_NE(text.find('.'), std::string::npos) << text;
        double back = 0;
        // from_chars ignores the locale and leaves back at 0 when nothing parses, so unreadable
        // text fails the comparison too.
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
        // Shortest: one digit less no longer reads back.
        if (text.back() != '0' || text[text.size() - 2] != '.') {
            // Texts ending in ".0" are left out because that zero is required rather than
            // significant: "1700000000.0" without it still reads back as the same number.
            const std::string shorter = text.substr(0, text.size() - 1);
            double cut = 0;
            std::from_chars(shorter.data(), shorter.data() + shorter.size(), cut);
            EXPECT_NE(cut, value) << text;
        }
    }
}

TEST(ResourceImpactRule, InclusiveThresholds) {
    struct Case {
        double cpu;
        double disk;
        ResourceImpact impact;
    };
    // Either figure alone can raise the level: 79.9 CPU is just short of high, yet 20,000,000 on
    // disk makes the row high. The pairs sit on and just under each limit, with 80 and 20 for CPU
    // and 20,000,000 and 2,000,000 for disk.
    const Case cases[] = {
        {80.0, 0, ResourceImpact::high},          {79.9, 20'000'000, ResourceImpact::high},
        {79.9, 19'999'999, ResourceImpact::medium}, {20.0, 0, ResourceImpact::medium},
        {0, 2'000'000, ResourceImpact::medium},     {19.9, 1'999'999, ResourceImpact::low},
        {0, 0, ResourceImpact::low},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resourceImpact(c.cpu, c.disk), c.impact) << c.cpu << " " << c.disk;
    }
}

TEST_F(DashboardTaskTest, OneProcessTaskCopiesTheLoadAndClassification) {
    TaskClassification classification;
    classification.kind = TaskKind::build;
    classification.detail = "swiftc · app";
    classification.diagnosis.title = "t";
    classification.impact = "impact";
    classification.canTerminate = true;
    classification.symbolName = "hammer.fill";
    const auto task = taskOf({proc(7).named("swiftc").cpu(12.5).resident(2'000'000).disk(3000).running(65)}, 7,
                             classification);
    EXPECT_EQ(task.id, "task-abc");
    EXPECT_EQ(task.application, "App");
    EXPECT_EQ(task.kind, TaskKind::build);
    EXPECT_EQ(task.detail, "swiftc · app");
    EXPECT_EQ(task.targetProcess, (DashboardProcessSummary{"swiftc", 7, 12.5, formatDuration(65)}));
    EXPECT_EQ(task.relatedProcessCount, 1);
    ASSERT_EQ(task.processTree.size(), 1u);
    const auto& root = task.processTree[0];
    EXPECT_TRUE(root.isTarget);
    EXPECT_TRUE(root.children.empty());
    // The expected id shows that proc gives a default start time of 1,700,000,000 plus the pid.
    // Later id checks, such as the one for pid 3, depend on this.
    EXPECT_EQ(root.id, "7-1700000007.0");
    EXPECT_EQ(root.memory(), formatByteCount(2'000'000));
    EXPECT_EQ(root.disk(), formatByteRate(3000));
    EXPECT_EQ(root.duration(), formatDuration(65));
    // The target is itself the root here, so it has no ancestors to report.
    EXPECT_TRUE(task.targetAncestorPIDs().empty());
    EXPECT_EQ(root.roleLabel(), "构建任务");  // swiftc
    EXPECT_EQ(task.symbolName, "hammer.fill");
    EXPECT_EQ(task.terminationImpact, "impact");
    EXPECT_TRUE(task.canTerminate);
    EXPECT_FALSE(task.isEnded);
    EXPECT_EQ(task.duration, formatDuration(65));
}

// The level is worked out from the sums: 50 + 40 = 90 CPU reaches the high limit of 80, while 50
// and 40 alone are only medium. The summed disk rate of 1,500,000 stays under its medium limit and
// plays no part.
TEST_F(DashboardTaskTest, TaskFiguresAreSumsAndItsImpactCanExceedEveryNodes) {
    const auto task = taskOf({proc(1).cpu(50).resident(std::numeric_limits<std::uint64_t>::max()).disk(1'000'000),
                              proc(2).parent(1).cpu(40).resident(2).disk(500'000).running(99)},
                             2);
    EXPECT_DOUBLE_EQ(task.cpu, 90);
    // The largest 64-bit value plus 2 comes round to 1.
    EXPECT_EQ(task.memory, formatByteCount(1));  // unsigned 64-bit, wraps
    EXPECT_EQ(task.disk, formatByteRate(1'500'000));
    EXPECT_EQ(task.energy, ResourceImpact::high);
    EXPECT_EQ(task.processTree[0].energyImpact, ResourceImpact::medium);
    EXPECT_EQ(task.processTree[0].children[0].energyImpact, ResourceImpact::medium);
    EXPECT_EQ(task.duration, formatDuration(99));
    // An empty process list sums to zero, which is the low level.
    EXPECT_EQ(taskOf({}, 5).energy, ResourceImpact::low);
}

TEST_F(DashboardTaskTest, TreeOrderIsNaturalCaseInsensitiveThenBytesThenPid) {
    // Siblings arrive out of order on purpose, and target 0 matches none of them, so nothing but
    // the comparison decides the result. Digit runs compare as numbers, which puts "w2" before
    // "w10".
    const auto tree = DashboardProcessNode::buildTree(
        {proc(1).named("root"), proc(9).parent(1).named("w10"), proc(3).parent(1).named("w2"),
         proc(8).parent(1).named("same"), proc(4).parent(1).named("same"), proc(5).parent(1).named("Beta"),
         proc(6).parent(1).named("alpha")},
        0);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(names(tree[0].children), (std::vector<std::string>{"alpha", "Beta", "same", "same", "w2", "w10"}));
    // The two rows called "same" are told apart by pid: 4 comes first although 8 was listed
    // earlier.
    EXPECT_EQ(tree[0].children[2].pid, 4);

    // A strict weak ordering on names the collation cannot tell apart.
    const std::vector<std::string> sample = {"a", "A", "a2", "A2", "a10", "b", "B", "\xC3\xA4", "a\xCC\x88", "", "10", "9"};
    // Tries each combination of names, since std::sort has undefined behaviour with an
    // inconsistent comparison. The two escaped entries are UTF-8 spellings of one letter,
    // precomposed and with a combining mark, which a collation may treat as equal.
    for (const auto& x : sample) {
        // With name and pid both equal, neither row may come first.
        EXPECT_FALSE(precedesInTreeOrder(x, 1, x, 1)) << x;
        for (const auto& y : sample) {
            // The pids differ even when x and y are the same string, so the pid must break that
            // tie and exactly one direction must hold.
            const bool xy = precedesInTreeOrder(x, 1, y, 2);
            const bool yx = precedesInTreeOrder(y, 2, x, 1);
            EXPECT_FALSE(xy && yx) << x << " / " << y;
            EXPECT_TRUE(xy || yx) << "distinct rows are never equivalent: " << x << " / " << y;
            for (const auto& z : sample) {
                // Transitivity: x before y and y before z must put x before z.
                if (xy && precedesInTreeOrder(y, 2, z, 3)) {
                    EXPECT_TRUE(precedesInTreeOrder(x, 1, z, 3)) << x << " " << y << " " << z;
                }
            }
        }
    }
    // Independent of input order.
    const auto reversed = DashboardProcessNode::buildTree({proc(2).named("a"), proc(1).named("A")}, 0);
    const auto forward = DashboardProcessNode::buildTree({proc(1).named("A"), proc(2).named("a")}, 0);
    // The names differ only in case, so a comparison that called them equal would let input order
    // show through.
    EXPECT_EQ(names(reversed), names(forward));
}

TEST_F(DashboardTaskTest, CyclesDuplicatesAndAMissingTarget) {
    // 1 and 2 name each other as parent; 3 is its own parent; no root reaches them.
    const auto tree = DashboardProcessNode::buildTree(
        {proc(2).parent(1).named("b"), proc(1).parent(2).named("a"), proc(3).parent(3).named("c")}, 99);
    // Each process must appear once even though none is a natural root. The cycle is cut at pid 1,
    // which becomes a root although pid 2 was listed first, and pid 1 is not repeated below pid 2.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].pid, 1);
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_EQ(tree[0].children[0].pid, 2);
    EXPECT_TRUE(tree[0].children[0].children.empty());
    EXPECT_EQ(tree[1].pid, 3);
    EXPECT_TRUE(tree[1].children.empty());

    const auto duplicate = DashboardProcessNode::buildTree(
        {proc(1).named("root"), proc(5).parent(1).named("first"), proc(5).parent(1).named("second")}, 5);
    ASSERT_EQ(duplicate.size(), 1u);
    // The first row with a pid is kept and the later one dropped.
    EXPECT_EQ(names(duplicate[0].children), (std::vector<std::string>{"first"}));

    const auto task = taskOf({proc(1), proc(2).parent(1)}, 1);
    auto missing = task;
    // Only the summary's pid changes while the tree stays as built, which shows that targetNode
    // looks rows up by targetProcess.pid.
    missing.targetProcess.pid = 77;
    EXPECT_EQ(missing.targetNode(), nullptr);
    EXPECT_EQ(missing.targetNode(missing.processTree[0]), nullptr);
    EXPECT_TRUE(missing.targetAncestorPIDs().empty());
    const auto none = taskOf({proc(1), proc(2).parent(1)}, 77);
    EXPECT_FALSE(none.processTree[0].isTarget);
    EXPECT_FALSE(none.processTree[0].pathToTarget());
}

TEST_F(DashboardTaskTest, PathToTargetAndLookups) {
    const auto task = taskOf({proc(1).named("zsh"), proc(2).parent(1).named("node"), proc(3).parent(2).named("esbuild"),
                              proc(4).parent(1).named("vim"), proc(9).named("other")},
                             3);
    ASSERT_EQ(task.processTree.size(), 2u);
    EXPECT_EQ(names(task.processTree), (std::vector<std::string>{"other", "zsh"}));
    // The path runs from the root down to the target's parent and leaves out the target itself: 1,
    // then 2, for target 3.
    EXPECT_EQ(task.processTree[1].pathToTarget(), (std::vector<std::int32_t>{1, 2}));
    // No value means the target is not below this row. An empty path, checked further down, means
    // the row is the target.
    EXPECT_EQ(task.processTree[0].pathToTarget(), std::nullopt);
    EXPECT_EQ(task.targetAncestorPIDs(), (std::set<std::int32_t>{1, 2}));
    const auto* target = task.targetNode();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->pid, 3);
    EXPECT_EQ(target->pathToTarget(), std::vector<std::int32_t>{});
    EXPECT_EQ(task.processTree[1].node(4)->name, "vim");
    // Lookup covers the row it is called on and what lies below it, so pid 9, a separate root, is
    // not found from zsh.
    EXPECT_EQ(task.processTree[1].node(9), nullptr);
    EXPECT_EQ(task.targetNode(task.processTree[0]), nullptr);
    // Both lookups return the same address, so they point into the task's own tree. Such pointers
    // must not outlive the task or a change to its tree.
    EXPECT_EQ(task.node("3-1700000003.0"), target);
    // Ids are compared as text, so the ".0" is part of the key.
    EXPECT_EQ(task.node("3-1700000003"), nullptr);
    EXPECT_EQ(task.processTree[0].node(std::string("2-1700000002.0")), nullptr);
}

TEST_F(DashboardTaskTest, RoleWordsInRuleOrder) {
    struct Case {
        const char* name;
        const char* command;
        bool hasChildren;
        const char* word;
    };
    // The first matching rule wins. The --type=renderer argument and the GPU suffix beat the
    // general helper rule, and "make" stays a build task although it has a child. "contest" counts
    // as a test because the word is matched inside the name, and having children matters only once
    // no name rule applies.
    const Case cases[] = {
        {"Foo Helper", "foo --type=renderer", false, "渲染进程"},
        {"Foo Helper (GPU)", "foo", false, "图形处理进程"},
        {"Foo Helper", "foo", false, "应用辅助服务"},
        {"xpcproxy", "x", false, "应用辅助服务"},
        {"contest", "x", false, "测试任务"},
        {"make", "make build", true, "构建任务"},
        {"zsh", "zsh", true, "父进程"},
        {"zsh", "zsh", false, "工作进程"},
    };
    for (const auto& c : cases) {
        std::vector<ProcessMetric> processes = {proc(1).named(c.name).command(c.command)};
        // Adding a process that names pid 1 as its parent is what gives the row under test a
        // child.
        if (c.hasChildren) processes.push_back(proc(2).parent(1).named("child"));
        const auto tree = DashboardProcessNode::buildTree(processes, 1);
        EXPECT_EQ(tree[0].roleLabel(), c.word) << c.name;
    }
    chooseLanguage("en");
    EXPECT_EQ(DashboardProcessNode::buildTree({proc(1).named("zsh")}, 1)[0].roleLabel(), "Worker process");
}

TEST_F(DashboardTaskTest, SearchMatchesAnyRowBelowAndPidsAsTheLocaleWritesThem) {
    struct GroupingLocale final : LocaleService {
        // A full stop for decimals and a comma for grouping, so pid 12345 is written "12,345".
        NumberFormatLocale systemNumberLocale() const override { return {".", ","}; }
    };
    setLocaleService(std::make_shared<GroupingLocale>());
    const auto tree = DashboardProcessNode::buildTree(
        {proc(12345).named("zsh"), proc(2).parent(12345).named("node"),
         proc(3).parent(2).named("esbuild").command("esbuild", "Web-App")},
        3);
    const auto& root = tree[0];
    // The text is two levels further down and in another letter case. A parent matches when a
    // descendant does, which keeps the way to a hit visible.
    EXPECT_TRUE(root.matches("ESBUILD"));
    EXPECT_TRUE(root.matches("web-app"));
    EXPECT_TRUE(root.children[0].matches("web"));
    // Matching goes downwards only, so a child does not match on its parent's name.
    EXPECT_FALSE(root.children[0].children[0].matches("zsh"));
    EXPECT_TRUE(root.matches("12,345"));
    // The pid is searched in its grouped form, so the bare digits miss it. They match in the next
    // case only because the process name contains them.
    EXPECT_FALSE(root.matches("12345"));
    const auto named = DashboardProcessNode::buildTree({proc(12345).named("job12345")}, 0);
    EXPECT_TRUE(named[0].matches("12345"));
}

TEST_F(DashboardTaskTest, ConfirmationTextsByModeAndRow) {
    TaskClassification classification;
    classification.impact = "会中断当前测试，不会删除项目文件。";
    auto task = taskOf({proc(1).named("zsh"), proc(2).parent(1), proc(3).parent(1), proc(4).parent(1),
                        proc(5).parent(2), proc(6).named("vitest")},
                       6, classification);
    // Guards the index below: the target vitest sorts first, and zsh is row 1.
    ASSERT_EQ(names(task.processTree), (std::vector<std::string>{"vitest", "zsh"}));
    const DashboardProcessNode* zsh = &task.processTree[1];
    ASSERT_NE(zsh, nullptr);
    const DashboardProcessNode* vitest = task.targetNode();
    ASSERT_NE(vitest, nullptr);
    const DashboardProcessNode* leaf = zsh->node(3);
    ASSERT_NE(leaf, nullptr);

    DashboardPendingTermination pending{task, *zsh, ProcessTerminationSignal::graceful};
    EXPECT_EQ(pending.confirmationTitle(), "结束 zsh（PID 1）？");
    // Pids 2, 3 and 4 are direct children. Pid 5 hangs below 2 and is not counted, so the text
    // says 3.
    EXPECT_EQ(pending.confirmationMessage(), "会结束这个进程，并可能中断它的 3 个直接子进程；所属应用也可能自动重新启动它。");
    pending.process = *leaf;
    // Without children the message warns about unsaved work instead of giving a count.
    EXPECT_EQ(pending.confirmationMessage(), "会结束这个进程；未保存的工作可能丢失，所属应用也可能自动重新启动它。");
    pending.process = *vitest;
    // The target row shows the task's own impact text in place of the general wording.
    EXPECT_EQ(pending.confirmationMessage(), "会中断当前测试，不会删除项目文件。");
    pending.mode = ProcessTerminationSignal::forced;
    EXPECT_EQ(pending.confirmationTitle(), "强制结束 vitest（PID 6）？");
    // Forced mode takes precedence over the impact text, for the same target row.
    EXPECT_EQ(pending.confirmationMessage(),
              "进程没有响应正常结束请求。强制结束会立即中断进程，未保存的数据可能丢失，所属应用也可能自动重新启动它。");
    chooseLanguage("en");
    pending.process.pid = 12345;
    // The pending object was filled while Chinese was active, so the title must be composed when
    // asked for. The expected pid has no grouping mark.
    EXPECT_EQ(pending.confirmationTitle(), "Force quit vitest (PID 12345)?");
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

class ReusedTaskTest : public testing::DiagnosisTextTest {};

ApplicationLoad loadOf(std::vector<ProcessMetric> processes, std::int32_t targetPID) {
    ApplicationLoad load;
    load.id = "task-abc";
    load.application = "App";
    for (const auto& p : processes) {
        if (p.identity.pid == targetPID) load.target = p;
    }
    load.processes = std::move(processes);
    return load;
}

// Over ticks in which values move, rows come and go, the tree changes shape, a
// pid is reused and the language changes, a tree and a task rebuilt in the
// storage of the last tick equal the ones built from scratch, and say whether
// anything changed.
TEST_F(ReusedTaskTest, RebuiltInPlaceEqualsBuiltFromScratch) {
    std::vector<DashboardProcessNode> tree;
    DashboardTask task;
    DashboardTaskMemo memo;
    std::string language = "zh-Hans";
    int ticks = 0;
    // Runs one refresh on the kept objects and checks it against fresh ones. It returns only
    // whether the tree changed; the task's flag is checked inside.
    const auto tick = [&](const std::vector<ProcessMetric>& processes, std::int32_t target) {
        SCOPED_TRACE(::testing::Message() << "tick " << ++ticks);
        const auto fresh = DashboardProcessNode::buildTree(processes, target);
        const bool treeChanged = DashboardProcessNode::assignTree(tree, processes, target);
        EXPECT_EQ(tree, fresh);
        const ApplicationLoad load = loadOf(processes, target);
        // The reset must come before memo.classification is called below, or that call could still
        // answer from the previous language.
        if (interfaceLanguageCode() != language) {
            memo = DashboardTaskMemo();  // as the store does for a new language
            language = interfaceLanguageCode();
        }
        // The copy is needed because assign overwrites the task, and the change flag can only be
        // judged against the old state.
        const DashboardTask before = task;
        const bool taskChanged = task.assign(load, memo.classification(load, nullptr), &memo);
        // Classifies the load afresh, so a stale classification from the memo shows up as a
        // difference.
        const DashboardTask expected(load, TaskClassification(load));
        EXPECT_EQ(task, expected);
        // The flag must be exact both ways: no change missed, and none reported when old and new
        // are equal.
        EXPECT_EQ(taskChanged, !(before == expected));
        return treeChanged;
    };
    std::vector<ProcessMetric> processes = {
        proc(1).named("zsh").running(59.4).resident(999).disk(0),
        proc(2).parent(1).named("vitest").running(3599).resident(1'500'000).disk(2'000'000).cpu(30),
        proc(3).parent(1).named("node").running(7200).resident(3'000'000'000).cpu(5),
    };
    EXPECT_TRUE(tick(processes, 2));
    EXPECT_FALSE(tick(processes, 2)) << "the same input changes nothing";
    // Figures move, seconds turn into minutes, the busiest row changes.
    processes[0].duration = 59.6;
    processes[1].cpuPercent = 0;
    processes[1].residentBytes = 1'500'400;
    processes[2].cpuPercent = 80;
    // NaN is not equal to itself, so tree and fresh can match only if row equality does not rest
    // on plainly comparing this figure.
    processes[2].diskBytesPerSecond = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(tick(processes, 3));
    // Rows arrive below another row, the tree gets deeper, then flatter again.
    processes.push_back(proc(4).parent(3).named("esbuild").cpu(2));
    // Makes a chain four deep, from 1 through 3 and 4 to 5.
    processes.push_back(proc(5).parent(4).named("Esbuild").command("esbuild --watch", "web"));
    EXPECT_TRUE(tick(processes, 5));
    // Removes pid 4. Pid 5 loses its parent and becomes a root, as the names checked below
    // confirm.
    processes.erase(processes.begin() + 3);
    EXPECT_TRUE(tick(processes, 5));
    // Pid 3 reused by another process: a new id, nothing of the old row.
    processes[2] = proc(3).parent(1).named("node").started(1'800'000'000.0).running(1);
    // The start time of 1,800,000,000 replaces the default, so the id differs although pid, name
    // and parent are the same as before.
    const auto expectedID = processNodeID(processes[2].identity);
    tick(processes, 3);
    ASSERT_EQ(names(tree), (std::vector<std::string>{"Esbuild", "zsh"})) << "its parent left";
    ASSERT_NE(tree[1].node(3), nullptr);
    EXPECT_EQ(tree[1].node(3)->id, expectedID);
    // A cycle, a duplicate pid, then the language changes.
    processes.push_back(proc(8).parent(9).named("a"));
    processes.push_back(proc(9).parent(8).named("b"));
    processes.push_back(proc(2).parent(1).named("dup"));
    // The target sits inside the cycle of 8 and 9, and pid 2 now occurs twice.
    tick(processes, 9);
    chooseLanguage("en");
    // The processes are the same as in the previous tick; only the language differs.
    tick(processes, 9);
    // 3599 seconds is still 59 minutes. Adding the 59.6 seconds of zsh would pass the hour, so
    // this also rules out a sum.
    EXPECT_EQ(task.duration, "59 min") << "the longest member, in the new language";
    // Everything leaves.
    EXPECT_TRUE(tick({}, 0));
    EXPECT_TRUE(tree.empty());
}

// Equal units must guarantee equal text, so comparing units can replace comparing strings. The
// reverse is not checked in the loop: different units may still give the same text.
TEST(DurationTextUnits, EqualUnitsGiveEqualTexts) {
    // Values lie on both sides of rounding and unit steps, such as 59.4 and 59.5, with a negative,
    // an infinite and a NaN duration added.
    const double seconds[] = {-5, 0, 0.4, 0.5, 59.4, 59.5, 60, 119.4, 119.6, 3599, 3600, 3659, 3660, 86'400 * 3.5,
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double a : seconds) {
        for (const double b : seconds) {
            if (durationTextUnits(a) == durationTextUnits(b)) {
                EXPECT_EQ(formatDuration(a), formatDuration(b)) << a << " " << b;
            }
        }
    }
    // Passing from seconds to minutes, and from minutes to hours, must change the units.
    EXPECT_NE(durationTextUnits(59), durationTextUnits(60));
    EXPECT_NE(durationTextUnits(3599), durationTextUnits(3600));
}

}  // namespace
}  // namespace quelvara
