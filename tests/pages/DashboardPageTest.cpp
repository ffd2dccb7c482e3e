/*
 * Checks how pages hear of store changes and new layout metrics, and how the shell replaces a page
 * while that page's own signal is being handled. Small page subclasses record or count what their
 * hooks receive, on top of the store and adapter of the shared fixture. Store ticks and page
 * requests reach their receivers later than the call that caused them, so the tests look once
 * before settle() and once after it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "app/DashboardPageRegistration.h"
#include "shell/AppTestSupport.h"
#include "shell/DashboardShell.h"
#include "shell/common/DashboardPage.h"

namespace quelvara {
namespace {

// A page that records what it was told.
class RecordingPage : public DashboardPage {
public:
    explicit RecordingPage(const DashboardPageContext& context) : DashboardPage(context) {
        setObjectName(QStringLiteral("page-recording"));
        // Called from this constructor's body, where the members below are already initialised and
        // virtual calls reach this class's overrides. It gives the first entry in changes.
        refreshAll();
    }
    std::vector<StoreChanges> changes;
    int layoutChanges = 0;

protected:
    void storeChanged(StoreChanges changes_) override { changes.push_back(changes_); }
    void layoutChanged() override { ++layoutChanges; }
};

class DashboardPageTest : public testing::AppFixture {};

TEST_F(DashboardPageTest, StartsFromEverythingThenHearsEachTickOnce) {
    RecordingPage page(pageContext(DashboardLayoutMetrics::forSize(1200, 800)));
    ASSERT_EQ(page.changes.size(), 1u);
    EXPECT_EQ(page.changes.front(), StoreChanges::all());
    EXPECT_EQ(&page.store(), store.get());
    EXPECT_EQ(&page.adapter(), adapter.get());

    feedBusyProcess();
    EXPECT_EQ(page.changes.size(), 1u);  // not inside the store's tick
    settle();
    // One tick adds one entry, from 1 to 2, with its changed properties together in one set.
    ASSERT_EQ(page.changes.size(), 2u);
    EXPECT_TRUE(page.changes.back().contains(StoreProperty::latestSystemSample));
    // Monitoring did not switch on or off in this tick, so the second set is narrower than the
    // all() of the first.
    EXPECT_FALSE(page.changes.back().contains(StoreProperty::isMonitoring));
}

TEST_F(DashboardPageTest, LayoutChangedOnlyForDifferentMetrics) {
    RecordingPage page(pageContext(DashboardLayoutMetrics::forSize(1200, 800)));
    // Metrics made from the same size compare equal, so the hook stays silent; 1000 by 700 below
    // is a real change and calls it once.
    page.setLayoutMetrics(DashboardLayoutMetrics::forSize(1200, 800));
    EXPECT_EQ(page.layoutChanges, 0);
    page.setLayoutMetrics(DashboardLayoutMetrics::forSize(1000, 700));
    EXPECT_EQ(page.layoutChanges, 1);
    EXPECT_EQ(page.layout(), DashboardLayoutMetrics::forSize(1000, 700));
}

// A page whose own button asks for the live-diagnosis page; the handler keeps
// touching the page after it emitted, as real click handlers do.
class NavigatingPage : public DashboardPage {
public:
    explicit NavigatingPage(const DashboardPageContext& context) : DashboardPage(context) {
        setObjectName(QStringLiteral("page-navigating"));
        auto* column = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("open"), this);
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            emit openLiveDiagnosisRequested();
            ++clicks;  // still alive here
            button->setText(QStringLiteral("opened"));
        });
        // A button's click() emits pressed before clicked, so one click asks for the terminal
        // first and for the other page second.
        connect(button, &QPushButton::pressed, this, [this] { emit openTerminalRequested(); });
    }
    QPushButton* button = nullptr;
    int clicks = 0;
};

class ShellPageTest : public testing::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The section callback reads the shell member when it runs, not when it is made, so it
        // must not be called before this assignment is done.
        shell = std::make_unique<DashboardShell>(
            DashboardLayoutMetrics::forSize(1200, 800), *store, *adapter, *preferences, makeDashboardPages(),
            DashboardSection::overview,
            [this](DashboardSection section) { shell->showSection(section); }, [this] { ++terminals; });
        shell->setPageFactory(DashboardSection::overview,
                              [](const DashboardPageContext& context) { return new NavigatingPage(context); });
        // The factory was set after the shell was built; showing the section again, though it is
        // the current one, puts the new factory's page in place.
        shell->showSection(DashboardSection::overview);
        shell->resize(1200, 800);
        shell->show();
        settle();
    }
    void TearDown() override {
        // The shell was built on the fixture's store, adapter and preferences, so it goes before
        // the base tears down.
        shell.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<DashboardShell> shell;
    int terminals = 0;
};

// Run under the address sanitizer: the page must outlive its own click handler.
TEST_F(ShellPageTest, APageReplacedFromItsOwnSignalIsDestroyedSafely) {
    auto* page = dynamic_cast<NavigatingPage*>(shell->page());
    ASSERT_NE(page, nullptr);
    // A QPointer turns null when its object is destroyed. The raw pointer must not be used after
    // settle(), which is when the page goes.
    QPointer<NavigatingPage> watched = page;
    page->button->click();
    EXPECT_EQ(page->clicks, 1);
    EXPECT_EQ(shell->section(), DashboardSection::overview);  // nothing inside the call
    EXPECT_EQ(terminals, 0);
    settle();
    EXPECT_EQ(shell->section(), DashboardSection::liveDiagnosis);
    EXPECT_EQ(shell->page()->objectName(), QStringLiteral("page-live-diagnosis"));
    EXPECT_EQ(terminals, 1);  // the terminal request also came through, later
    EXPECT_TRUE(watched.isNull());
}

// Counts the ticks it hears in a counter that outlives it.
class CountingPage : public DashboardPage {
public:
    CountingPage(const DashboardPageContext& context, int& ticks) : DashboardPage(context), ticks_(ticks) {}

protected:
    void storeChanged(StoreChanges) override { ++ticks_; }

private:
    // Refers to a local of the test, which therefore has to outlive the page.
    int& ticks_;
};

TEST_F(ShellPageTest, AReplacedPageHearsNoMoreTicks) {
    int ticks = 0;
    shell->setPageFactory(DashboardSection::overview,
                          [&ticks](const DashboardPageContext& context) { return new CountingPage(context, ticks); });
    shell->showSection(DashboardSection::overview);
    feedBusyProcess();
    settle();
    // This page does not call refreshAll() when built, so its count starts at 0 and the one tick
    // makes it 1.
    EXPECT_EQ(ticks, 1);
    shell->showSection(DashboardSection::eventHistory);  // the counting page waits for its deletion
    feedBusyProcess(1'700'000'102.0);
    // Delivers the tick without settle(), so the replaced page still exists and could have counted
    // it.
    adapter->flush();
    EXPECT_EQ(ticks, 1);
    // Lets the replaced page be deleted while ticks is in scope; the shell itself lives on until
    // TearDown.
    settle();
}

TEST_F(ShellPageTest, EveryPageHasItsNameAndTheShellsLayout) {
    const std::pair<DashboardSection, const char*> pages[] = {
        {DashboardSection::liveDiagnosis, "page-live-diagnosis"},
        {DashboardSection::hardwareMonitor, "page-hardware-monitor"},
        {DashboardSection::eventHistory, "page-event-history"},
        {DashboardSection::settings, "page-settings"},
    };
    for (const auto& [section, name] : pages) {
        shell->showSection(section);
        ASSERT_NE(shell->page(), nullptr);
        EXPECT_EQ(shell->page()->objectName(), QLatin1String(name));
        // The new size must reach the page already shown. Going back to 1200 by 800 afterwards
        // makes 1000 by 700 a change for the next page as well.
        shell->setLayoutMetrics(DashboardLayoutMetrics::forSize(1000, 700));
        EXPECT_EQ(shell->page()->layout(), DashboardLayoutMetrics::forSize(1000, 700));
        shell->setLayoutMetrics(DashboardLayoutMetrics::forSize(1200, 800));
    }
    settle();
}

}  // namespace
}  // namespace quelvara
