/*
 * Checks the functions that decide the page's texts, filtering, row colours and layout, without
 * building the page. SetUp makes three sources with five processes between them, and the tests
 * pass these, or data of their own, straight to the functions and compare the results. The locale
 * service is shared state outside the fixture: SetUp installs a known one, the grouping test swaps
 * it, and TearDown puts a plain one back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PageTestData.h"
#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "services/LocaleService.h"
#include "shell/SharedInterfaceTestSupport.h"

namespace quelvara {
namespace {

using testing::processNode;
using testing::sourceTask;

// A desktop locale that groups with full stops, as German does.
class GermanLocale final : public LocaleService {
public:
    // With "." as the grouping mark, pid 1000 is printed as "1.000".
    NumberFormatLocale systemNumberLocale() const override { return {",", ".", 3, 3, 1}; }
};

class LiveDiagnosisPresentation : public testing::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // Set here so that the expected texts do not depend on a service installed earlier.
        setLocaleService(std::make_shared<LocaleService>());  // English-like grouping "12,345"
        // Editor: root 100 › helper 12345 › grandchild 777 (runs "webpack --watch"), target 12345.
        auto grandchild = processNode(777, "node", 5);
        // Command and project must be filled in before the helper is built, because the braces
        // below copy the grandchild into it.
        grandchild.command = "webpack --watch";
        grandchild.project = "shop";
        auto helper = processNode(12345, "worker", 40, {grandchild});
        // The editor's 48 is the sum of its tree, 3 + 40 + 5, while its target, 12345, accounts
        // for 40 alone. The row label shows both figures.
        tasks = {
            sourceTask("editor", "Editor", {processNode(100, "editor", 3, {helper})}, 12345, 48),
            sourceTask("browser", "Browser", {processNode(200, "browser", 20)}, 200, 20),
            sourceTask("shell", "Terminal", {processNode(300, "zsh", 1)}, 300, 1),
        };
    }
    void TearDown() override {
        // The service outlives the fixture, so a German one left in place would change the
        // grouping that later tests see.
        setLocaleService(std::make_shared<LocaleService>());
        InterfaceTest::TearDown();
    }

    // Copies the ids in the order filterSources returns them, so a comparison checks both which
    // sources match and how they are ordered.
    std::vector<std::string> ids(std::string_view query) const {
        std::vector<std::string> result;
        for (const DashboardTask* task : filterSources(tasks, query)) result.push_back(task->id);
        return result;
    }

    std::vector<DashboardTask> tasks;
};

TEST_F(LiveDiagnosisPresentation, FiltersByNameDetailAndTheWholeProcessTree) {
    const std::vector<std::string> all{"editor", "browser", "shell"};
    // Blanks around a query are dropped and a blank query filters nothing, but a blank inside
    // counts. A pid is matched in two forms: "345" is found in both "12,345" and "12345", "2345"
    // in the plain form alone because the comma splits it, and "12 345" in neither.
    const struct {
        const char* query;
        std::vector<std::string> expected;
    } cases[] = {
        {"", all},
        {"   \n\t", all},
        {"\xE3\x80\x80 ", all},  // ideographic space from a Chinese input method
        {"  Editor  ", {"editor"}},
        {"bRoWsEr", {"browser"}},
        {"Terminal detail", {"shell"}},
        {"webpack --w", {"editor"}},  // a grandchild's command
        {"SHOP", {"editor"}},         // a grandchild's project
        {"12,345", {"editor"}},       // the grouped form the tree shows
        {"345", {"editor"}},
        {"12345", {"editor"}},  // the plain form the rest of the page prints
        {"2345", {"editor"}},
        {"777", {"editor"}},
        {"200", {"browser"}},
        {"12 345", {}},
        {"nothing like this", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(c.query), c.expected);
    }
}

TEST_F(LiveDiagnosisPresentation, CountsFollowTheFilterWhileTheSubtitleCountsEverySource) {
    const auto everything = filterSources(tasks, "");
    // The attention scope leaves out the process count. The full scope adds it: 3 + 1 + 1 = 5.
    EXPECT_EQ(sourceCountText(ProcessListScope::attention, everything), "3 个来源");
    EXPECT_EQ(sourceCountText(ProcessListScope::all, everything), "3 个来源 · 5 个进程");
    // The query matches a single grandchild, yet the source counts with its whole tree: 100, 12345
    // and 777.
    const auto editorOnly = filterSources(tasks, "webpack");
    EXPECT_EQ(sourceCountText(ProcessListScope::all, editorOnly), "1 个来源 · 3 个进程");
    // The subtitle is given the unfiltered tasks, so it stays at 5 processes whatever is typed in
    // the search field.
    EXPECT_EQ(sourceListSubtitle(ProcessListScope::all, tasks), "按来源归组 · 覆盖 5 个当前用户进程");
    EXPECT_EQ(sourceListSubtitle(ProcessListScope::attention, tasks), "按持续负载平滑排序 · 当前选中来源始终保留");

    // No sources at all still yields a sentence with zeros, not an empty text.
    const std::vector<DashboardTask> none;
    EXPECT_EQ(sourceCountText(ProcessListScope::all, filterSources(none, "x")), "0 个来源 · 0 个进程");
    EXPECT_EQ(sourceListSubtitle(ProcessListScope::all, none), "按来源归组 · 覆盖 0 个当前用户进程");
    EXPECT_EQ(sourceListTitle(ProcessListScope::attention), "需关注的负载来源");
    EXPECT_EQ(sourceListTitle(ProcessListScope::all), "全部负载来源");
}

TEST_F(LiveDiagnosisPresentation, EmptyStatesAndTheFilteredOutNotice) {
    // While the first argument is false the scope makes no difference. Once it is true, the title
    // depends on the scope.
    EXPECT_EQ(emptyStateTitle(false, ProcessListScope::attention), "正在采集进程负载");
    EXPECT_EQ(emptyStateTitle(false, ProcessListScope::all), "正在采集进程负载");
    EXPECT_EQ(emptyStateTitle(true, ProcessListScope::attention), "没有匹配的负载来源");
    EXPECT_EQ(emptyStateTitle(true, ProcessListScope::all), "暂未发现当前用户进程");
    EXPECT_EQ(emptyStateHint(ProcessListScope::attention), "切换到“全部来源”可以主动查找其他来源。");
    EXPECT_EQ(emptyStateHint(ProcessListScope::all), "可按应用、进程、PID、安全命令或项目名称搜索。");

    const auto browserOnly = filterSources(tasks, "browser");
    // The notice needs a query that is not blank, a selection that still exists among the tasks,
    // and its absence from the filtered list. Each of the four cases after this one breaks one of
    // these conditions.
    EXPECT_TRUE(isSelectedSourceFilteredOut("browser", tasks, "editor", browserOnly));
    EXPECT_FALSE(isSelectedSourceFilteredOut("browser", tasks, "browser", browserOnly));
    EXPECT_FALSE(isSelectedSourceFilteredOut("   ", tasks, "editor", filterSources(tasks, "   ")));
    EXPECT_FALSE(isSelectedSourceFilteredOut("browser", tasks, "gone", browserOnly)) << "a stale selection";
    EXPECT_FALSE(isSelectedSourceFilteredOut("browser", tasks, "", browserOnly));
}

TEST_F(LiveDiagnosisPresentation, RowsAndStatusLine) {
    const DashboardTask& editor = tasks[0];
    // The row names the target, worker 12345, not the root 100, and prints its pid without
    // grouping.
    EXPECT_EQ(sourceRowSubtitle(editor), "主要进程 worker · PID 12345");
    EXPECT_EQ(sourceRowAccessibilityLabel(editor),
              "负载来源 Editor，主要进程 worker，PID 12345，主要进程 CPU 40%，来源合计 48%");
    EXPECT_EQ(sourceRowIdentifier(editor.id), "taskRow-editor");
    // Without selection, 0 and 2 give no fill and 1 gives the muted one. Selection replaces the
    // muted fill with the accent.
    EXPECT_EQ(sourceRowFill(false, 0), std::nullopt);
    EXPECT_EQ(sourceRowFill(false, 1), DashboardPalette::mutedFill);
    EXPECT_EQ(sourceRowFill(true, 1), DashboardPalette::accentFill);
    EXPECT_EQ(sourceRowFill(false, 2), std::nullopt);
    EXPECT_EQ(sourceRowFigureColor(true), DashboardPalette::accent);

    // Points into the fixture's own tasks at the editor's first child, 12345, so it holds as long
    // as that vector is left alone.
    const DashboardProcessNode* worker = editor.processTree[0].children.data();
    EXPECT_EQ(sourceStatusLine(&editor, worker), "当前来源 Editor · 选中进程 worker · PID 12345 · 估算资源影响 低");
    // Source and process are both needed; the hint appears if either is null.
    EXPECT_EQ(sourceStatusLine(&editor, nullptr), "选择一个进程查看来源上下文和持续时间");
    EXPECT_EQ(sourceStatusLine(nullptr, nullptr), "选择一个进程查看来源上下文和持续时间");

    DashboardLayoutMetrics layout;
    // The name gets the column less 120, so 286 gives 166. It does not shrink to 80 for a column
    // of 200 but stays at 130.
    const std::pair<double, double> widths[] = {{286, 166}, {340, 220}, {392, 272}, {200, 130}};
    for (const auto& [column, name] : widths) {
        layout.taskColumnWidth = column;
        EXPECT_EQ(sourceNameColumnWidth(layout), name);
    }
}

TEST_F(LiveDiagnosisPresentation, ProcessorFiguresRoundHalvesAwayFromZero) {
    // 12.5 and 2.5 tell this rounding from round-half-to-even, which would give 12 and 2. Figures
    // above 100 are not capped, since a process can keep several cores busy.
    const std::pair<double, const char*> cases[] = {{12.5, "13%"}, {12.49, "12%"}, {0.4, "0%"},     {0.5, "1%"},
                                                    {2.49, "2%"},  {0, "0%"},      {137.5, "138%"}, {250.6, "251%"},
                                                    {2.5, "3%"},   {1e300, "—"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        // 1e300 only marks the case: infinity is passed in its place, and it has no percentage to
        // show.
        EXPECT_EQ(cpuPercentText(value == 1e300 ? std::numeric_limits<double>::infinity() : value), text);
    }
    EXPECT_EQ(cpuPercentText(std::numeric_limits<double>::quiet_NaN()), "—");
}

TEST_F(LiveDiagnosisPresentation, PathSummaryNeedsTheSourceAndTheProcess) {
    auto worker = processNode(48213, "worker", 137.5);
    std::vector<DashboardProcessNode> extra;
    for (int i = 0; i < 11; ++i) extra.push_back(processNode(50000 + i, "extra"));
    // The worker goes in front so that processTree[0] is the selected process. With the 11 extras
    // the source has the 12 processes the subtitle counts.
    extra.insert(extra.begin(), worker);
    const DashboardTask editor = sourceTask("editor", "Editor", extra, 48213);
    const DashboardProcessNode& selected = editor.processTree[0];

    EXPECT_EQ(pathTitle(&editor, &selected), "Editor \u203A worker");
    // The visible subtitle groups the pid as 48,213; the accessibility label below prints it as
    // 48213.
    EXPECT_EQ(pathSubtitle(&editor, &selected), "PID 48,213 · 工作进程 · 12 个关联进程");
    EXPECT_EQ(selectedProcessCPUText(&selected), "138%");
    EXPECT_EQ(pathSummaryAccessibilityLabel(&editor, &selected), "负载来源 Editor，选中进程 worker，PID 48213");
    EXPECT_EQ(pathSymbolName(&editor), "hammer");

    // A known source without a process still gives the waiting text, so no half-filled path is
    // shown.
    EXPECT_EQ(pathTitle(&editor, nullptr), "正在分析当前进程负载");
    EXPECT_EQ(pathSubtitle(&editor, nullptr), "采样完成后会显示具体进程、所属应用和关联进程");
    EXPECT_EQ(pathSummaryAccessibilityLabel(nullptr, nullptr), "正在分析当前进程负载");
    EXPECT_EQ(selectedProcessCPUText(nullptr), "—");
    EXPECT_EQ(pathSymbolName(nullptr), "waveform.path.ecg");
    EXPECT_EQ(findTask(tasks, "gone"), nullptr);
    EXPECT_EQ(findTask(tasks, ""), nullptr);
}

TEST_F(LiveDiagnosisPresentation, PidGroupingFollowsTheSystemLocaleNotTheInterfaceLanguage) {
    EXPECT_EQ(groupedPIDText(999), "999");
    EXPECT_EQ(groupedPIDText(1000), "1,000");
    // Switching the interface language leaves "1,000" as it is; the grouping changes only when the
    // locale service does.
    chooseLanguage("en");
    EXPECT_EQ(groupedPIDText(1000), "1,000");
    setLocaleService(std::make_shared<GermanLocale>());
    EXPECT_EQ(groupedPIDText(1000), "1.000");
    // The filter follows the grouping in force, so "12.345" now finds the editor, and the plain
    // digits still do.
    EXPECT_EQ(ids("12.345"), std::vector<std::string>{"editor"});
    EXPECT_EQ(ids("12345"), std::vector<std::string>{"editor"});
    chooseLanguage("zh-Hans");
    EXPECT_EQ(groupedPIDText(1000), "1.000");
}

TEST_F(LiveDiagnosisPresentation, WorkspaceScrollsInShortOrCompactWindows) {
    // The widths sit on both sides of a limit: 1400 is spacious and 1399 standard, while 1119 is
    // already compact. The last case is short by one, 759 against 760: it scrolls but keeps its
    // panels side by side.
    const struct {
        double width, height;
        bool scrolls;
        EvidenceArrangement arrangement;
    } cases[] = {
        {1500, 900, false, EvidenceArrangement::sideBySideFixedEvidence},
        {1400, 900, false, EvidenceArrangement::sideBySideFixedEvidence},
        {1399, 900, false, EvidenceArrangement::sideBySideFlexible},
        {1119, 900, true, EvidenceArrangement::stacked},
        {1300, 759, true, EvidenceArrangement::sideBySideFlexible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The page's metrics come from the window's content size.
        DashboardLayoutMetrics layout;
        // Both comparisons are strict, so 1120 itself counts as standard and 1400 as spacious.
        layout.horizontalSize = c.width < 1120   ? DashboardHorizontalSize::compact
                                : c.width < 1400 ? DashboardHorizontalSize::standard
                                                 : DashboardHorizontalSize::spacious;
        layout.isShort = c.height < 760;
        EXPECT_EQ(workspaceScrolls(layout), c.scrolls);
        EXPECT_EQ(evidenceArrangement(layout), c.arrangement);
    }
}

}  // namespace
}  // namespace quelvara
