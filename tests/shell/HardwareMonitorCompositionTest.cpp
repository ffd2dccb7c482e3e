/*
 * Starts the application delegate on a chosen directory of hardware monitors and follows one
 * sample from the store to the tray texts, the data-source sheet, the overview card and the
 * diagnosis panel. Both tests begin with launch, which runs the posted work and the Qt events
 * before returning, so the store and the widgets can be read straight afterwards. The widgets are
 * then found by name and judged by their label texts. Each test ends by shutting its delegate down
 * while the fixture's executor still exists.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <chrono>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/CompositionRoot.h"
#include "app/DashboardPageRegistration.h"
#include "diagnosis/DashboardStore.h"
#include "shell/DashboardView.h"
#include "shell/QuelvaraAppDelegate.h"
#include "shell/common/DashboardSection.h"

namespace quelvara {
namespace {

using namespace std::chrono_literals;

// The search is recursive, so labels nested at any depth count, hidden ones included.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// The real program's wiring with the hardware monitors of a fixture machine: the
// store's first sample carries its heat, and the window and the tray show it.
class HardwareMonitorComposition : public testing::InterfaceTest {
protected:
    std::unique_ptr<QuelvaraAppDelegate> launch(const std::filesystem::path& hardwareMonitors) {
        SystemComposition system = makeSystemComposition({hardwareMonitors});
        QuelvaraAppDelegate::Options options;
        // As in argv, the program's name comes first. The settings page is selected here because
        // dataSourceRow looks for a button on it.
        options.arguments = {"quelvara", "--dashboard-page", "settings"};
        options.allowTray = false;
        auto delegate = std::make_unique<QuelvaraAppDelegate>(executor, defaults, std::move(system.terminationController),
                                                              std::move(system.monitorFactory), makeDashboardPages(),
                                                              std::move(options));
        delegate->finishStartUp();  // monitoring starts at launch
        // EXPECT instead of ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. After a timeout launch still returns, and the tests stop at their own
        // check of the sample.
        EXPECT_TRUE(executor.waitForPost(20s));
        executor.runPending();
        // Handling one event can queue others, such as layout requests, so a single pass might
        // leave widgets out of date.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        return delegate;
    }

    // The texts of the data-source sheet's row for a metric, opened from the settings page.
    QStringList dataSourceRow(QuelvaraAppDelegate& delegate, const char* metric) {
        // A missing button, sheet or row gives an empty list, so the caller's contains checks fail
        // with a message instead of dereferencing null.
        DashboardView* window = delegate.dashboardWindow();
        auto* open = testing::findNamed<QAbstractButton>(*window, "settings-data-source-details");
        if (open == nullptr) return {};
        // click() runs directly connected slots before it returns, which is why the sheet can be
        // looked up on the next line.
        open->click();
        auto* sheet = window->findChild<QDialog*>(QStringLiteral("settings-data-source-sheet"));
        if (sheet == nullptr) return {};
        // For "fan" the name is "data-source-row-fan". The temporary string lives until the full
        // expression ends, so its c_str() stays valid during the call.
        auto* row = testing::findNamed(*sheet, (std::string("data-source-row-") + metric).c_str());
        const QStringList texts = row ? labelTexts(*row) : QStringList();
        // The texts are already copied out. Closing the sheet lets a test call this again for
        // another metric.
        sheet->reject();
        return texts;
    }

    ManualExecutor executor;
};

TEST_F(HardwareMonitorComposition, AProcessorDriverGivesARealTemperatureEverywhere) {
    auto delegate = launch(std::filesystem::path(QUELVARA_FIXTURE_DIR) / "hwmon-intel-laptop");
    const auto& sample = delegate->store().latestSystemSample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->temperatureCelsius, SensorReading<double>::available(62, "hwmon coretemp CPU temperature sensors"));
    EXPECT_EQ(sample->fanRPM, SensorReading<double>::available(2650, "hwmon thinkpad fan sensors"));

    // The tray shows whole degrees and groups thousands: 62 becomes "62°C" and 2650 becomes "2,650
    // RPM". The sensor statuses and the overview card keep one decimal, "62.0°C".
    const TrayPresentation tray = delegate->trayPresentation();
    EXPECT_EQ(tray.temperature.value, "62°C");
    EXPECT_EQ(tray.fan.value, "2,650 RPM");
    EXPECT_TRUE(delegate->trayToolTip().contains(QStringLiteral("62°"))) << delegate->trayToolTip().toStdString();
    // The title ends with the temperature whichever state the machine is in.
    EXPECT_TRUE(tray.menuTitle.ends_with("62°")) << tray.menuTitle;

    const auto sensors = delegate->store().sensorStatuses();
    // Fatal, because the next lines index the first element.
    ASSERT_FALSE(sensors.empty());
    EXPECT_EQ(sensors[0].currentValue, "62.0°C");
    EXPECT_EQ(sensors[0].source, "hwmon coretemp CPU temperature sensors");

    // contains on a QStringList matches a whole label, so the source must appear exactly, with its
    // read-only suffix "（只读）".
    const QStringList temperatureRow = dataSourceRow(*delegate, "temperature");
    EXPECT_TRUE(temperatureRow.contains(QStringLiteral("CPU 温度传感器"))) << temperatureRow.join('|').toStdString();
    EXPECT_TRUE(temperatureRow.contains(QStringLiteral("hwmon coretemp CPU temperature sensors（只读）")))
        << temperatureRow.join('|').toStdString();
    const QStringList fanRow = dataSourceRow(*delegate, "fan");
    EXPECT_TRUE(fanRow.contains(QStringLiteral("hwmon thinkpad fan sensors（只读）"))) << fanRow.join('|').toStdString();

    // The overview's temperature card and the evidence panel's system row.
    DashboardView* window = delegate->dashboardWindow();
    window->setSelectedSection(DashboardSection::overview);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* card = testing::findNamed(*window, "liveMetric-temperature");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(labelTexts(*card).contains(QStringLiteral("62.0°C"))) << labelTexts(*card).join('|').toStdString();
    window->setSelectedSection(DashboardSection::liveDiagnosis);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* system = testing::findNamed(*window, "diagnosisScope-system");
    ASSERT_NE(system, nullptr);
    // Joining the labels first turns this into a substring search, so the temperature may be part
    // of a longer text.
    EXPECT_TRUE(labelTexts(*system).join('|').contains(QStringLiteral("温度 62.0°C")))
        << labelTexts(*system).join('|').toStdString();
    delegate->shutDown();
}

TEST_F(HardwareMonitorComposition, WithoutHardwareMonitorsTheTextsSayWhatIsMissing) {
    auto delegate = launch(std::filesystem::path(QUELVARA_FIXTURE_DIR) / "no-such-tree");
    const auto& sample = delegate->store().latestSystemSample();
    ASSERT_TRUE(sample);
    // Temperature and fan are expected to carry the same reason. The tray shortens it to "不可用"
    // (unavailable), while the sheet's row gives it in full.
    const auto missing = SensorReading<double>::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务");
    EXPECT_EQ(sample->temperatureCelsius, missing);
    EXPECT_EQ(sample->fanRPM, missing);
    EXPECT_EQ(delegate->trayPresentation().temperature.value, "不可用");
    const QStringList row = dataSourceRow(*delegate, "temperature");
    EXPECT_TRUE(row.contains(QStringLiteral("系统没有可连接的硬件监控芯片（hwmon）服务"))) << row.join('|').toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("硬件监控芯片（hwmon）（只读）"))) << row.join('|').toStdString();

    // The language changes last because the expectations above compare Chinese texts. The Chinese
    // reason itself serves as the key for the English one.
    chooseLanguage("en");
    EXPECT_EQ(localized("系统没有可连接的硬件监控芯片（hwmon）服务"), "No hardware monitor (hwmon) is available to read");
    delegate->shutDown();
}

}  // namespace
}  // namespace quelvara
