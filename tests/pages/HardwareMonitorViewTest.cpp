// The hardware page over a store fed with samples.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QAbstractItemModelTester>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "pages/monitoring/BatteryWorkspaceView.h"
#include "platform/SysfsPowerSupplyReader.h"
#include "pages/monitoring/HardwareMonitorView.h"
#include "pages/monitoring/HardwareSummaryRow.h"
#include "pages/monitoring/HardwareTrendPanel.h"
#include "pages/monitoring/SensorReadingsTable.h"
#include "shell/AppTestSupport.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DataSourceDetailsView.h"
#include "shell/common/KeyedItemModel.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/SegmentedSwitch.h"
#include "shell/common/TrendChartView.h"

namespace quelvara {
namespace {

using testing::findNamed;

// What this kind of desktop reports: no temperature, fan or graphics reading,
// no thermal trip points, and whatever battery the test asks for.
SystemMetricSample desktopSample(double at, BatteryPresence presence = BatteryPresence::notPresent()) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(at);
    // The value varies with the timestamp so that successive samples differ: 1,700,000,000 % 7 is
    // 6 and gives 26, five seconds later the remainder is 4 and gives 24.
    sample.cpuUsage = SensorReading<double>::available(20 + static_cast<int>(at) % 7, "/proc/stat CPU ticks");
    sample.thermalState = SystemThermalState::unknown;
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有找到温度传感器");
    sample.fanRPM = SensorReading<double>::unsupported("没有找到风扇传感器");
    sample.gpuUsage = SensorReading<double>::unsupported("显卡驱动未提供占用率");
    // Used and total bytes. Their ratio is exactly one half, which the memory tab must show as
    // "50%".
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'000'000'000, 16'000'000'000}, "/proc/meminfo");
    sample.diskBytesPerSecond = SensorReading<double>::available(950, "/proc/diskstats");
    sample.batteryPower.presence = presence;
    if (presence.kind == BatteryPresence::Kind::present) {
        auto& battery = sample.batteryPower;
        // A value halfway between two integers, so the battery tab's rounding is exercised as
        // well: 87.5 has to appear as "88%".
        battery.chargePercent = SensorReading<double>::available(87.5, "BAT0");
        battery.chargingState = SensorReading<BatteryChargingState>::available(BatteryChargingState::charging, "BAT0");
        battery.powerSource = SensorReading<BatteryPowerSource>::available(BatteryPowerSource::externalPower, "AC");
        battery.timeRemainingMinutes = SensorReading<int>::available(135, "BAT0");
        battery.sampledAt = sample.timestamp;
    }
    return sample;
}

// Pages built here read from the fixture's store, and tests change what a page shows by feeding
// that store instead of calling the page. A test therefore covers the whole route from a sample to
// the widget text.
class HardwareMonitorViewTest : public testing::AppFixture {
protected:
    // Takes the size of the window, not of the page. The layout metrics are derived from the full
    // window size, while the page itself gets what is left after 220 pixels of width and 80 of
    // height: 1440 x 900 gives a page of 1220 x 820. The page is returned hidden, so tests that
    // need real geometry or a picture must call show() themselves.
    std::unique_ptr<HardwareMonitorView> makePage(double width = 1440, double height = 900) {
        auto page = std::make_unique<HardwareMonitorView>(
            pageContext(DashboardLayoutMetrics::forSize(width, height)));
        page->resize(static_cast<int>(width) - 220, static_cast<int>(height) - 80);
        return page;
    }
    // The settle() after handling the sample belongs to the step: expectations that follow a feed
    // read the widgets at once and rely on the page having caught up with the store.
    void feed(const SystemMetricSample& sample) {
        store->handle(sample);
        settle();
    }
    // Reads object names instead of captions, so the tab order can be checked without depending on
    // the chosen language.
    static QStringList tabNames(const HardwareMonitorView& page) {
        QStringList names;
        for (int i = 0; i < page.tabs()->count(); ++i) names << page.tabs()->segment(i)->objectName();
        return names;
    }
};

