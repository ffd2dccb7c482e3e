/*
 * Tests the page header at three levels: the pure functions that build subtitles and button looks,
 * the widget over a fake model, and the widget over a real store. Data runs from the model through
 * PageHeaderFacts into the subtitle, while change notices run from an observation through
 * DashboardStoreAdapter to the header. The adapter delivers those notices in a later event loop
 * pass, so tests that change the model must process events before they read the header. Layout
 * tests show the header and process events first, so that geometry is settled when it is measured.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "SharedInterfaceTestSupport.h"
#include "StoreTestSupport.h"
#include "services/Observation.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPageHeader.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardStorePageHeaderModel.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

// Header model whose answers are plain fields a test can set. Writing a field tells nobody; a test
// has to call registrar.notify itself, while start and stop do so on their own.
class FakeHeaderModel final : public PageHeaderModel {
public:
    bool isMonitoring() const override { return monitoring; }
    MonitoringInterval monitoringInterval() const override { return interval; }
    std::size_t liveTaskCount() const override { return liveTasks; }
    std::size_t incidentCount() const override { return incidents; }
    std::string latestSampleText() const override { return sampleText; }
    // The flag changes before the notice goes out, so a listener that reads the model straight
    // away already sees the new state. The counter lets a test tell one call from several.
    void startMonitoring() override {
        ++starts;
        monitoring = true;
        registrar.notify(StoreProperty::isMonitoring);
    }
    void stopMonitoring() override {
        ++stops;
        monitoring = false;
        registrar.notify(StoreProperty::isMonitoring);
    }

    bool monitoring = false;
    MonitoringInterval interval = MonitoringInterval::twoSeconds;
    std::size_t liveTasks = 0;
    std::size_t incidents = 0;
    std::string sampleText = "等待首次采样";
    int starts = 0;
    int stops = 0;
    // Adapters are built on this observation, so the model must outlive them.
    StoreObservation registrar;
};

class PageHeaderTest : public testing::InterfaceTest {};

// One section with its facts and the subtitle expected in each language. The facts are given in
// the order sample text, live tasks, interval, incidents.
struct SubtitleCase {
    DashboardSection section;
    PageHeaderFacts facts;
    const char* chinese;
    const char* english;
};

TEST_F(PageHeaderTest, SubtitleBySection) {
    // Each section uses only some of the facts: live diagnosis ignores its 2 live tasks, and
    // settings ignores both the 4 and the 9. The sample text is inserted as given, which is why
    // the Chinese waiting text also appears in the first English subtitle. Zero live tasks selects
    // the good-shape wording instead of a count.
    const SubtitleCase cases[] = {
        {DashboardSection::overview, {"等待首次采样", 0, MonitoringInterval::twoSeconds, 0},
         "本机实时数据 · 最新采样：等待首次采样 · 设备整体状态正常",
         "Live data from this computer · Latest sample: 等待首次采样 · The device is in good shape overall"},
        {DashboardSection::overview, {"12:04:05", 3, MonitoringInterval::twoSeconds, 0},
         "本机实时数据 · 最新采样：12:04:05 · 3 个进程需要关注",
         "Live data from this computer · Latest sample: 12:04:05 · 3 processes need attention"},
        {DashboardSection::liveDiagnosis, {"12:04:05", 2, MonitoringInterval::twoSeconds, 0},
         "最新采样：12:04:05 · 定位当前用户进程，并解释可能影响温度的持续负载",
         "Latest sample: 12:04:05 · Finds the current user's processes and explains sustained load that may affect "
         "temperature"},
        {DashboardSection::hardwareMonitor, {"", 0, MonitoringInterval::fiveSeconds, 0},
         "本机实时数据 · 每 5 秒更新 · 本机处理",
         "Live data from this computer · Updates every 5 seconds · Processed locally"},
        {DashboardSection::hardwareMonitor, {"", 0, MonitoringInterval::tenSeconds, 0},
         "本机实时数据 · 每 10 秒更新 · 本机处理",
         "Live data from this computer · Updates every 10 seconds · Processed locally"},
        {DashboardSection::eventHistory, {"", 0, MonitoringInterval::twoSeconds, 0},
         "共记录 0 个事件 · 数据仅保存在本次会话", "0 events recorded · Kept for this session only"},
        {DashboardSection::eventHistory, {"", 0, MonitoringInterval::twoSeconds, 12},
         "共记录 12 个事件 · 数据仅保存在本次会话", "12 events recorded · Kept for this session only"},
        {DashboardSection::settings, {"", 4, MonitoringInterval::tenSeconds, 9}, "配置与诊断数据仅在本机处理",
         "Settings and diagnostic data stay on this computer"},
    };
    // Both languages run over the same facts, and the language is set again before each check
    // because the previous case left it at English.
    for (const SubtitleCase& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.section)));
        chooseLanguage("zh-Hans");
        EXPECT_EQ(pageHeaderSubtitle(c.section, c.facts), c.chinese);
        chooseLanguage("en");
        EXPECT_EQ(pageHeaderSubtitle(c.section, c.facts), c.english);
    }
}

// Covers header words that have no placeholders: the privacy note, both button states and the
// section titles.
TEST_F(PageHeaderTest, FixedWordsHaveBothTables) {
    std::vector<std::string_view> keys{"数据仅在本机处理", monitoringButtonAppearance(true).textKey,
                                       monitoringButtonAppearance(false).textKey};
    for (const DashboardSection section : allDashboardSections()) keys.push_back(titleKey(section));
    for (const std::string_view key : keys) {
        EXPECT_EQ(localizedFromTable(key, "zh-Hans"), key);
        // The key is the Chinese text, so an English text equal to it would mean that the word is
        // not translated.
        EXPECT_NE(localizedFromTable(key, "en"), key);
    }
    // The language is chosen before the header is built, so its words are English from the start.
    // No adapter is passed: the header takes its first state from the model, whose monitoring flag
    // is false, hence "Paused".
    chooseLanguage("en");
    FakeHeaderModel model;
    DashboardPageHeader header(DashboardSection::eventHistory, model, DashboardLayoutMetrics::defaultValue());
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("pageHeaderTitle"))->text(), QStringLiteral("Event History"));
    EXPECT_EQ(header.monitoringStatusButton()->text(), QStringLiteral("Paused"));
}

TEST_F(PageHeaderTest, ButtonAppearanceByState) {
    const auto on = monitoringButtonAppearance(true);
    const auto off = monitoringButtonAppearance(false);
    EXPECT_EQ(on.textKey, "监控中");
    EXPECT_EQ(on.dot, DashboardPalette::success);
    EXPECT_EQ(on.background, DashboardPalette::successFill);
    EXPECT_EQ(off.textKey, "已暂停");
    EXPECT_EQ(off.dot, DashboardPalette::tertiaryText);
    EXPECT_EQ(off.text, DashboardPalette::secondaryText);
    EXPECT_EQ(off.background, DashboardPalette::subtleFill);
}

// Expected measures for one window width. titleDesignSize is the size before the typography scale
// is applied; padding is the distance from the header's side edges to the title and to the button.
struct LayoutCase {
    int width;
    bool privacyShown;
    double titleDesignSize;
    int padding;
    int height;
};

TEST_F(PageHeaderTest, LayoutFollowsTheWidthClass) {
    // One width for each of three layout classes. The privacy note is absent at 1000 and present
    // from 1200 on.
    for (const LayoutCase c : {LayoutCase{1000, false, 20, 20, 100}, LayoutCase{1200, true, 21, 24, 108},
                               LayoutCase{1440, true, 22, 32, 116}}) {
        SCOPED_TRACE(c.width);
        FakeHeaderModel model;
        const auto layout = DashboardLayoutMetrics::forSize(c.width, 900);
        DashboardPageHeader header(DashboardSection::overview, model, layout);
        // The header only gets what the sidebar leaves of the window. The height of 200 is
        // deliberately larger than the expected ones, so the height check proves that the header
        // sets its own.
        header.resize(c.width - static_cast<int>(layout.sidebarWidth), 200);
        header.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(header.height(), c.height);
        auto* title = header.findChild<QLabel*>(QStringLiteral("pageHeaderTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("概览"));
        EXPECT_DOUBLE_EQ(fontPixelSize(title->font()), dashboardFontSize(c.titleDesignSize, layout.typographyScale));
        EXPECT_EQ(header.privacyLabel()->isVisible(), c.privacyShown);
        EXPECT_EQ(title->geometry().left(), c.padding);

        auto* button = header.findChild<MonitoringStatusButton*>(QStringLiteral("liveMonitoringStatus"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(104, 32));
        // QRect::right() is left + width - 1, so adding 1 gives the true edge, which must lie
        // exactly one padding inside the header.
        EXPECT_EQ(button->geometry().right() + 1, header.width() - c.padding);
        EXPECT_GE(button->geometry().top(), 24);
        auto* subtitle = header.findChild<OneLineLabel*>(QStringLiteral("pageHeaderSubtitle"));
        ASSERT_NE(subtitle, nullptr);
        EXPECT_GE(subtitle->geometry().top(), button->geometry().bottom());
        EXPECT_LE(subtitle->geometry().bottom(), c.height - 16);
        // The gap to the title only matters while the note is shown; the narrow layout hides it.
        if (c.privacyShown) {
            EXPECT_GE(header.privacyLabel()->geometry().left(), title->geometry().right() + 14);
        }
        testing::saveRendering(header.grab().toImage(), QStringLiteral("header-%1").arg(c.width));
    }
}

TEST_F(PageHeaderTest, ButtonStartsAndStopsMonitoring) {
    FakeHeaderModel model;
    // Locals are destroyed in reverse order, so the header goes before the adapter it was given,
    // and the adapter before the model that owns the observation.
    DashboardStoreAdapter adapter(model.registrar);
    DashboardPageHeader header(DashboardSection::hardwareMonitor, model, DashboardLayoutMetrics::defaultValue(),
                               &adapter);
    header.resize(1200, 116);
    header.show();
    auto* button = header.monitoringStatusButton();
    EXPECT_EQ(button->text(), QStringLiteral("已暂停"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("已暂停"));

    button->click();
    EXPECT_EQ(model.starts, 1);
    // No events are processed between the click and this check, so the button has to change within
    // the click itself instead of waiting for the adapter.
    EXPECT_EQ(button->text(), QStringLiteral("监控中"));
    EXPECT_TRUE(button->showsMonitoring());
    const QImage on = button->grab().toImage();
    // The button is 104 by 32, so x 52 is its middle column and y 2 lies near the top, away from
    // the vertical centre. The pixel therefore shows the fill colour.
    EXPECT_EQ(on.pixelColor(52, 2), DashboardPalette::successFill.color());
    testing::saveRendering(header.grab().toImage(), QStringLiteral("header-monitoring"));

    button->click();
    EXPECT_EQ(model.stops, 1);
    // Still 1: the second click must stop monitoring without starting it again.
    EXPECT_EQ(model.starts, 1);
    EXPECT_EQ(button->text(), QStringLiteral("已暂停"));
    EXPECT_EQ(button->grab().toImage().pixelColor(52, 2), DashboardPalette::subtleFill.color());
}

// Several notices in one go must reach the header as a later refresh, not piece by piece while the
// model is half updated.
TEST_F(PageHeaderTest, StoreChangesRefreshTheHeaderAfterTheTick) {
    FakeHeaderModel model;
    DashboardStoreAdapter adapter(model.registrar);
    DashboardPageHeader header(DashboardSection::overview, model, DashboardLayoutMetrics::defaultValue(), &adapter);
    EXPECT_EQ(header.subtitle(), QStringLiteral("本机实时数据 · 最新采样：等待首次采样 · 设备整体状态正常"));

    // One tick: several properties change in a row.
    model.sampleText = "09:30:00";
    model.registrar.notify(StoreProperty::latestSystemSample);
    model.liveTasks = 2;
    model.registrar.notify(StoreProperty::liveTasks);
    model.monitoring = true;
    model.registrar.notify(StoreProperty::isMonitoring);
    // All three properties have changed by now, yet the old subtitle stands because the event loop
    // has not run.
    EXPECT_EQ(header.subtitle(), QStringLiteral("本机实时数据 · 最新采样：等待首次采样 · 设备整体状态正常"));

    QCoreApplication::processEvents();
    EXPECT_EQ(header.subtitle(), QStringLiteral("本机实时数据 · 最新采样：09:30:00 · 2 个进程需要关注"));
    EXPECT_EQ(header.monitoringStatusButton()->text(), QStringLiteral("监控中"));
}

// Uses the real store and its model, with two headers sharing one adapter, to show that the facts
// are wired to actual store data.
TEST_F(PageHeaderTest, ReadsTheRealStore) {
    testing::SampleFedStore fed;
    DashboardStorePageHeaderModel model(fed.store);
    DashboardStoreAdapter adapter(fed.store.observation());
    DashboardPageHeader overview(DashboardSection::overview, model, DashboardLayoutMetrics::defaultValue(), &adapter);
    DashboardPageHeader hardware(DashboardSection::hardwareMonitor, model, DashboardLayoutMetrics::defaultValue(),
                                 &adapter);
    EXPECT_EQ(overview.subtitle(), QStringLiteral("本机实时数据 · 最新采样：等待首次采样 · 设备整体状态正常"));
    // The store reports five seconds here, not the two seconds that the fake model starts with.
    EXPECT_EQ(hardware.subtitle(), QStringLiteral("本机实时数据 · 每 5 秒更新 · 本机处理"));
    EXPECT_EQ(overview.monitoringStatusButton()->text(), QStringLiteral("已暂停"));

    fed.store.handle(testing::busySample());
    QCoreApplication::processEvents();
    const std::size_t live = fed.store.liveTasks().size();
    // With no live tasks the subtitle would take the good-shape wording and the count check below
    // would have nothing to find.
    ASSERT_GT(live, 0u);
    // The expected text is built from the same model, so it proves that the widget is up to date;
    // the next check compares the number with the store's own count.
    const QString expected = QString::fromStdString(pageHeaderSubtitle(DashboardSection::overview, pageHeaderFacts(model)));
    EXPECT_EQ(overview.subtitle(), expected);
    EXPECT_TRUE(overview.subtitle().contains(QStringLiteral("%1 个进程需要关注").arg(live)));
    EXPECT_FALSE(overview.subtitle().contains(QStringLiteral("等待首次采样")));
}

TEST_F(PageHeaderTest, LongSubtitleStaysOnOneLine) {
    FakeHeaderModel model;
    // Forty characters in place of a short time make the text far too long for a header 400 wide.
    model.sampleText = std::string(40, 'x');
    DashboardPageHeader header(DashboardSection::liveDiagnosis, model, DashboardLayoutMetrics::forSize(1000, 700));
    header.resize(400, 100);
    header.show();
    QCoreApplication::processEvents();
    auto* subtitle = header.findChild<OneLineLabel*>(QStringLiteral("pageHeaderSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    // The 1000-wide layout has a padding of 20 on each side, which leaves 360 for the subtitle.
    EXPECT_LE(subtitle->width(), 400 - 2 * 20);
    // U+2026 is the ellipsis, which shows that the text was cut. The checks after it make sure
    // that the label neither wraps nor widens the header.
    EXPECT_TRUE(subtitle->displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(subtitle->height(), subtitle->fontMetrics().height());
    EXPECT_EQ(header.width(), 400);
    testing::saveRendering(header.grab().toImage(), QStringLiteral("header-narrow"));
}

}  // namespace
}  // namespace quelvara
