// The hardware page's summary, tab and chart rules, without widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pages/monitoring/HardwareCategory.h"
#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "pages/monitoring/HardwareTrendPresentation.h"
#include "shell/SharedInterfaceTestSupport.h"

namespace quelvara {
namespace {

namespace palette = DashboardPalette;
using Reading = SensorReading<double>;

class HardwarePresentation : public testing::InterfaceTest {};

// Builds a sample with a fixed time and lets the callback set what the case is about. Readings the
// callback leaves alone keep their default state, which the page presents as still collecting; the
// memory case with an empty callback relies on that.
SystemMetricSample sampleWith(const std::function<void(SystemMetricSample&)>& change) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'700'000'000.0);
    change(sample);
    return sample;
}

// Runs through the categories and reading states as a table. Each row changes one reading and
// names the exact text, so a change in rounding, unit or wording shows up in the row concerned.
TEST_F(HardwarePresentation, CurrentValuePerCategoryAndReadingState) {
    struct Case {
        HardwareCategory category;
        std::function<void(SystemMetricSample&)> change;
        std::string value;
    };
    // Several rows pin down rounding. A CPU value of 12.5 becomes "12%", while memory at 1,250 of
    // 10,000, also 12.5 percent, becomes "13%": the two take different paths for halves. A memory
    // total of 0 must give "0%" instead of a division by zero. Disk picks its unit by size, so 950
    // stays in B/s and 2,500,000 turns into 2.5 MB/s.
    const std::vector<Case> cases = {
        {HardwareCategory::temperature,
         [](auto& s) { s.temperatureCelsius = Reading::available(45.25, "coretemp"); }, "45.2°C"},
        // A machine that cannot read a temperature is not told it is still collecting.
        {HardwareCategory::temperature, [](auto& s) { s.temperatureCelsius = Reading::unsupported("no sensor"); },
         "不可用"},
        {HardwareCategory::temperature, [](auto& s) { s.temperatureCelsius = Reading::permissionDenied("EACCES"); },
         "权限受限"},
        {HardwareCategory::temperature,
         [](auto& s) { s.temperatureCelsius = Reading::temporarilyUnavailable("busy"); }, "不可用"},
        {HardwareCategory::temperature, [](auto& s) { s.temperatureCelsius = Reading::warmingUp(); }, "采集中"},
        {HardwareCategory::cpu, [](auto& s) { s.cpuUsage = Reading::available(12.5, "stat"); }, "12%"},
        {HardwareCategory::cpu, [](auto& s) { s.cpuUsage = Reading::permissionDenied("x"); }, "权限受限"},
        {HardwareCategory::gpu, [](auto& s) { s.gpuUsage = Reading::unsupported("no drm"); }, "不可用"},
        {HardwareCategory::gpu, [](auto& s) { s.gpuUsage = Reading::available(99.6, "drm"); }, "100%"},
        {HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'000, 16'000}, "meminfo"); },
         "50%"},
        {HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'000, 0}, "meminfo"); }, "0%"},
        {HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::available({1'250, 10'000}, "meminfo"); },
         "13%"},
        {HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::temporarilyUnavailable("x"); }, "不可用"},
        {HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::permissionDenied("x"); }, "权限受限"},
        {HardwareCategory::memory, [](auto&) {}, "采集中"},
        {HardwareCategory::disk, [](auto& s) { s.diskBytesPerSecond = Reading::available(950, "diskstats"); },
         "950 B/s"},
        {HardwareCategory::disk, [](auto& s) { s.diskBytesPerSecond = Reading::available(2'500'000, "diskstats"); },
         "2.5 MB/s"},
        {HardwareCategory::disk, [](auto& s) { s.diskBytesPerSecond = Reading::unsupported("x"); }, "不可用"},
        {HardwareCategory::fan, [](auto& s) { s.fanRPM = Reading::available(1234.4, "hwmon"); }, "1,234 RPM"},
        {HardwareCategory::fan, [](auto& s) { s.fanRPM = Reading::unsupported("no fan"); }, "不可用"},
    };
    for (const auto& c : cases) {
        // Held in a local because the function under test takes a pointer, and null has a meaning
        // of its own there.
        const SystemMetricSample sample = sampleWith(c.change);
        EXPECT_EQ(hardwareCurrentValueText(c.category, &sample), c.value) << caseName(c.category) << " " << c.value;
    }
    // A null sample means nothing has been measured yet. Each category without the battery must
    // then say that it is collecting.
    for (HardwareCategory category : visibleHardwareCategories(false)) {
        EXPECT_EQ(hardwareCurrentValueText(category, nullptr), "采集中");
    }
}