TEST_F(HardwareMonitorViewTest, StartsAtTemperatureAndLooksFinishedWithoutSensors) {
    auto page = makePage();
    EXPECT_EQ(page->category(), HardwareCategory::temperature);
    EXPECT_EQ(page->tabs()->count(), 6);
    // No sample has been fed yet, so the page has to say that it is collecting. The same labels
    // are read again after two samples, when the missing sensor is known and the wording must
    // change.
    EXPECT_EQ(page->summaryRow()->currentValue()->text(), "采集中");
    EXPECT_EQ(page->summaryRow()->statusBadge()->text(), "热状态采集中");
    EXPECT_EQ(page->summaryRow()->peak()->text(), "采集中");
    EXPECT_EQ(page->trendPanel()->chart()->config().placeholder, "正在采集温度趋势…");

    feed(desktopSample(1'700'000'000));
    feed(desktopSample(1'700'000'005));
    EXPECT_EQ(tabNames(*page), (QStringList{"hardware-tab-temperature", "hardware-tab-cpu", "hardware-tab-gpu",
                                            "hardware-tab-memory", "hardware-tab-disk", "hardware-tab-fan"}));
    EXPECT_EQ(page->summaryRow()->currentValue()->text(), "不可用");
    EXPECT_EQ(page->summaryRow()->statusBadge()->text(), "热状态未知");
    // A sensor that is not there is not being collected.
    EXPECT_EQ(page->summaryRow()->peak()->text(), "不可用");
    EXPECT_EQ(page->summaryRow()->average()->text(), "不可用");
    // Samples have arrived, but none carried a temperature, so the series stays empty and the
    // placeholder takes the chart's place.
    EXPECT_FALSE(page->trendPanel()->chart()->hasValues());
    EXPECT_EQ(page->trendPanel()->chart()->config().placeholder, "温度读数不可用");
    // With no values the temperature axis keeps its default top of 90 instead of collapsing.
    EXPECT_DOUBLE_EQ(page->trendPanel()->chart()->config().yMax, 90);
    EXPECT_EQ(page->tabs()->look(), SegmentedSwitchLook::filled);
    EXPECT_EQ(page->tabs()->size(), QSize(604, 40));
    // These expectations describe the temperature chart, so they have to run before the click
    // below switches the category.
    const TrendChartConfig& chart = page->trendPanel()->chart()->config();
    EXPECT_TRUE(chart.yLabelsTrailing);
    EXPECT_EQ(chart.xGridStyle.dashes, (std::vector<double>{4, 5}));
    EXPECT_TRUE(chart.yGridStyle.dashes.empty());
    EXPECT_DOUBLE_EQ(chart.yGridStyle.opacity, 0.28);
    EXPECT_EQ(chart.placeholderSymbol, "info.circle");

    // Segment 1 is the CPU tab in the order checked above. The click goes through the real button,
    // so the path from the switch to the page's category is covered too.
    page->tabs()->segment(1)->click();
    settle();
    EXPECT_EQ(page->category(), HardwareCategory::cpu);
    EXPECT_EQ(page->summaryRow()->statusBadge()->text(), "数据正常");
    // CPU values were collected while the temperature tab was showing. Switching tabs must reveal
    // that history, not start a new one.
    EXPECT_TRUE(page->trendPanel()->chart()->hasValues());
    EXPECT_EQ(page->trendPanel()->title()->text(), "CPU 使用率 · 60 秒");
    // Selecting from code has to move the tab switch along with the content. There is no settle()
    // in between, so both the summary and the selected index must be up to date when the call
    // returns.
    page->selectCategory(HardwareCategory::memory);
    EXPECT_EQ(page->summaryRow()->currentValue()->text(), "50%");
    EXPECT_EQ(page->tabs()->selected(), 3);
}

TEST_F(HardwareMonitorViewTest, SensorRowsAreUpdatedInPlace) {
    auto page = makePage();
    feed(desktopSample(1'700'000'000));
    KeyedItemModel* model = page->sensorTable()->model();
    // Checks the model's signals and indexes on each change and aborts at the first inconsistency.
    // It is attached after the first sample, so what it watches is the update caused by the second
    // one.
    QAbstractItemModelTester checker(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 5);
    // A persistent index stays valid only while its row lives on; removing the row or resetting
    // the model would invalidate it. Column 2 holds the reading, with the location in column 1 and
    // the status in column 3.
    const QPersistentModelIndex disk = model->indexForId("disk", 2);
    EXPECT_EQ(model->data(model->indexForId("temperature", 1)).toString(), "处理器");
    EXPECT_EQ(model->data(model->indexForId("gpu", 1)).toString(), "图形处理器");
    EXPECT_EQ(model->data(model->indexForId("temperature", 3)).toString(), "不可用");
    SystemMetricSample busier = desktopSample(1'700'000'005);
    // Only the disk rate is set apart from the usual sample: 2,500,000 bytes per second must read
    // "2.5 MB/s" in the existing row.
    busier.diskBytesPerSecond = SensorReading<double>::available(2'500'000, "/proc/diskstats");
    feed(busier);
    // Proves that the row was kept. The next line then reads the new text through the old index,
    // which proves that it was also refreshed.
    ASSERT_TRUE(disk.isValid());
    EXPECT_EQ(disk.data().toString(), "2.5 MB/s");
    EXPECT_EQ(model->rowCount(), 5);
}

// Walks one page through present, unknown and absent batteries. The steps build on each other,
// since what an unknown presence means depends on the samples the store has seen before it.
TEST_F(HardwareMonitorViewTest, BatteryTabComesAndGoesWithTheFallBack) {
    auto page = makePage();
    feed(desktopSample(1'700'000'000, BatteryPresence::present()));
    ASSERT_EQ(page->tabs()->count(), 7);
    EXPECT_EQ(page->tabs()->segment(6)->objectName(), "hardware-tab-battery");
    page->tabs()->segment(6)->click();
    settle();
    ASSERT_EQ(page->category(), HardwareCategory::battery);
    BatteryWorkspaceView* workspace = page->batteryWorkspace();
    // isVisibleTo() is used because the page has not been shown yet; isVisible() would be false
    // for each of its children at this point.
    EXPECT_TRUE(workspace->isVisibleTo(page.get()));
    EXPECT_FALSE(page->summaryRow()->isVisibleTo(page.get()));
    EXPECT_EQ(workspace->field("charge")->valueLabel()->text(), "88%");
    EXPECT_EQ(workspace->field("state")->valueLabel()->text(), "正在充电");
    // Checks merely that a successful read was recorded, without fixing the displayed time.
    EXPECT_NE(workspace->field("updated")->valueLabel()->text(), "尚无成功读取");
    page->show();
    settle();
    testing::saveRendering(page->grab().toImage(), QStringLiteral("hardware-battery-zh"));

    // Unknown keeps the tab while the store has seen a battery.
    feed(desktopSample(1'700'000'005, BatteryPresence::unknown("读取失败")));
    EXPECT_EQ(page->tabs()->count(), 7);
    EXPECT_EQ(page->category(), HardwareCategory::battery);

    // The battery is now known to be gone while its tab is selected. The page must leave the
    // vanished tab and land on temperature, at index 0, with the summary row back in view.
    feed(desktopSample(1'700'000'010, BatteryPresence::notPresent()));
    EXPECT_EQ(page->tabs()->count(), 6);
    EXPECT_EQ(page->category(), HardwareCategory::temperature);
    EXPECT_EQ(page->tabs()->selected(), 0);
    EXPECT_TRUE(page->summaryRow()->isVisibleTo(page.get()));

    // The other half of the rule: when some other tab is selected, losing the battery must not
    // move the user. Battery is the last tab, so disk keeps index 4 after its removal.
    feed(desktopSample(1'700'000'015, BatteryPresence::present()));
    page->selectCategory(HardwareCategory::disk);
    feed(desktopSample(1'700'000'020, BatteryPresence::notPresent()));
    EXPECT_EQ(page->category(), HardwareCategory::disk);
    EXPECT_EQ(page->tabs()->selected(), 4);
}

// A laptop's battery tab in English, saved for a person to look at.
TEST_F(HardwareMonitorViewTest, BatteryWorkspaceInEnglish) {
    // The language is chosen before the page is built, so its texts are English from the start.
    chooseLanguage("en");
    auto page = makePage();
    SystemMetricSample sample = desktopSample(1'700'000'000, BatteryPresence::present());
    // One refused reading among available ones: the time field must show its reason, while the
    // charge field next to it must not.
    sample.batteryPower.timeRemainingMinutes = SensorReading<int>::permissionDenied("Cannot read time_to_full_now");
    feed(sample);
    page->selectCategory(HardwareCategory::battery);
    page->show();
    settle();
    BatteryWorkspaceView* workspace = page->batteryWorkspace();
    EXPECT_EQ(workspace->field("time")->valueLabel()->text(), "Permission denied");
    EXPECT_TRUE(workspace->field("time")->reasonLabel()->isVisibleTo(workspace));
    EXPECT_FALSE(workspace->field("charge")->reasonLabel()->isVisibleTo(workspace));
    testing::saveRendering(page->grab().toImage(), QStringLiteral("hardware-battery-en"));
}

// The laptop fixture's power supplies read by the real probe, shown on the battery tab.
TEST_F(HardwareMonitorViewTest, BatteryTabOverTheLaptopFixture) {
    // Shared by both languages. It reads the fixture's sys directory, so the result does not
    // depend on whether the machine running the test has a battery.
    SysfsPowerSupplyBatteryProbe probe(
        std::make_shared<SysfsPowerSupplyReader>(std::filesystem::path(QUELVARA_FIXTURE_DIR) / "laptop" / "sys"));
    for (const char* language : {"zh-Hans", "en"}) {
        chooseLanguage(language);
        auto page = makePage(1200, 800);
        SystemMetricSample sample = desktopSample(1'700'000'000);
        // Replaces the whole battery part, including the notPresent state that desktopSample() put
        // there by default.
        sample.batteryPower = probe.readBatteryPower(sample.timestamp);
        // Has to stop the test when it fails: without a present battery there is no seventh tab,
        // and segment 6 below would not exist.
        ASSERT_EQ(sample.batteryPower.presence.kind, BatteryPresence::Kind::present);
        feed(sample);
        ASSERT_EQ(page->visibleCategories().size(), 7u);
        page->tabs()->segment(6)->click();
        page->show();
        settle();
        BatteryWorkspaceView* workspace = page->batteryWorkspace();
        // The ids are the same in both languages, so one loop can check that no field is left
        // blank in either.
        for (const char* id : {"charge", "state", "source", "time", "updated"}) {
            EXPECT_FALSE(workspace->field(id)->valueLabel()->text().isEmpty()) << id;
        }
        EXPECT_TRUE(workspace->field("charge")->valueLabel()->text().endsWith(QLatin1Char('%')));
        testing::saveRendering(page->grab().toImage(), QStringLiteral("hardware-battery-laptop-") + language);
    }
}

TEST_F(HardwareMonitorViewTest, DetailsButtonsOpenTheSheetWhoseRowsStay) {
    auto page = makePage();
    page->show();
    feed(desktopSample(1'700'000'000, BatteryPresence::present()));
    // The trend panel and the battery workspace each have a button with this object name, so the
    // search starts from the panel and not from the page.
    findNamed<QPushButton>(*page->trendPanel(), "hardware-data-source-details")->click();
    settle();
    ASSERT_TRUE(page->isShowingDataSourceDetails());
    QDialog* sheet = page->dataSourceSheet();
    ASSERT_NE(sheet, nullptr);
    auto* details = findNamed<DataSourceDetailsView>(*sheet, "page-data-source-details");
    ASSERT_NE(details, nullptr);
    for (const char* id : {"battery", "temperature", "fan", "cpu", "gpu", "memory", "disk"}) {
        EXPECT_NE(details->findChild<QWidget*>(QStringLiteral("data-source-row-") + QLatin1String(id)), nullptr) << id;
    }
    // Kept to be compared by address after the next sample: a sheet that is open must update its
    // cards, not rebuild them.
    DataSourceRowCard* cpu = details->row("cpu");
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->badge()->text(), "可用");
    EXPECT_EQ(details->row("temperature")->badge()->text(), "不支持");
    EXPECT_TRUE(details->row("temperature")->reason()->isVisibleTo(details));
    feed(desktopSample(1'700'000'005, BatteryPresence::present()));
    EXPECT_EQ(details->row("cpu"), cpu);

    // Closing must also clear the page's sheet pointer. The card and details pointers taken above
    // are not used from here on.
    findNamed<QToolButton>(*details, "close-data-source-details")->click();
    settle();
    EXPECT_FALSE(page->isShowingDataSourceDetails());
    EXPECT_EQ(page->dataSourceSheet(), nullptr);

    page->selectCategory(HardwareCategory::battery);
    findNamed<QPushButton>(*page->batteryWorkspace(), "hardware-data-source-details")->click();
    settle();
    EXPECT_TRUE(page->isShowingDataSourceDetails());
    // Rejecting the dialog is what the Escape key does. This way out must reset the page's state
    // just as the close button does.
    page->dataSourceSheet()->reject();
    settle();
    EXPECT_FALSE(page->isShowingDataSourceDetails());
}

TEST_F(HardwareMonitorViewTest, LayoutFollowsTheWindow) {
    auto wide = makePage(1440, 900);
    wide->show();
    settle();
    // The parent is the column around the peak label. A wide window gives it 128 pixels, a small
    // one 96.
    EXPECT_EQ(wide->summaryRow()->peak()->parentWidget()->width(), 128);
    EXPECT_EQ(findNamed(*wide, "hardwareMetricWorkspace")->parentWidget()->minimumHeight(), 0);
    // A 1000 x 700 window leaves a page of 780 x 620. The workspace still demands at least 730
    // pixels of height, more than the page has, whereas the large window above sets no minimum.
    auto shortPage = makePage(1000, 700);
    shortPage->show();
    settle();
    EXPECT_EQ(shortPage->summaryRow()->peak()->parentWidget()->width(), 96);
    EXPECT_GE(findNamed(*shortPage, "hardwareMetricWorkspace")->parentWidget()->minimumHeight(), 730);
    // However narrow the page gets, the sensor name column may not shrink below 180.
    EXPECT_GE(shortPage->sensorTable()->columnWidths().sensor, 180);
}

}  // namespace
}  // namespace quelvara
