/*
 * Opens the real event-history page over the scripted store and checks what a user sees and
 * clicks: rows, selection, scrolling, detail card and layout. A test usually scripts its
 * incidents, calls open(), and then either works the controls, which act at once, or feeds the
 * store and calls announce() to bring the change to the page. Selection, list and detail are
 * checked together because they must agree after each step. Layout tests change the window size
 * instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "EventHistoryTestSupport.h"
#include "RowListTestSupport.h"
#include "shell/SharedInterfaceTestSupport.h"
#include "pages/monitoring/EventHistoryDetail.h"
#include "pages/monitoring/EventHistoryList.h"
#include "pages/monitoring/EventHistoryPresentation.h"
#include "pages/monitoring/EventHistoryView.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardStorePageActions.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara::eventtest {
namespace {

// Adds to the scripted store the adapter and the actions that a page needs in its context.
class EventHistoryViewTest : public EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        // Both objects are built on the store, so the base SetUp() has to create it first.
        adapter = std::make_unique<DashboardStoreAdapter>(store->observation());
        actions = std::make_unique<DashboardStorePageActions>(*store);
    }
    void TearDown() override {
        // The page was given references to the actions, the adapter and the store, so it goes
        // first; the base TearDown() then shuts down and drops the store.
        page.reset();
        actions.reset();
        adapter.reset();
        EventStoreTest::TearDown();
    }

    // Sizes are those of the whole window; the page itself gets what the sidebar and the header
    // leave. Calling it again replaces the page, so widget pointers taken from the earlier one are
    // no longer valid.
    EventHistoryView& open(double width = 1440, double height = 900) {
        const auto metrics = DashboardLayoutMetrics::forSize(width, height);
        page = std::make_unique<EventHistoryView>(DashboardPageContext{*store, *actions, *adapter, metrics});
        page->resize(static_cast<int>(width - metrics.sidebarWidth), static_cast<int>(height - metrics.headerHeight));
        page->show();
        // Lets the pending show and layout events run, so that visibility and geometry can be
        // checked straight away.
        QApplication::processEvents();
        return *page;
    }
    // What the store announces at the end of a tick.
    void announce() {
        // Hands the store's pending changes to the page now instead of waiting for the adapter's
        // own moment.
        adapter->flush();
        QApplication::processEvents();
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& id : page->list()->ids()) {
            names.push_back(quelvara::testing::rowName(*page->list()->rows(), id).toStdString());
        }
        return names;
    }
    // Wants both signs of selection, the painted fill and the value text. An id without a row also
    // gives false, so a false result alone doesn't prove that the row exists.
    bool isSelectedRow(const std::string& id) const {
        const RowContent* content = page->list()->rows()->content(id);
        return content != nullptr && content->fill.has_value() &&
               quelvara::testing::rowValue(*page->list()->rows(), id) == QStringLiteral("已选择");
    }

    // Members are destroyed in reverse order, so the page would go before the actions and the
    // adapter even without TearDown().
    std::unique_ptr<DashboardStoreAdapter> adapter;
    std::unique_ptr<DashboardStorePageActions> actions;
    std::unique_ptr<EventHistoryView> page;
};

TEST_F(EventHistoryViewTest, OpensOnTheNewestAndKeepsTheReadIncidentWhenAnotherArrives) {
    const auto older = incident("node", 95, 90);
    const auto newer = incident("cargo", 40, std::nullopt);
    open();
    EXPECT_EQ(page->objectName(), "page-event-history");
    EXPECT_EQ(page->selectedIncidentID(), newer);
    // Ids are numbered in order of creation, so the newest, number 2, stands first.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"incidentRow-00000000-0000-4000-A000-000000000002",
                                                    "incidentRow-00000000-0000-4000-A000-000000000001"}));
    EXPECT_EQ(page->detail()->shownID(), newer);

    DashboardRowList& rows = *page->list()->rows();
    // A persistent index follows its row when others are inserted and turns invalid when the model
    // is reset, which is how the test later tells an update from a rebuild.
    const QPersistentModelIndex olderRow = rows.indexOf(older);
    quelvara::testing::clickRow(rows, older);
    EXPECT_EQ(page->selectedIncidentID(), older);
    EXPECT_TRUE(isSelectedRow(older));
    EXPECT_FALSE(isSelectedRow(newer));
    // Peaks of 95 % and 90 °C give the rising-temperature title, as temperature is judged before
    // load.
    EXPECT_EQ(page->detail()->titleLabel()->text(), QString::fromStdString(byID(older).application) + "\n温度持续升高");
    quelvara::testing::clickRow(rows, older);
    EXPECT_EQ(page->selectedIncidentID(), older) << "the selected row stays selected";

    // A new running incident at the top: the same rows, the selection kept.
    const auto running = incident("pytest", 50, 80, 10, true);
    announce();
    EXPECT_EQ(page->list()->ids(), (std::vector<std::string>{running, newer, older}));
    ASSERT_TRUE(olderRow.isValid()) << "rows are updated in place";
    // The row has moved from position 1 to 2, and the index taken before the insertion has moved
    // with it.
    EXPECT_EQ(QModelIndex(olderRow), rows.indexOf(older));
    EXPECT_EQ(page->selectedIncidentID(), older);
    EXPECT_EQ(page->detail()->shownID(), older);
    ASSERT_NE(rows.content(running), nullptr);
    // Cell 4 holds the status badge; the test stops here if it is missing, because the optional is
    // dereferenced next.
    ASSERT_TRUE(rows.content(running)->cells.at(4).badge.has_value());
    // The tint is laid at 0.11 over whatever is behind it: the row's own fill when selected.
    const CapsuleLook& rowBadge = *rows.content(running)->cells.at(4).badge;
    EXPECT_EQ(rowBadge.text, "进行中");
    EXPECT_EQ(rowBadge.fill, DashboardPalette::warning);
    EXPECT_DOUBLE_EQ(rowBadge.fillOpacity, 0.11);
    EXPECT_EQ(rowBadge.horizontalPadding, 9);
    const CapsuleBadge& detailBadge = *page->detail()->badge();
    EXPECT_DOUBLE_EQ(detailBadge.fillOpacity(), 0.11);
    EXPECT_EQ(detailBadge.horizontalPadding(), 10);
    EXPECT_EQ(detailBadge.verticalPadding(), 5);
    // Brings running animations to their end, so the saved picture shows the final state.
    rows.finishAnimations();
    quelvara::testing::saveRendering(page->list()->grab().toImage(), QStringLiteral("event-history-rows"));

    // Counts the page's own signal, so one click in the detail must come through the page exactly
    // once.
    int back = 0;
    QObject::connect(page.get(), &DashboardPage::openLiveDiagnosisRequested, [&back] { ++back; });
    page->detail()->openDiagnosisButton()->click();
    EXPECT_EQ(back, 1);
}

TEST_F(EventHistoryViewTest, AScrolledListStaysOnTheRowsTheUserReads) {
    std::vector<std::string> ids;
    for (int i = 0; i < 24; ++i) ids.push_back(incident("node", 40, 80));
    open(1440, 800);
    QScrollBar* bar = page->list()->scrollArea()->verticalScrollBar();
    // Without this much room setValue() would be clamped and the offsets below would not hold.
    ASSERT_GT(bar->maximum(), 5 * kIncidentRowPitch);
    // Five rows and 10 pixels are scrolled away, so row 5 is the first one in view and its top
    // lies at -10.
    bar->setValue(5 * kIncidentRowPitch + 10);
    const std::string topRow = page->list()->ids().at(5);
    DashboardRowList& rows = *page->list()->rows();
    const int offset = rows.rowRect(topRow).top();
    EXPECT_EQ(offset, -10);

    incident("cargo", 40, 80, 10, true);
    announce();
    EXPECT_EQ(page->list()->ids().at(6), topRow);
    // The new row pushes topRow from position 5 to 6; an unchanged offset means the scroll
    // position grew by one row pitch.
    EXPECT_EQ(rows.rowRect(topRow).top(), offset);
    // Only the rows in view are painted.
    const std::vector<std::string> painted = rows.visibleIDs();
    EXPECT_LT(painted.size(), page->list()->ids().size());
    EXPECT_EQ(painted.front(), topRow);
    // ids is in order of creation while the list runs newest first, so ids.front() is the last of
    // 25 rows.
    EXPECT_EQ(std::find(painted.begin(), painted.end(), ids.front()), painted.end()) << "the oldest is far below";
}

TEST_F(EventHistoryViewTest, FilterAndSearchRepairTheSelection) {
    const auto warm = incident("node", 95, 90);
    const auto cool = incident("cargo", 40, std::nullopt);
    open();
    ASSERT_EQ(page->selectedIncidentID(), cool);

    // cool has no temperature reading, so this filter drops the selected incident.
    page->filterPills()->segment(2)->click();  // "温度"
    EXPECT_EQ(page->filter(), EventHistoryFilter::temperature);
    EXPECT_EQ(page->listedIDs(), std::vector<std::string>{warm});
    EXPECT_EQ(page->selectedIncidentID(), warm) << "the dropped selection moves to the newest listed";
    page->filterPills()->segment(0)->click();
    EXPECT_EQ(page->selectedIncidentID(), warm) << "going back does not restore the earlier one";

    // Typing works on the page directly, without announce(), and blanks alone count as no query.
    page->searchRow()->lineEdit()->setText(" \n ");
    EXPECT_EQ(page->listedIDs(), (std::vector<std::string>{cool, warm}));
    page->searchRow()->lineEdit()->setText("no such thing");
    EXPECT_TRUE(page->listedIDs().empty());
    // An empty list clears the selection altogether, and both the list and the detail switch to
    // their empty views.
    EXPECT_EQ(page->selectedIncidentID(), std::nullopt);
    EXPECT_TRUE(page->list()->emptyState()->isVisible());
    EXPECT_FALSE(page->list()->scrollArea()->isVisible());
    EXPECT_FALSE(page->detail()->showsIncident());
    EXPECT_TRUE(page->detail()->placeholder()->isVisible());
    page->searchRow()->lineEdit()->clear();
    // warm was selected before the search, but the empty result erased that choice, so the newest
    // incident is taken.
    EXPECT_EQ(page->selectedIncidentID(), cool);
}

TEST_F(EventHistoryViewTest, ARunningIncidentLastsUntilTheLatestSample) {
    incident("node", 50, 80, 0, true);
    // Takes back the 30 s that incident() adds at its end, so the clock stands at the start again.
    // Otherwise the next sample would come after 75 s and read as one minute.
    clock -= 30;
    open();
    // Reads the label anew on each call, so the same check serves before and after an update.
    const auto timeLine = [&] { return page->detail()->timeLabel()->text().toStdString(); };
    EXPECT_NE(timeLine().find("持续 0 秒"), std::string::npos) << timeLine();
    clock += 45;
    feed(hot(50, 82, "node"));
    announce();
    EXPECT_NE(timeLine().find("持续 45 秒"), std::string::npos) << timeLine();
    // Without a new sample nothing moves, whatever the clock says.
    QApplication::processEvents();
    EXPECT_NE(timeLine().find("持续 45 秒"), std::string::npos);
    // Field 3 is the temperature change, from the first point of 80 to the new peak of 82. The
    // expected text presumes a system locale with a decimal comma.
    EXPECT_EQ(page->detail()->fieldValue(3)->text(), "80,0°C → 82,0°C") << "the system locale's decimal comma";
}

TEST_F(EventHistoryViewTest, ClearingTheHistoryEmptiesThePageAtOnce) {
    incident("node", 95, 90);
    open();
    // Makes sure there is a selection to lose; without one the checks below would prove little.
    ASSERT_TRUE(page->selectedIncidentID());
    store->clearIncidentHistory();
    announce();
    EXPECT_TRUE(page->listedIDs().empty());
    EXPECT_TRUE(page->list()->ids().empty());
    // Checked apart from the ids, because rows could stay painted after the list has forgotten
    // them.
    EXPECT_TRUE(page->list()->rows()->visibleIDs().empty());
    EXPECT_EQ(page->selectedIncidentID(), std::nullopt);
    EXPECT_TRUE(page->list()->emptyState()->isVisible());
    EXPECT_FALSE(page->detail()->showsIncident());
}

TEST_F(EventHistoryViewTest, CompactWindowsStackListAndDetail) {
    incident("node", 95, 90);
    open(1000, 800);
    EXPECT_TRUE(page->usesStackedLayout());
    EXPECT_TRUE(page->stackedScrollArea()->isVisible());
    // When stacked, the list lives inside the scroll area's content, so the page scrolls list and
    // detail as one.
    EXPECT_TRUE(page->stackedScrollArea()->widget()->isAncestorOf(page->list()));
    EXPECT_GE(page->list()->height(), 430);
    EXPECT_GE(page->detail()->y(), page->list()->y() + page->list()->height());
    EXPECT_EQ(page->list()->tableWidth(), 550);
    EXPECT_FALSE(page->detail()->scrollsContent()) << "the page scrolls; the card shows whole";
    EXPECT_GE(page->detail()->height(), page->detail()->card()->minimumSizeHint().height());

    // Switches the open page to side by side without building a new one, so the widgets must move
    // out of the stacked scroll area.
    page->setLayoutMetrics(DashboardLayoutMetrics::forSize(1200, 800));
    QApplication::processEvents();
    EXPECT_FALSE(page->usesStackedLayout());
    EXPECT_FALSE(page->stackedScrollArea()->isVisible());
    EXPECT_EQ(page->list()->width(), 640);
    EXPECT_EQ(page->list()->tableWidth(), 640);
    EXPECT_GT(page->detail()->x(), page->list()->x() + 640);
    EXPECT_EQ(page->searchRow()->width(), 200);
    EXPECT_TRUE(page->detail()->scrollsContent()) << "a short window scrolls the card, never cuts it";
    EXPECT_TRUE(page->detail()->card()->isVisible());

    // In a short window the scrolled card still gives the wrapped title all its lines.
    page->setLayoutMetrics(DashboardLayoutMetrics::forSize(1200, 680));
    page->resize(1200 - 200, 680 - 100);
    // The title's height depends on its width, so one layout pass can call for another; several
    // rounds let the sizes settle.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QLabel* title = page->detail()->titleLabel();
    // heightForWidth() is the height the wrapped text needs at this width; anything less would cut
    // a line.
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    EXPECT_LE(title->geometry().bottom(), page->detail()->timeLabel()->geometry().top());
}

}  // namespace
}  // namespace quelvara::eventtest

namespace quelvara::eventtest {
namespace {

// The detail's button is never cut: beside the list it stays inside the card, below
// facts that scroll; stacked under the list, the page scrolls to it and the card has
// all the room it needs.
TEST_F(EventHistoryViewTest, TheDetailsButtonLiesInsideTheWindowAtEverySize) {
    useProjectTables("en");  // the longer English title wraps onto more lines
    // An ended incident carries an action, so the detail shows a recommendation of its own.
    endedIncident("esbuild", true);
    for (const auto& [width, height] : {std::pair{960.0, 640.0}, std::pair{1000.0, 700.0}, std::pair{1200.0, 680.0},
                                        std::pair{1400.0, 900.0}, std::pair{1440.0, 900.0}}) {
        // Each size gets a new page, so the button has to be fetched again on each pass.
        open(width, height);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QWidget* button = page->detail()->openDiagnosisButton();
        ASSERT_TRUE(button->isVisibleTo(page.get()));
        // A button squeezed by its layout would still pass the clipping check below, so its height
        // is compared with its hint as well.
        EXPECT_GE(button->height(), button->sizeHint().height()) << width << " x " << height;
        if (page->usesStackedLayout()) {
            page->stackedScrollArea()->ensureWidgetVisible(button, 0, 0);
            QApplication::processEvents();
        }
        QRect shown(button->mapTo(page.get(), QPoint(0, 0)), button->size());
        // A child is painted only inside its ancestors, so the button's rectangle is cut down by
        // each of them up to the page. A button 40 high at y 580 in an area ending at 600 would
        // keep 20, and the sizes would differ.
        for (QWidget* ancestor = button->parentWidget(); ancestor != page.get(); ancestor = ancestor->parentWidget()) {
            shown &= QRect(ancestor->mapTo(page.get(), QPoint(0, 0)), ancestor->size());
        }
        EXPECT_EQ(shown.size(), button->size()) << width << " x " << height << ": the button is cut";
        // The loop stops before the page itself, so the page's own bounds are checked here.
        EXPECT_TRUE(page->rect().contains(shown)) << width << " x " << height;
    }
}

}  // namespace
}  // namespace quelvara::eventtest