// Temperature is the special case: its badge speaks about the thermal state. The second half uses
// the fan to show the other route, where the badge follows the state of the reading.
TEST_F(HardwarePresentation, StatusBadgeFollowsThermalStateOrReadingState) {
    struct ThermalCase {
        std::optional<SystemThermalState> state;  // none: no sample
        std::string text;
        SRGBColor color;
    };
    const std::vector<ThermalCase> thermal = {
        {std::nullopt, "热状态采集中", palette::tertiaryText},
        {SystemThermalState::nominal, "热状态正常", palette::success},
        {SystemThermalState::fair, "热状态偏热", palette::warning},
        {SystemThermalState::serious, "热状态较热", palette::danger},
        {SystemThermalState::critical, "热状态过热", palette::danger},
        // Without trip points the state is unknown for good: it reads "未知", never "collecting".
        {SystemThermalState::unknown, "热状态未知", palette::tertiaryText},
    };
    for (const auto& c : thermal) {
        // The temperature reading is unsupported in all of these rows, yet the badge changes from
        // row to row. That shows it depends on the thermal state and not on whether a temperature
        // could be read.
        SystemMetricSample sample = sampleWith([](auto& s) { s.temperatureCelsius = Reading::unsupported("x"); });
        if (c.state) sample.thermalState = *c.state;
        // An absent state is passed as a null sample, which must read as collecting. That keeps it
        // apart from a sample whose state is unknown, even though both badges share one colour.
        const HardwareStatusBadge badge = hardwareStatusBadge(HardwareCategory::temperature, c.state ? &sample : nullptr);
        EXPECT_EQ(badge.text, c.text);
        EXPECT_EQ(badge.color, c.color) << c.text;
    }

    struct ReadingCase {
        std::optional<Reading> fan;  // none: no sample
        HardwareReadingState state;
        std::string text;
        SRGBColor color;
    };
    // Six inputs fold into three states. No sample and warming up both count as collecting, and
    // the three kinds of failure share one badge. The current value is finer here: it has its own
    // word for a refused permission.
    const std::vector<ReadingCase> readings = {
        {std::nullopt, HardwareReadingState::collecting, "正在采集", palette::warning},
        {Reading::warmingUp(), HardwareReadingState::collecting, "正在采集", palette::warning},
        {Reading::available(2000, "hwmon"), HardwareReadingState::live, "数据正常", palette::success},
        {Reading::unsupported("x"), HardwareReadingState::unavailable, "当前不可用", palette::tertiaryText},
        {Reading::permissionDenied("x"), HardwareReadingState::unavailable, "当前不可用", palette::tertiaryText},
        {Reading::temporarilyUnavailable("x"), HardwareReadingState::unavailable, "当前不可用", palette::tertiaryText},
    };
    for (const auto& c : readings) {
        // The sample is built even when the case has no fan reading, but then it is not passed on:
        // the pointer below becomes null and stands for "no sample".
        const SystemMetricSample sample = sampleWith([&](auto& s) {
            if (c.fan) s.fanRPM = *c.fan;
        });
        const SystemMetricSample* latest = c.fan ? &sample : nullptr;
        EXPECT_EQ(hardwareReadingState(HardwareCategory::fan, latest), c.state) << c.text;
        const HardwareStatusBadge badge = hardwareStatusBadge(HardwareCategory::fan, latest);
        EXPECT_EQ(badge.text, c.text);
        EXPECT_EQ(badge.color, c.color) << c.text;
    }
}

// Two properties are checked without fixing the English wording: the unknown state is really
// translated, and it remains distinct from the text shown before the first sample.
TEST_F(HardwarePresentation, EnglishThermalWords) {
    chooseLanguage("en");
    SystemMetricSample sample;
    sample.thermalState = SystemThermalState::unknown;
    EXPECT_NE(hardwareStatusBadge(HardwareCategory::temperature, &sample).text, "热状态未知");
    EXPECT_NE(hardwareStatusBadge(HardwareCategory::temperature, nullptr).text,
              hardwareStatusBadge(HardwareCategory::temperature, &sample).text);
}

