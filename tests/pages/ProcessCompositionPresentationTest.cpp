/*
 * Tests how a process tree becomes the visible rows of a list and what each row says.
 * initialExpansion picks the open nodes, toggleExpansion changes that set, and visibleRows
 * flattens the tree by it. The rows point to nodes of the fixture's task, so they are read while
 * it is unchanged.
 */
#include <gtest/gtest.h>

#include "PageTestData.h"
#include "pages/live-diagnosis/ProcessCompositionPresentation.h"
#include "shell/SharedInterfaceTestSupport.h"

namespace quelvara {
namespace {

using testing::processNode;
using testing::sourceTask;

// Reduces rows to their pids, so that one comparison covers both which rows show and their order.
std::vector<std::int32_t> pids(const std::vector<VisibleProcessRow>& rows) {
    std::vector<std::int32_t> result;
    for (const auto& row : rows) result.push_back(row.node->pid);
    return result;
}

std::vector<int> depths(const std::vector<VisibleProcessRow>& rows) {
    std::vector<int> result;
    for (const auto& row : rows) result.push_back(row.depth);
    return result;
}

class ProcessCompositionPresentation : public testing::InterfaceTest {
protected:
    // 10 › (11 › (12 target › 13), 14 › 15); 20 › 21.
    DashboardTask task = sourceTask(
        "build", "Build",
        {processNode(10, "make", 1,
                     {processNode(11, "cc", 1, {processNode(12, "cc1plus", 90, {processNode(13, "as")})}),
                      processNode(14, "ld", 1, {processNode(15, "collect2")})}),
         processNode(20, "watch", 1, {processNode(21, "inotify")})},
        12);
};

TEST_F(ProcessCompositionPresentation, AFreshSourceOpensThePathToItsTargetOnly) {
    const ExpandedProcessIDs expanded = initialExpansion(&task);
    // Only the ancestors of target 12 are open; the target itself stays closed, so 13 is hidden.
    EXPECT_EQ(expanded, (ExpandedProcessIDs{10, 11}));
    const auto rows = visibleRows(task.processTree, expanded);
    // Node 14 shows as a child of the open 10 but is closed itself, which hides 15. Root 20 is
    // closed too.
    EXPECT_EQ(pids(rows), (std::vector<std::int32_t>{10, 11, 12, 14, 20}));
    EXPECT_EQ(depths(rows), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_TRUE(initialExpansion(nullptr).empty());
    EXPECT_TRUE(visibleRows({}, expanded).empty());
}

TEST_F(ProcessCompositionPresentation, TogglingCollapsesAndReopensABranch) {
    ExpandedProcessIDs expanded = initialExpansion(&task);
    toggleExpansion(expanded, 11);  // an ancestor of the target: the target's row goes away
    EXPECT_EQ(pids(visibleRows(task.processTree, expanded)), (std::vector<std::int32_t>{10, 11, 14, 20}));
    toggleExpansion(expanded, 11);
    // The target starts closed, so this opens it and shows 13.
    toggleExpansion(expanded, 12);
    toggleExpansion(expanded, 20);
    EXPECT_EQ(pids(visibleRows(task.processTree, expanded)),
              (std::vector<std::int32_t>{10, 11, 12, 13, 14, 20, 21}));
    toggleExpansion(expanded, 999);  // a pid of an earlier tree is harmless
    // Seven of the eight nodes: only 15 is missing, because 14 was never opened.
    EXPECT_EQ(visibleRows(task.processTree, expanded).size(), 7u);
}

TEST_F(ProcessCompositionPresentation, RowTextsAndDecisions) {
    DashboardProcessNode node = processNode(12345, "worker", 12.5);
    node.command = "worker --jobs 4";
    node.diskBytesPerSecond = 1'200'000;
    node.energyImpact = ResourceImpact::medium;
    // The fixed 60 seconds read as one minute, and 1,200,000 bytes as 1.2 MB: the units are
    // decimal.
    EXPECT_EQ(nodeDetailText(node), "工作进程 · worker --jobs 4 · 磁盘 1.2 MB/s · 1 分钟");
    node.project = "shop";
    // The project goes between the command and the disk rate, and is left out while unset.
    EXPECT_EQ(nodeDetailText(node), "工作进程 · worker --jobs 4 · 项目 shop · 磁盘 1.2 MB/s · 1 分钟");
    EXPECT_EQ(nodeAccessibilityLabel(node), "worker，工作进程，PID 12345，CPU 13%，内存 12 MB，磁盘 1.2 MB/s，估算资源影响 中");
    node.isTarget = true;
    node.cpu = 0.4;
    // The target's role comes right after the name. A CPU of 0.4 rounds to 0%, where 12.5 gave
    // 13%.
    EXPECT_EQ(nodeAccessibilityLabel(node),
              "worker，主要负载进程，工作进程，PID 12345，CPU 0%，内存 12 MB，磁盘 1.2 MB/s，估算资源影响 中");
    EXPECT_EQ(nodeRowIdentifier(node), "processTree-node-12345");
    EXPECT_EQ(nodeToggleIdentifier(node), "processTree-toggle-12345");
    EXPECT_EQ(nodeToggleAccessibilityLabel(true), "折叠子进程");
    EXPECT_EQ(nodeToggleAccessibilityLabel(false), "展开子进程");

    // The first argument is the selection, the second whether the node is the target. A selected
    // target takes the selection's tint.
    EXPECT_EQ(nodeRowFill(true, true), (RowTint{DashboardPalette::accentFill, 1.0})) << "selection wins";
    EXPECT_EQ(nodeRowFill(false, true), (RowTint{DashboardPalette::dangerFill, 0.55}));
    EXPECT_EQ(nodeRowFill(false, false), std::nullopt);
    EXPECT_EQ(nodeRowOutline(true), (RowTint{DashboardPalette::accent, 0.75}));
    EXPECT_EQ(nodeRowOutline(false), std::nullopt);

    EXPECT_EQ(nodeBadge(node, 0), NodeBadge::mainLoad);
    EXPECT_EQ(nodeBadge(node, 2), NodeBadge::mainLoad);
    node.isTarget = false;
    // Once the node is no target, depth decides: a root gets its badge, deeper nodes none.
    EXPECT_EQ(nodeBadge(node, 0), NodeBadge::relatedRoot);
    EXPECT_EQ(nodeBadge(node, 1), NodeBadge::none);
}

}  // namespace
}  // namespace quelvara
