/*
 * Drives the whole dashboard shell over the fixture's store and checks that sidebar, header and
 * page move together. A sidebar click reaches the callback given to the shell, which records the
 * section and calls showSection, much as an owner of the shell would. Replacing a page involves
 * deferred work, so tests settle the event loop before they check that an old page is gone. Other
 * tests cover the state of freshly built pages, a shell without registered pages and the switch
 * between compact and wide sidebars.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "AppTestSupport.h"
#include "app/DashboardPageRegistration.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/monitoring/EventHistoryView.h"
#include "pages/monitoring/HardwareMonitorView.h"
#include "pages/monitoring/OverviewDashboardView.h"
#include "shell/DashboardShell.h"
#include "shell/common/DashboardPageHeader.h"

namespace quelvara {
namespace {

using testing::findNamed;

class DashboardShellTest : public testing::AppFixture {
protected:
    // Builds, shows and settles a shell. It refers to the fixture's store, adapter and
    // preferences, so the returned pointer must be released before TearDown resets them; a local
    // in the test body does that.
    std::unique_ptr<DashboardShell> makeShell(double width, DashboardSection section = DashboardSection::overview,
                                              DashboardPages pages = makeDashboardPages()) {
        auto shell = std::make_unique<DashboardShell>(
            DashboardLayoutMetrics::forSize(width, 800), *store, *adapter, *preferences, std::move(pages), section,
            [this](DashboardSection chosen) {
                chosenSections.push_back(chosen);
                // Goes through current because the shell does not exist yet when this callback is
                // created. It must therefore not run before current is set below.
                current->showSection(chosen);
            },
            [] {});
        current = shell.get();
        shell->resize(static_cast<int>(width), 800);
        shell->show();
        settle();
        return shell;
    }

    std::vector<DashboardSection> chosenSections;
    // Not owned: it points at the shell made last and dangles once the test lets that shell go.
    DashboardShell* current = nullptr;
};

TEST_F(DashboardShellTest, EverySectionShowsItsPageHeaderAndHighlight) {
    auto shell = makeShell(1200);
    const std::vector<std::pair<DashboardSection, const char*>> pages = {
        {DashboardSection::overview, "page-overview"},
        {DashboardSection::liveDiagnosis, "page-live-diagnosis"},
        {DashboardSection::hardwareMonitor, "page-hardware-monitor"},
        {DashboardSection::eventHistory, "page-event-history"},
        {DashboardSection::settings, "page-settings"},
    };
    for (const auto& [section, pageName] : pages) {
        SCOPED_TRACE(pageName);
        // A real click covers the whole path from the sidebar through the callback to showSection;
        // calling showSection directly would leave the callback out.
        shell->sidebar()->button(section)->click();
        settle();
        EXPECT_EQ(chosenSections.back(), section);
        EXPECT_EQ(shell->page()->objectName(), QLatin1String(pageName));
        EXPECT_EQ(shell->header()->section(), section);
        // Checks the other rows as well, so a highlight left on the previous section fails the
        // test.
        for (auto other : allDashboardSections()) {
            EXPECT_EQ(shell->sidebar()->button(other)->isSelected(), other == section);
        }
    }
    EXPECT_EQ(findNamed(*shell, "settingsButton"), shell->sidebar()->button(DashboardSection::settings));
    EXPECT_NE(findNamed(*shell, "sidebar-live-diagnosis"), nullptr);
    EXPECT_NE(findNamed(*shell, "sidebar-brand"), nullptr);
}

TEST_F(DashboardShellTest, PagesStartFromTheirFirstStateEachTime) {
    auto shell = makeShell(1200, DashboardSection::eventHistory);
    // QPointer turns null when its widget is destroyed, so it can show later that the first page
    // was really deleted and not just hidden.
    QPointer<QWidget> first = shell->page();
    shell->showSection(DashboardSection::hardwareMonitor);
    auto* hardware = qobject_cast<HardwareMonitorView*>(shell->page());
    ASSERT_NE(hardware, nullptr);
    EXPECT_EQ(hardware->category(), HardwareCategory::temperature);
    EXPECT_FALSE(hardware->isShowingDataSourceDetails());
    // Returning to the section that was shown first must build a new page, which is why the
    // filter, query and selection below are back at their defaults.
    shell->showSection(DashboardSection::eventHistory);
    settle();
    // Valid only after settle(), which runs the deferred deletions.
    EXPECT_TRUE(first.isNull());
    auto* history = qobject_cast<EventHistoryView*>(shell->page());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->filter(), EventHistoryFilter::all);
    EXPECT_TRUE(history->query().empty());
    EXPECT_FALSE(history->selectedIncidentID().has_value());
    shell->showSection(DashboardSection::liveDiagnosis);
    auto* live = qobject_cast<LiveDiagnosisView*>(shell->page());
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->processListScope(), ProcessListScope::attention);
}

TEST_F(DashboardShellTest, OpenDiagnosisFromOverviewAndHistorySwitchesEverything) {
    auto shell = makeShell(1200);
    // Starts the switch from inside a page, so header and sidebar have to follow a change that no
    // sidebar click caused.
    qobject_cast<OverviewDashboardView*>(shell->page())->openDiagnosis();
    settle();
    EXPECT_EQ(shell->section(), DashboardSection::liveDiagnosis);
    EXPECT_EQ(shell->header()->section(), DashboardSection::liveDiagnosis);
    EXPECT_TRUE(shell->sidebar()->button(DashboardSection::liveDiagnosis)->isSelected());

    shell->showSection(DashboardSection::eventHistory);
    qobject_cast<EventHistoryView*>(shell->page())->openDiagnosis();
    settle();
    EXPECT_EQ(shell->page()->objectName(), QStringLiteral("page-live-diagnosis"));
}

// The shell builds the pages it is given and its own settings page, nothing else.
TEST_F(DashboardShellTest, BuildsOnlyTheRegisteredPagesAndItsOwnSettings) {
    // The default argument would register the usual pages; an empty DashboardPages leaves the
    // shell with only what it supplies itself.
    auto shell = makeShell(1200, DashboardSection::overview, DashboardPages());
    ASSERT_NE(shell->page(), nullptr);
    EXPECT_TRUE(shell->page()->objectName().isEmpty()) << "nothing registered: an empty page";
    EXPECT_EQ(shell->header()->section(), DashboardSection::overview);
    shell->showSection(DashboardSection::settings);
    EXPECT_EQ(shell->page()->objectName(), QStringLiteral("page-settings"));
}

// With the titles hidden, the tooltip and the accessible name are what still tells the icons
// apart.
TEST_F(DashboardShellTest, CompactSidebarShowsIconsWithTitlesAsTooltips) {
    auto shell = makeShell(1000);
    EXPECT_EQ(shell->sidebar()->width(), 76);
    // isHidden() reads the widget's own flag, so the result does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(shell->sidebar()->brandName()->isHidden());
    EXPECT_TRUE(shell->sidebar()->workspaceCaption()->isHidden());
    auto* row = shell->sidebar()->button(DashboardSection::hardwareMonitor);
    EXPECT_EQ(row->toolTip(), QStringLiteral("硬件监控"));
    EXPECT_EQ(row->accessibleName(), QStringLiteral("硬件监控"));

    // The same shell is given new metrics, so the sidebar must widen from 76 to 240 and bring its
    // texts back without being rebuilt.
    shell->setLayoutMetrics(DashboardLayoutMetrics::forSize(1500, 800));
    EXPECT_EQ(shell->sidebar()->width(), 240);
    EXPECT_FALSE(shell->sidebar()->brandName()->isHidden());
    EXPECT_FALSE(shell->sidebar()->workspaceCaption()->isHidden());
}

}  // namespace
}  // namespace quelvara