// Builds one moment of the trend. A reading left out becomes a gap, not a zero, which matters for
// averages. Elapsed seconds run from 0 at the left edge to 60 for now.
HardwareTrendPoint point(double elapsed, std::optional<double> cpu, std::optional<double> disk = std::nullopt,
                         std::optional<double> fan = std::nullopt) {
    HardwareTrendPoint p;
    p.elapsedSeconds = elapsed;
    p.cpu = cpu;
    p.diskBytesPerSecond = disk;
    p.fanRPM = fan;
    return p;
}

TEST_F(HardwarePresentation, PeakAndAverageOverASeriesWithGaps) {
    // Each series has holes in different places: CPU has three values among the five points, disk
    // and fan one each, and the graphics processor none.
    const std::vector<HardwareTrendPoint> points = {point(20, 12.5), point(30, std::nullopt, 950), point(40, 20),
                                                    point(50, std::nullopt, std::nullopt, 1234.5), point(60, 30.25)};
    const auto cpu = hardwareSeriesValues(HardwareCategory::cpu, points);
    // Gaps are dropped and the order of the rest is kept.
    EXPECT_EQ(cpu, (std::vector<double>{12.5, 20, 30.25}));
    EXPECT_EQ(hardwarePeakText(HardwareCategory::cpu, cpu, nullptr), "30%");
    // The average divides by the values present, not by the points: (12.5 + 20 + 30.25) / 3 is
    // 20.9 and gives "21%". Counting the two gaps as zeros would give 12.55 and "13%".
    EXPECT_EQ(hardwareAverageText(HardwareCategory::cpu, cpu, nullptr), "21%");
    // Halves round up in the series texts, so 12.5 reads "13%" here although the same number as a
    // current CPU value reads "12%".
    EXPECT_EQ(hardwarePeakText(HardwareCategory::cpu, {12.5}, nullptr), "13%");

    const auto disk = hardwareSeriesValues(HardwareCategory::disk, points);
    // Peak and average keep the MB/s unit for small rates as well. 950 bytes per second therefore
    // rounds to 0.0, where the current value would show "950 B/s".
    EXPECT_EQ(hardwarePeakText(HardwareCategory::disk, disk, nullptr), "0.0 MB/s");
    EXPECT_EQ(hardwareAverageText(HardwareCategory::disk, disk, nullptr), "0.0 MB/s");
    EXPECT_EQ(hardwarePeakText(HardwareCategory::fan, hardwareSeriesValues(HardwareCategory::fan, points), nullptr),
              "1,235 RPM");
    // One decimal is kept even when it is zero.
    EXPECT_EQ(formattedSeriesValue(HardwareCategory::temperature, 97.04), "97.0°C");

    const auto none = hardwareSeriesValues(HardwareCategory::gpu, points);
    EXPECT_TRUE(none.empty());
    // A value that is not a number becomes a dash, with the unit still attached.
    EXPECT_EQ(formattedSeriesValue(HardwareCategory::cpu, NAN), "—%");
}

