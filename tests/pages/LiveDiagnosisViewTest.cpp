/*
 * Tests the live diagnosis page against a store fed with made-up samples and a test kernel, so no
 * real process is touched. A test feeds a sample, builds the page, acts on it as a user would and
 * reads the result from the page and the store. The lists paint their rows, so rows are addressed
 * by id or name through the row list, not as widgets. Many tests feed a second sample with other
 * figures to see what the page keeps: row order, scroll position, expanded branches and selection.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QKeyEvent>

#include "pages/live-diagnosis/DiagnosisEvidenceView.h"
#include "pages/live-diagnosis/DiagnosisPathSummary.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/live-diagnosis/LoadSourceList.h"
#include "pages/live-diagnosis/ProcessCompositionView.h"
#include "pages/live-diagnosis/ProcessOperationPanel.h"
#include "pages/live-diagnosis/TerminationRecoveryCards.h"
#include "RowListTestSupport.h"
#include "shell/AppTestSupport.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara {
namespace {

using testing::busyProcess;
using testing::clickDisclosure;
using testing::clickRow;
using testing::findNamed;
using testing::rowHint;
using testing::rowLabel;
using testing::rowName;
using testing::rowValue;

// A lineage: root › child › grandchild (busiest, the target) and a second
// child; pids from `base`.
std::vector<ProcessMetric> lineage(std::int32_t base, const std::string& name, double cpu) {
    // With base 1000 the pids are 1000 to 1003, and 1002 is the busiest. All share the root's
    // process group, and the parent pids give the tree its depth.
    ProcessMetric root = busyProcess(base, name, 1);
    ProcessMetric child = busyProcess(base + 1, name + "-worker", 2);
    child.parentPID = base;
    child.processGroupID = base;
    ProcessMetric grandchild = busyProcess(base + 2, name + "-job", cpu);
    grandchild.parentPID = base + 1;
    grandchild.processGroupID = base;
    ProcessMetric sibling = busyProcess(base + 3, name + "-idle", 0.5);
    sibling.parentPID = base;
    sibling.processGroupID = base;
    return {root, child, grandchild, sibling};
}

// Holds the helpers that feed samples and build the page. The feeders write each process both to
// the sample and to the test kernel's table, so the two agree when an end is requested.
class LiveDiagnosisViewTest : public testing::AppFixture {
protected:
    std::unique_ptr<LiveDiagnosisView> makePage(double width = 1440, double height = 900) {
        // The layout is worked out from the window's size, but the page gets what is left beside
        // and above it: a window of 1440 by 900 leaves a page of 1200 by 784.
        auto page = std::make_unique<LiveDiagnosisView>(
            pageContext(DashboardLayoutMetrics::forSize(width, height)));
        page->resize(static_cast<int>(width - 240), static_cast<int>(height - 116));
        page->show();
        settle();
        return page;
    }

    // `count` sources, "app0" hottest; `shift` changes only the figures.
    void feedSources(double at, double shift = 0, int count = 6) {
        SystemMetricSample sample;
        sample.timestamp = dateFromSecondsSince1970(at);
        sample.cpuUsage = SensorReading<double>::available(70, "cpu");
        sample.temperatureCelsius = SensorReading<double>::available(80, "zone");
        // Each source takes a block of 100 pids and runs 5 points below the one before: app0 from
        // pid 1000 at 90, app1 from 1100 at 85. The shift is added to all alike, so it changes the
        // figures but not the order.
        for (int i = 0; i < count; ++i) {
            for (auto& process : lineage(1000 + 100 * i, "app" + std::to_string(i), 90 - 5 * i + shift)) {
                sample.processMetrics.push_back(process);
                kernel->processes[process.identity.pid] = ProcessTerminationTarget::from(process);
            }
        }
        store->handle(sample);
        settle();
    }

    // The source of the lineage whose root has pid `base` (a copy: samples replace the store's list).
    DashboardTask taskOf(std::int32_t base) {
        // A source is known by the pid at the root of its tree, since that is what the feeders
        // choose; a source without a tree is passed over.
        for (const auto& task : store->allTasks()) {
            if (!task.processTree.empty() && task.processTree[0].pid == base) return task;
        }
        // ADD_FAILURE records the error and goes on, because this function has to return a task.
        ADD_FAILURE() << "no source rooted at " << base;
        return store->allTasks().front();
    }

    static std::vector<std::string> rowIDs(const LiveDiagnosisView& page) { return page.sourceList()->rowIDs(); }

    // One source: a shell over `children` sleepers (the first busy, the target), all
    // started `age` seconds ago; `missing` leaves one of them out.
    static constexpr std::int32_t kShell = 5000;
    void feedYoungTree(double at, double age, int children = 300, std::int32_t missing = 0) {
        SystemMetricSample sample;
        sample.timestamp = dateFromSecondsSince1970(at);
        sample.cpuUsage = SensorReading<double>::available(70, "cpu");
        sample.temperatureCelsius = SensorReading<double>::available(80, "zone");
        // The end is included: 300 children mean pids 5000 to 5300, which is 301 processes with
        // the shell. A count of 301 adds pid 5301.
        for (std::int32_t pid = kShell; pid <= kShell + children; ++pid) {
            if (pid == missing) continue;
            ProcessMetric process = busyProcess(pid, pid == kShell ? "bash" : "sleep", pid == kShell + 1 ? 90 : 0);
            if (pid != kShell) {
                process.parentPID = kShell;
                process.processGroupID = kShell;
            }
            // All get the same age, so a new sample with another age changes the duration of every
            // process at once while the tree keeps its shape.
            process.duration = age;
            sample.processMetrics.push_back(process);
            kernel->processes[pid] = ProcessTerminationTarget::from(process);
        }
        store->handle(sample);
        settle();
    }

    // Types into a field as the keyboard does, one key at a time.
    static void type(QWidget& field, const QString& text) {
        for (const QChar c : text) {
            // The key code is 0 and the text carries the character, which is what a line edit
            // inserts. The events go straight to the field, so it need not have the focus.
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&field, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&field, &up);
        }
    }
};

TEST_F(LiveDiagnosisViewTest, BeforeTheFirstSampleEveryPartWaits) {
    auto page = makePage();
    EXPECT_EQ(page->objectName(), QStringLiteral("page-live-diagnosis"));
    ASSERT_NE(findNamed(*page, "diagnosisWorkspace"), nullptr);
    auto* state = findNamed<EmptyStateView>(*page, "taskListState");
    ASSERT_NE(state, nullptr);
    // The page is built without any sample fed, so the list shows its waiting state instead of
    // rows.
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->titleLabel()->text(), QStringLiteral("正在采集进程负载"));
    EXPECT_EQ(page->pathSummary()->title(), QStringLiteral("正在分析当前进程负载"));
    EXPECT_EQ(page->pathSummary()->cpuText(), QStringLiteral("—"));
    EXPECT_EQ(page->pathSummary()->accessibleName(), QStringLiteral("正在分析当前进程负载"));
    auto* end = findNamed<QPushButton>(*page, "endTaskButton");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text(), QStringLiteral("结束选中进程"));
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(end->accessibleName(), QStringLiteral("结束选中进程"));
    // The reason for the disabled button is also given to accessibility, not just shown by its
    // state.
    EXPECT_EQ(end->accessibleDescription(), QStringLiteral("不可结束"));
    EXPECT_EQ(page->operationPanel()->recommendationLabel()->text(), QStringLiteral("采集两个样本后会按持续负载排序。"));
    EXPECT_FALSE(page->operationPanel()->resultCard()->isVisible());
    EXPECT_EQ(page->operationPanel()->recoveryCard()->statusLabel()->text(),
              QStringLiteral("结束进程并确认退出后，将验证两分钟整机变化。"));
    EXPECT_FALSE(page->operationPanel()->recoveryCard()->targetLabel()->isVisible());
    // The card keeps its minimum height even while it has little to say.
    EXPECT_GE(page->operationPanel()->recoveryCard()->height(), RecoveryVerificationCard::kMinimumHeight);
    EXPECT_NE(findNamed(*page, "processCompositionPanel"), nullptr);
    EXPECT_EQ(page->evidencePanel()->objectName(), QStringLiteral("diagnosisEvidence"));
}

TEST_F(LiveDiagnosisViewTest, ASelectedSourceBelowTheFirstFourComesFifthAndClicksReachTheStore) {
    feedSources(1'700'000'100);
    auto page = makePage();
    ASSERT_EQ(store->allTasks().size(), 6u);
    // The default scope shows the first four of the six sources.
    EXPECT_EQ(rowIDs(*page).size(), 4u);

    const std::string sixth = store->allTasks()[5].id;
    store->selectTask(sixth);
    settle();
    ASSERT_EQ(rowIDs(*page).size(), 5u);
    // The selected source comes sixth by load, so it is appended as a fifth row and stays visible
    // without pushing out any of the first four.
    EXPECT_EQ(rowIDs(*page).back(), sixth);
    DashboardRowList& rows = *page->sourceList()->rows();
    const QString name = QString::fromStdString("taskRow-" + sixth);
    EXPECT_EQ(rowName(rows, sixth), name);
    // A painted row has no widget to carry an object name, so the list itself must map the name to
    // the row.
    EXPECT_EQ(rows.indexNamed(name), rows.indexOf(sixth)) << "found by its identifier";
    EXPECT_EQ(rowValue(rows, sixth), QStringLiteral("已选择"));
    EXPECT_TRUE(rowLabel(rows, sixth).startsWith(QStringLiteral("负载来源 "))) << rowLabel(rows, sixth).toStdString();
    ASSERT_NE(rows.content(sixth), nullptr);
    EXPECT_TRUE(rows.content(sixth)->fill == (RowTint{DashboardPalette::accentFill, 1}));

    const std::string first = store->allTasks()[0].id;
    clickRow(rows, first);
    settle();
    EXPECT_EQ(store->selectedTaskID(), first);
    // The fifth row was there for the selection alone, and goes once that lies within the first
    // four.
    EXPECT_EQ(rowIDs(*page).size(), 4u) << "the first four hold the selection now";
    EXPECT_EQ(rowValue(rows, first), QStringLiteral("已选择"));

    // The whole list, with the counts of the processes.
    page->sourceList()->scopeSwitch()->segment(1)->click();
    settle();
    EXPECT_EQ(page->processListScope(), ProcessListScope::all);
    EXPECT_EQ(rowIDs(*page).size(), 6u);
    EXPECT_EQ(page->sourceList()->scopeSwitch()->segment(1)->accessibleDescription(), QStringLiteral("已选择"));
}

TEST_F(LiveDiagnosisViewTest, ASampleThatOnlyChangesFiguresMovesNothing) {
    feedSources(1'700'000'100);
    auto page = makePage(1440, 900);
    store->selectTask(store->allTasks()[0].id);
    settle();
    const std::vector<std::string> before = rowIDs(*page);
    DashboardRowList& sources = *page->sourceList()->rows();
    // A persistent index stays valid just as long as its row is kept, so a list that is emptied
    // and refilled would show here even with equal ids.
    const QPersistentModelIndex firstRow = sources.indexOf(before[0]);
    // The ids are copied, because the next sample replaces the store's tasks.
    const std::string rootID = store->allTasks()[0].processTree.at(0).id;
    DashboardRowList& tree = *page->processTree()->rows();
    const QPersistentModelIndex rootRow = tree.indexOf(rootID);
    ASSERT_TRUE(rootRow.isValid());
    // The user opens the idle sibling's parent branch further: toggle the root closed and open.
    clickDisclosure(tree, rootID);
    settle();
    EXPECT_EQ(tree.content(rootID)->disclosure, RowDisclosure::collapsed);
    clickDisclosure(tree, rootID);
    settle();
    EXPECT_EQ(tree.content(rootID)->disclosure, RowDisclosure::expanded);
    // Taken after the two toggles, so it is the state the user left, and the next sample has to
    // keep it.
    const ExpandedProcessIDs expanded = page->processTree()->expandedProcessIDs();
    const QString mainBefore = sources.content(before[0])->cells[1].title.text;

    // Every busy process gains 3 points: 90 becomes 93 and 85 becomes 88, so the order holds.
    feedSources(1'700'000'102, 3);
    EXPECT_EQ(rowIDs(*page), before);
    ASSERT_TRUE(firstRow.isValid()) << "kept, not rebuilt";
    EXPECT_EQ(QModelIndex(firstRow), sources.indexOf(before[0]));
    // Shows that the sample did reach the row. Without this, a page that ignored it would pass all
    // the other checks.
    EXPECT_NE(sources.content(before[0])->cells[1].title.text, mainBefore);
    EXPECT_TRUE(rootRow.isValid());
    EXPECT_EQ(QModelIndex(rootRow), tree.indexOf(rootID));
    EXPECT_EQ(page->processTree()->expandedProcessIDs(), expanded);
    EXPECT_EQ(store->selectedTaskID(), before[0]);
}

TEST_F(LiveDiagnosisViewTest, AFigureOnlySampleKeepsTheScrollPosition) {
    // Sixteen sources in a small window, so that the full list is longer than its view.
    feedSources(1'700'000'100, 0, 16);
    auto page = makePage(1100, 700);
    page->sourceList()->scopeSwitch()->segment(1)->click();
    settle();
    QScrollBar* bar = page->sourceList()->rows()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must scroll for this test";
    // The end of the range is the hardest place to keep: if the list were emptied even for a
    // moment, the bar would be cut back to a smaller maximum.
    bar->setValue(bar->maximum());
    const int position = bar->value();
    feedSources(1'700'000'102, 2, 16);
    EXPECT_EQ(bar->value(), position);
}

TEST_F(LiveDiagnosisViewTest, SearchNoticeAndClearFilter) {
    feedSources(1'700'000'100);
    auto page = makePage();
    // The selected source is app2, so the search for app1 below hides it and brings up the notice.
    const std::string selected = taskOf(1200).id;
    store->selectTask(selected);
    settle();
    QLineEdit* edit = page->sourceList()->searchRow()->lineEdit();
    // The text names a process deep in the tree, not the source itself: "app1-job" is pid 1102,
    // and its source is the one rooted at 1100.
    type(*edit, QStringLiteral("app1-job"));
    settle();
    EXPECT_EQ(page->query(), "app1-job");
    EXPECT_EQ(rowIDs(*page), std::vector<std::string>{taskOf(1100).id});
    auto* notice = findNamed(*page, "selectedSourceFilteredNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());

    // The pid as the page prints it elsewhere finds the source too.
    edit->setText(QString::number(taskOf(1300).targetProcess.pid));
    settle();
    // The search also takes a pid: the target under root 1300 is pid 1302, and its source is found
    // by it.
    EXPECT_EQ(rowIDs(*page), std::vector<std::string>{taskOf(1300).id});

    edit->setText(QStringLiteral("no such thing"));
    settle();
    auto* state = findNamed<EmptyStateView>(*page, "taskListState");
    EXPECT_TRUE(state->isVisible());
    // The same state widget as before the first sample, with a title that tells an empty search
    // from missing data.
    EXPECT_EQ(state->titleLabel()->text(), QStringLiteral("没有匹配的负载来源"));

    findNamed<QPushButton>(*page, "clearSourceFilter")->click();
    settle();
    EXPECT_EQ(page->query(), "");
    // Clearing has to empty the field as well as the query, or the two would disagree until the
    // next key.
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(rowIDs(*page).size(), 4u);
    EXPECT_EQ(store->selectedTaskID(), selected) << "the selection never changes on the way";
}

TEST_F(LiveDiagnosisViewTest, TreeOpensThePathSelectsAndResetsForAnotherSource) {
    feedSources(1'700'000'100);
    auto page = makePage();
    // A copy, so that pointers and references into its tree stay good when later samples replace
    // the store's tasks.
    const DashboardTask task = store->allTasks()[0];
    store->selectTask(task.id);
    settle();
    const auto& root = task.processTree.at(0);
    ASSERT_EQ(root.children.size(), 2u);
    // root › worker › job (target), root › idle: the path is open, the target visible.
    const DashboardProcessNode* job = task.targetNode();
    ASSERT_NE(job, nullptr);
    // Root, worker, job and idle: the branch down to the target is open from the start, which
    // makes all four visible.
    EXPECT_EQ(page->processTree()->rowIDs().size(), 4u);
    DashboardRowList& tree = *page->processTree()->rows();
    ASSERT_TRUE(tree.indexOf(job->id).isValid());
    const QString targetName = QStringLiteral("processTree-node-%1").arg(job->pid);
    EXPECT_EQ(rowName(tree, job->id), targetName);
    EXPECT_EQ(tree.indexNamed(targetName), tree.indexOf(job->id));
    EXPECT_EQ(rowValue(tree, job->id), QStringLiteral("已选择"));
    EXPECT_EQ(rowHint(tree, job->id), QStringLiteral("选择后可查看该进程详情和可用操作"));
    EXPECT_TRUE(rowLabel(tree, job->id).contains(QStringLiteral("，主要负载进程，"))) << rowLabel(tree, job->id).toStdString();
    EXPECT_EQ(page->pathSummary()->title(),
              QString::fromStdString(task.application + " \u203A " + job->name));

    // Selecting the root in the tree reaches the store.
    clickRow(tree, root.id);
    settle();
    // The click must change the store's selection, and the summary then follows from there.
    EXPECT_EQ(store->selectedProcessID(), root.id);
    EXPECT_EQ(page->pathSummary()->title(), QString::fromStdString(task.application + " \u203A " + root.name));

    // Collapsing an ancestor of the selected row hides it; the store keeps the selection.
    clickRow(tree, job->id);
    settle();
    // The order of the two children is not assumed. The worker's pid is one below the job's, 1001
    // and 1002, so it is picked by pid.
    const DashboardProcessNode& worker = root.children[0].pid == job->pid - 1 ? root.children[0] : root.children[1];
    const QModelIndex toggle = tree.indexNamed(QStringLiteral("processTree-toggle-%1").arg(worker.pid));
    ASSERT_TRUE(toggle.isValid());
    // The toggle has a name of its own, and its index leads back to the id of the row it stands
    // in.
    EXPECT_EQ(tree.idAt(toggle), worker.id);
    EXPECT_EQ(tree.disclosureLabel(worker.id), QStringLiteral("折叠子进程"));
    clickDisclosure(tree, worker.id);
    settle();
    // Rows under a collapsed one leave the list, so the job has no index, though it remains the
    // store's selection.
    EXPECT_FALSE(tree.indexOf(job->id).isValid());
    EXPECT_EQ(tree.disclosureLabel(worker.id), QStringLiteral("展开子进程"));
    EXPECT_EQ(store->selectedProcessID(), job->id);

    // Kept across a sample of the same source; reset for another source.
    feedSources(1'700'000'102, 1);
    EXPECT_FALSE(tree.indexOf(job->id).isValid());
    // Selects another source, whichever root the first one has, and then returns. The collapse
    // made above belongs to one stay at a source and is dropped on the way.
    store->selectTask(taskOf(task.processTree[0].pid == 1000 ? 1100 : 1000).id);
    settle();
    store->selectTask(task.id);
    settle();
    EXPECT_TRUE(tree.indexOf(job->id).isValid()) << "opened again along the path";
}

TEST_F(LiveDiagnosisViewTest, FarRowsTakeANewDurationOnlyWhenTheyNearTheView) {
    feedYoungTree(1'700'000'100, 5);
    auto page = makePage();
    store->selectTask(taskOf(kShell).id);
    settle();
    DashboardRowList& tree = *page->processTree()->rows();
    // The shell and its 300 children, far more rows than fit in the view.
    ASSERT_EQ(tree.ids().size(), 301u);
    // Looks the node up in the store's latest tasks at each call and returns a copy, since each
    // sample replaces the tree.
    const auto nodeOf = [&](const std::string& id) {
        const DashboardTask task = taskOf(kShell);
        if (task.processTree.at(0).id == id) return task.processTree[0];
        for (const auto& child : task.processTree[0].children) {
            if (child.id == id) return child;
        }
        ADD_FAILURE() << "no node " << id;
        return task.processTree[0];
    };
    // What the row holds now. current() below makes the same text anew from the latest sample; the
    // two differ for a row that has not been brought up to date.
    const auto detail = [&](const std::string& id) {
        const RowContent* content = tree.content(id);
        return content ? content->cells.at(0).detail.text : QString();
    };
    const auto current = [&](const std::string& id) { return displaySafe(toQString(nodeDetailText(nodeOf(id)))); };
    const auto expectCurrent = [&](const std::vector<std::string>& ids, const char* when) {
        // An empty list would pass the loop below without checking anything.
        ASSERT_FALSE(ids.empty()) << when;
        for (const std::string& id : ids) {
            EXPECT_EQ(detail(id), current(id)) << when << ": " << id;
            EXPECT_EQ(rowLabel(tree, id), displaySafe(toQString(nodeAccessibilityLabel(nodeOf(id))))) << when << ": " << id;
        }
    };
    QScrollBar& bar = *tree.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);

    // Every duration changes: the rows in view show it, a far one keeps its old text
    // (its spoken label, which has no duration, stays exact).
    const std::string last = tree.ids().back();
    const QString lastBefore = detail(last);
    feedYoungTree(1'700'000'101, 6);
    expectCurrent(tree.visibleIDs(), "in view");
    // The text for 6 seconds must differ from the text for 5, or the next line could not tell an
    // old text from a new one.
    EXPECT_NE(lastBefore, current(last));
    EXPECT_EQ(detail(last), lastBefore) << "not made again far from view";
    EXPECT_EQ(rowLabel(tree, last), displaySafe(toQString(nodeAccessibilityLabel(nodeOf(last)))));

    // Scrolling it into view makes it from the last sample.
    bar.setValue(bar.maximum());
    settle();
    // Makes sure the scroll really brought the last row into view before its text is judged.
    ASSERT_NE(std::find(tree.visibleIDs().begin(), tree.visibleIDs().end(), last), tree.visibleIDs().end());
    expectCurrent(tree.visibleIDs(), "scrolled to the end");

    // So does a resize that shows more rows.
    bar.setValue(0);
    settle();
    // Fed while the view is at the top, so the rows just below it hold old texts when the resize
    // uncovers them.
    feedYoungTree(1'700'000'102, 7);
    const std::size_t shownBefore = tree.visibleIDs().size();
    // The height grows by three viewports, so more than three times as many rows show. They appear
    // without any scrolling, which would otherwise renew them.
    tree.setFixedHeight(tree.height() + 3 * tree.viewport()->height());
    settle();
    ASSERT_GT(tree.visibleIDs().size(), 3 * shownBefore);
    expectCurrent(tree.visibleIDs(), "after a resize");

    // Structure reaches far rows at once: a selection, a process leaving, one appearing.
    tree.setMinimumHeight(0);
    tree.setMaximumHeight(QWIDGETSIZE_MAX);
    settle();
    bar.setValue(bar.maximum());
    settle();
    const std::string top = tree.ids().front();
    feedYoungTree(1'700'000'103, 8);
    // Confirms that the first row is out of date while the view is at the end. The selection then
    // has to renew it without a scroll.
    ASSERT_NE(detail(top), current(top));
    store->selectProcess(top);
    settle();
    EXPECT_EQ(rowValue(tree, top), QStringLiteral("已选择"));
    EXPECT_EQ(detail(top), current(top));
    bar.setValue(0);
    settle();
    // A row from the middle of the list, far from the view at the top.
    const std::string leaving = nodeOf(tree.ids().at(150)).id;
    feedYoungTree(1'700'000'104, 9, 300, nodeOf(leaving).pid);
    EXPECT_FALSE(tree.indexOf(leaving).isValid());
    // One child is left out of the sample, so 301 rows become 300 although the row was out of
    // view.
    EXPECT_EQ(tree.ids().size(), 300u);
    // The child left out returns and pid 5301 is added: the shell and 301 children make 302 rows.
    feedYoungTree(1'700'000'105, 10, 301);
    ASSERT_EQ(tree.ids().size(), 302u);
    const DashboardTask task = taskOf(kShell);
    for (const auto& child : task.processTree[0].children) {
        // Just the newly added child is checked; the children that were there before may still
        // hold an older duration.
        if (child.pid != kShell + 301) continue;
        EXPECT_EQ(detail(child.id), current(child.id)) << "a new row is made wherever it is";
        EXPECT_EQ(rowName(tree, child.id), QStringLiteral("processTree-node-%1").arg(kShell + 301));
    }
    EXPECT_EQ(tree.ids(), page->processTree()->rowIDs());
}

TEST_F(LiveDiagnosisViewTest, TheButtonsOnlyAskTheShellAndTheStore) {
    feedSources(1'700'000'100);
    auto page = makePage();
    store->selectTask(store->allTasks()[0].id);
    settle();
    int terminal = 0;
    // The page emits a signal and leaves the opening to whoever listens, so counting the signal is
    // enough.
    QObject::connect(page.get(), &DashboardPage::openTerminalRequested, [&] { ++terminal; });
    page->operationPanel()->terminalButton()->click();
    EXPECT_EQ(terminal, 1);

    auto* end = findNamed<QPushButton>(*page, "endTaskButton");
    EXPECT_EQ(end->text(), QStringLiteral("结束主要进程"));
    ASSERT_TRUE(end->isEnabled());
    EXPECT_EQ(end->accessibleDescription(), QStringLiteral("可结束"));
    end->click();
    settle();
    // The click leaves a pending request in the store, aimed at the selected process; the sending
    // belongs to a later confirmation.
    ASSERT_TRUE(store->pendingTermination().has_value());
    EXPECT_EQ(store->pendingTermination()->process.id, store->selectedProcessNode()->id);
    EXPECT_EQ(kernel->sent, 0) << "nothing is sent before the window's confirmation";
}

TEST_F(LiveDiagnosisViewTest, NarrowOrShortWindowsScrollTheWorkspace) {
    feedSources(1'700'000'100);
    // Each case gives a window size, whether the workspace must scroll, and the expected width of
    // the evidence panel.
    const struct {
        double width, height;
        bool scrolls;
        int evidenceWidth;  // 0: flexible
    } cases[] = {{1440, 900, false, 350}, {1300, 900, false, 0}, {1100, 700, true, 0}, {1440, 740, true, 350}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto page = makePage(c.width, c.height);
        // A window 740 high leaves the page 624, less than the 700 the workspace insists on, so it
        // scrolls; at 900 the page has 784 and needs no minimum.
        EXPECT_EQ(page->workspace()->minimumHeight(), c.scrolls ? 700 : 0);
        if (c.evidenceWidth > 0) {
            EXPECT_EQ(page->evidencePanel()->width(), c.evidenceWidth);
        }
        EXPECT_EQ(page->sourceList()->width(), static_cast<int>(DashboardLayoutMetrics::forSize(c.width, c.height).taskColumnWidth));
    }
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

TEST_F(LiveDiagnosisViewTest, ANewOrderSlidesTheRowsAndAFigureChangeDoesNot) {
    feedSources(1'700'000'100);
    auto page = makePage();
    const std::vector<std::string> before = rowIDs(*page);
    ASSERT_EQ(before.size(), 4u);
    DashboardRowList& rows = *page->sourceList()->rows();
    // A shift of 2 leaves the order as it was, so no row may start to slide.
    feedSources(1'700'000'102, 2);
    EXPECT_FALSE(rows.isSliding());
    for (const std::string& id : before) EXPECT_EQ(rows.slideOffset(id), 0) << id;

    // Filtering to the fourth source moves it to the top, over a quarter second.
    const DashboardTask fourth = taskOf(1300);
    const int from = rows.rowRect(fourth.id).top();
    // The fourth row must start below the top, or there would be no distance to slide.
    ASSERT_GT(from, 0);
    page->sourceList()->searchRow()->lineEdit()->setText(QString::number(fourth.targetProcess.pid));
    // Read without settle(): the ids change at once, and the geometry checks below need the slide
    // at its very start, before any event moves it on.
    ASSERT_EQ(rowIDs(*page), std::vector<std::string>{fourth.id});
    EXPECT_EQ(rows.rowLayout().slideMilliseconds, 250);
    EXPECT_TRUE(rows.isSliding());
    EXPECT_EQ(rows.rowRect(fourth.id).top(), from) << "it starts where it was";
    QElapsedTimer waited;
    // The wait ends after 5 seconds at the latest, so a slide that does not finish fails the last
    // check instead of hanging the test.
    waited.start();
    while (rows.isSliding() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_EQ(rows.rowRect(fourth.id).top(), 0);
}

}  // namespace
}  // namespace quelvara