// A reading that can never come is not "collecting": without values, peak, average
// and chart say what the current value says.
TEST_F(HardwarePresentation, AnEmptySeriesSpeaksTheReadingsState) {
    // One row covers three texts and a symbol, because they have to agree with each other. Peak
    // and average look at the series first and turn to the reading's state when it is empty; the
    // chart placeholder depends on the state alone.
    struct Case {
        const char* name;
        HardwareCategory category;
        std::optional<std::function<void(SystemMetricSample&)>> change;  // none: no sample yet
        std::vector<double> series;
        const char* peak;
        const char* average;
        const char* chart;
        std::string_view symbol;
    };
    // The symbol goes with the wording: the waveform while values may still come, the lock for a
    // refused permission and the info sign for other failures. A series of 10 and 30 gives a peak
    // of 30 and an average of 20, whatever the latest reading says.
    const std::vector<Case> cases = {
        {"no sample", HardwareCategory::temperature, std::nullopt, {}, "采集中", "采集中", "正在采集温度趋势…",
         "waveform.path.ecg"},
        {"warming up", HardwareCategory::cpu, [](auto& s) { s.cpuUsage = Reading::warmingUp(); }, {}, "采集中",
         "采集中", "正在采集CPU趋势…", "waveform.path.ecg"},
        {"no sensor", HardwareCategory::temperature,
         [](auto& s) { s.temperatureCelsius = Reading::unsupported("no sensor"); }, {}, "不可用", "不可用",
         "温度读数不可用", "info.circle"},
        {"no fan", HardwareCategory::fan, [](auto& s) { s.fanRPM = Reading::unsupported("no fan"); }, {}, "不可用",
         "不可用", "风扇读数不可用", "info.circle"},
        {"refused", HardwareCategory::fan, [](auto& s) { s.fanRPM = Reading::permissionDenied("EACCES"); }, {},
         "权限受限", "权限受限", "风扇读数权限受限", "lock.shield"},
        {"failed this time", HardwareCategory::gpu,
         [](auto& s) { s.gpuUsage = Reading::temporarilyUnavailable("busy"); }, {}, "不可用", "不可用",
         "GPU读数不可用", "info.circle"},
        {"memory refused", HardwareCategory::memory,
         [](auto& s) { s.memoryUsage = SensorReading<SystemMemoryUsage>::permissionDenied("x"); }, {}, "权限受限",
         "权限受限", "内存读数权限受限", "lock.shield"},
        // Values of the last 60 seconds still count when the reading fails now.
        {"failed after values", HardwareCategory::cpu,
         [](auto& s) { s.cpuUsage = Reading::temporarilyUnavailable("busy"); }, {10, 30}, "30%", "20%",
         "CPU读数不可用", "info.circle"},
        {"live", HardwareCategory::cpu, [](auto& s) { s.cpuUsage = Reading::available(30, "stat"); }, {10, 30},
         "30%", "20%", "正在采集CPU趋势…", "waveform.path.ecg"},
    };
    for (const auto& c : cases) {
        // Lives for the whole loop body, because latest points into it. It stays empty for the row
        // without a sample, and latest is then null.
        std::optional<SystemMetricSample> sample;
        if (c.change) sample = sampleWith(*c.change);
        const SystemMetricSample* latest = sample ? &*sample : nullptr;
        EXPECT_EQ(hardwarePeakText(c.category, c.series, latest), c.peak) << c.name;
        EXPECT_EQ(hardwareAverageText(c.category, c.series, latest), c.average) << c.name;
        EXPECT_EQ(hardwareTrendPlaceholder(c.category, latest),
                  (HardwareTrendPlaceholder{c.chart, c.symbol})) << c.name;
        // Ties the two functions together instead of trusting the table: with no values, the peak
        // must equal the current value text. Rows with a series are left out since their peak is a
        // number.
        if (c.series.empty() && latest) {
            EXPECT_EQ(hardwarePeakText(c.category, c.series, latest), hardwareCurrentValueText(c.category, latest))
                << c.name << ": the same word as the current value";
        }
    }
}

TEST_F(HardwarePresentation, ValueAxisPerCategory) {
    struct Case {
        HardwareCategory category;
        std::vector<double> values;
        double lower, upper;
        std::vector<double> ticks;  // empty: not checked
    };
    // Each axis has a default range that small values do not shrink. Percentages stay at 100 even
    // for a reading of 250. Temperature grows in steps of 15: 97 and 105 both end at 105, while 90
    // still fits the default. Disk and fan leave headroom above the peak: 20 gives 24 and 5000
    // gives 5750, but a fan at 3000 stays within the default 4000.
    const std::vector<Case> cases = {
        {HardwareCategory::temperature, {}, 30, 90, {45, 60, 75}},
        {HardwareCategory::temperature, {40, 89}, 30, 90, {45, 60, 75}},
        {HardwareCategory::temperature, {90}, 30, 90, {45, 60, 75}},
        // A processor at 97 °C stays on the plot: the top rises to the next multiple of 15.
        {HardwareCategory::temperature, {60, 97}, 30, 105, {45, 60, 75, 90}},
        {HardwareCategory::temperature, {105}, 30, 105, {45, 60, 75, 90}},
        {HardwareCategory::cpu, {250}, 0, 100, {0, 20, 40, 60, 80, 100}},
        {HardwareCategory::memory, {}, 0, 100, {}},
        {HardwareCategory::disk, {}, 0, 10, {0, 2, 4, 6, 8, 10}},
        {HardwareCategory::disk, {1, 5}, 0, 10, {}},
        {HardwareCategory::disk, {20}, 0, 24, {0, 5, 10, 15, 20}},
        {HardwareCategory::fan, {}, 0, 4000, {0, 1000, 2000, 3000, 4000}},
        {HardwareCategory::fan, {3000}, 0, 4000, {}},
        {HardwareCategory::fan, {5000}, 0, 5750, {}},
    };
    for (const auto& c : cases) {
        const HardwareValueAxis axis = hardwareValueAxis(c.category, c.values);
        // The number of values is part of the name, which helps to tell rows of the same category
        // apart when one fails.
        const std::string name = std::string(caseName(c.category)) + " " + std::to_string(c.values.size());
        EXPECT_DOUBLE_EQ(axis.lower, c.lower) << name;
        EXPECT_DOUBLE_EQ(axis.upper, c.upper) << name;
        if (!c.ticks.empty()) {
            EXPECT_EQ(axis.ticks, c.ticks) << name;
        }
        // Runs for each row, including those that list no ticks. A tick outside the range would
        // put its label and grid line off the plot.
        for (double tick : axis.ticks) {
            EXPECT_GE(tick, axis.lower);
            EXPECT_LE(tick, axis.upper);
        }
    }
}

TEST_F(HardwarePresentation, AxisLabelsAndPanelTexts) {
    // Disk labels keep a decimal only where there is one to show, so 12.34 gives "12.3" and 10
    // gives "10". Fan labels group thousands, and a percentage of 2.5 rounds up to 3.
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::disk, 12.34), "12.3");
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::disk, 10), "10");
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::fan, 4000), "4,000");
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::temperature, 45), "45");
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::cpu, 2.5), "3");
    // No label at all for a value that is not a number, unlike the series text, which shows a
    // dash.
    EXPECT_EQ(hardwareValueAxisLabel(HardwareCategory::cpu, NAN), "");
    // Converts elapsed time into time before now: 0 is a minute ago, 30 is half a minute ago and
    // 60 is the present. A position such as 12.5 gets an empty label.
    EXPECT_EQ(hardwareTimeAxisLabel(0), "-60s");
    EXPECT_EQ(hardwareTimeAxisLabel(30), "-30s");
    EXPECT_EQ(hardwareTimeAxisLabel(60), "现在");
    EXPECT_EQ(hardwareTimeAxisLabel(12.5), "");
    EXPECT_EQ(hardwareTrendPlaceholder(HardwareCategory::battery, nullptr).text, "正在采集电池趋势…");
    EXPECT_EQ(hardwareIntervalCaption(MonitoringInterval::tenSeconds), "每 10 秒更新");
}

TEST_F(HardwarePresentation, TabsAndBatteryFallback) {
    // The argument says whether the battery tab is shown. Battery comes last, so showing or hiding
    // it does not move the index of another tab.
    const auto six = visibleHardwareCategories(false);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six.front(), HardwareCategory::temperature);
    EXPECT_EQ(six.back(), HardwareCategory::fan);
    const auto seven = visibleHardwareCategories(true);
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(seven.back(), HardwareCategory::battery);

    // The selection changes in one case, when battery is selected and its tab disappears. The
    // other two lines guard against moving the user needlessly.
    EXPECT_EQ(categoryAfterBatteryVisibilityChange(HardwareCategory::battery, false), HardwareCategory::temperature);
    EXPECT_EQ(categoryAfterBatteryVisibilityChange(HardwareCategory::battery, true), HardwareCategory::battery);
    EXPECT_EQ(categoryAfterBatteryVisibilityChange(HardwareCategory::disk, false), HardwareCategory::disk);

    // caseName() gives the plain identifier that failure messages here use, while rawValue() gives
    // the Chinese word.
    EXPECT_EQ(caseName(HardwareCategory::temperature), "temperature");
    EXPECT_EQ(rawValue(HardwareCategory::memory), "内存");
    EXPECT_EQ(chartTitleKey(HardwareCategory::temperature), "温度趋势 · 60 秒");
    EXPECT_EQ(accentColor(HardwareCategory::temperature), palette::tintOrange);
    EXPECT_EQ(accentColor(HardwareCategory::fan), palette::tintBlue);
    // The compact and spacious sets differ in each width. Their first values, 96 and 128, match
    // the column widths the page test measures for a small and a large window.
    EXPECT_EQ(hardwareSummaryColumns(DashboardHorizontalSize::compact), (HardwareSummaryColumns{96, 96, 150, 14}));
    EXPECT_EQ(hardwareSummaryColumns(DashboardHorizontalSize::spacious), (HardwareSummaryColumns{128, 128, 184, 28}));
}

}  // namespace
}  // namespace quelvara
