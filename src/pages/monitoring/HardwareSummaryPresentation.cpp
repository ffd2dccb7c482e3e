/*
 * Turns the latest sample and the trend points into the texts, colours and widths of the hardware
 * summary. hardwareSummaryViewState() gathers them for one category: the current value and the
 * badge come from the latest sample, the peak and the average from a series made by
 * hardwareSeriesValues(). The sample decides the peak and average texts only when that series is
 * empty. The functions keep no state between calls, and where a text is needed without a sample,
 * it says that data is still being collected.
 */
#include "pages/monitoring/HardwareSummaryPresentation.h"

#include <algorithm>
#include <cmath>

#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

// The battery has no reading in this switch and gives nullopt, which hardwareReadingState() treats
// as collecting.
std::optional<SensorReadingState> readingStateOf(HardwareCategory category, const SystemMetricSample& sample) {
    switch (category) {
        case HardwareCategory::temperature:
            return sample.temperatureCelsius.state();
        case HardwareCategory::cpu:
            return sample.cpuUsage.state();
        case HardwareCategory::gpu:
            return sample.gpuUsage.state();
        case HardwareCategory::memory:
            return sample.memoryUsage.state();
        case HardwareCategory::disk:
            return sample.diskBytesPerSecond.state();
        case HardwareCategory::fan:
            return sample.fanRPM.state();
        case HardwareCategory::battery:
            break;
    }
    return std::nullopt;
}

// Plain digits of a whole number rounded half away from zero; "—" for no number.
std::string wholeNumber(double value) {
    // Tested before rounding, because NaN and infinity have no whole-number form. Finite values
    // round as in 58.5 to "59" and -0.5 to "-1".
    if (!std::isfinite(value)) return "—";
    return std::to_string(roundHalfAwayFromZero(value));
}

std::string memoryPercentText(const SystemMemoryUsage& usage) {
    // A total of zero gives 0% instead of a division by zero. The casts make the division
    // floating-point: 12 of 16 units give 0.75 and so "75%".
    const double percent =
        usage.totalBytes == 0 ? 0.0 : static_cast<double>(usage.usedBytes) / static_cast<double>(usage.totalBytes) * 100;
    return wholeNumber(percent) + "%";
}

// Unsupported and temporarily unavailable share one word, and denied permission has its own. The
// other two states leave the switch and get the collecting word.
std::string stateWord(SensorReadingState state) {
    switch (state) {
        case SensorReadingState::unsupported:
        case SensorReadingState::temporarilyUnavailable:
            return localized("不可用");
        case SensorReadingState::permissionDenied:
            return localized("权限受限");
        case SensorReadingState::available:
        case SensorReadingState::warmingUp:
            break;
    }
    return localized("采集中");
}

}  // namespace

// nullopt has two causes: there is no sample, or the category is the battery.
std::optional<SensorReadingState> hardwareSensorState(HardwareCategory category, const SystemMetricSample* latest) {
    if (latest == nullptr) return std::nullopt;
    return readingStateOf(category, *latest);
}

// Folds the five sensor states into three. Denied permission counts as unavailable here, and only
// hardwareUnavailableWord() tells it apart again. No sample and no reading both count as
// collecting.
HardwareReadingState hardwareReadingState(HardwareCategory category, const SystemMetricSample* latest) {
    if (latest == nullptr) return HardwareReadingState::collecting;
    const auto state = readingStateOf(category, *latest);
    if (!state) return HardwareReadingState::collecting;
    switch (*state) {
        case SensorReadingState::available:
            return HardwareReadingState::live;
        case SensorReadingState::warmingUp:
            return HardwareReadingState::collecting;
        case SensorReadingState::unsupported:
        case SensorReadingState::permissionDenied:
        case SensorReadingState::temporarilyUnavailable:
            break;
    }
    return HardwareReadingState::unavailable;
}

std::optional<std::string> hardwareUnavailableWord(HardwareCategory category, const SystemMetricSample* latest) {
    if (hardwareReadingState(category, latest) != HardwareReadingState::unavailable) return std::nullopt;
    // Both dereferences hold because of the check above: hardwareReadingState() returns
    // unavailable only for a non-null sample whose category has a state.
    return stateWord(*readingStateOf(category, *latest));
}

std::string hardwareCurrentValueText(HardwareCategory category, const SystemMetricSample* latest) {
    if (latest == nullptr) return localized("采集中");
    const SystemMetricSample& s = *latest;
    switch (category) {
        case HardwareCategory::temperature:
            // Every state shows its own word: a machine without a sensor is not "collecting".
            return displayText(s.temperatureCelsius, 1, "°C");
        case HardwareCategory::cpu:
            return displayText(s.cpuUsage, 0, "%");
        case HardwareCategory::gpu:
            return displayText(s.gpuUsage, 0, "%");
        case HardwareCategory::memory:
            // value() gives a null pointer when there is no reading, and then the state's word
            // stands in for the percentage.
            if (const SystemMemoryUsage* usage = s.memoryUsage.value()) return memoryPercentText(*usage);
            return stateWord(s.memoryUsage.state());
        case HardwareCategory::disk:
            if (const double* rate = s.diskBytesPerSecond.value()) return formatByteRate(*rate);
            // Reached only when there is no rate, so this call is for the state's word, not for a
            // number.
            return displayText(s.diskBytesPerSecond, 0, "");
        case HardwareCategory::fan:
            return displayText(s.fanRPM, 0, " RPM");
        case HardwareCategory::battery:
            break;
    }
    return localized("采集中");
}

HardwareStatusBadge thermalStateWord(const SystemMetricSample* latest) {
    if (latest == nullptr) return {localized("采集中"), DashboardPalette::tertiaryText};
    switch (latest->thermalState) {
        case SystemThermalState::nominal:
            return {localized("正常"), DashboardPalette::success};
        case SystemThermalState::fair:
            return {localized("偏热"), DashboardPalette::warning};
        case SystemThermalState::serious:
            return {localized("较热"), DashboardPalette::danger};
        case SystemThermalState::critical:
            // Same colour as the serious state; only the word tells the two apart.
            return {localized("过热"), DashboardPalette::danger};
        case SystemThermalState::unknown:
            break;
    }
    // Without trip points the state stays unknown on every sample: it is not still coming.
    return {localized("未知"), DashboardPalette::tertiaryText};
}

HardwareStatusBadge hardwareStatusBadge(HardwareCategory category, const SystemMetricSample* latest) {
    if (category == HardwareCategory::temperature) {
        // The temperature badge reports the system's thermal state, not the state of the sensor.
        // With an unsupported sensor and a nominal state it still reads "热状态正常" in the success
        // colour, while the current value says that there is no reading.
        HardwareStatusBadge word = thermalStateWord(latest);
        return {localizedFormat("热状态%@", {word.text}), word.color};
    }
    switch (hardwareReadingState(category, latest)) {
        case HardwareReadingState::live:
            return {localized("数据正常"), DashboardPalette::success};
        case HardwareReadingState::collecting:
            return {localized("正在采集"), DashboardPalette::warning};
        case HardwareReadingState::unavailable:
            break;
    }
    return {localized("当前不可用"), DashboardPalette::tertiaryText};
}

std::optional<double> hardwareSeriesValue(HardwareCategory category, const HardwareTrendPoint& point) {
    switch (category) {
        case HardwareCategory::temperature:
            return point.temperature;
        case HardwareCategory::cpu:
            return point.cpu;
        case HardwareCategory::gpu:
            return point.gpu;
        case HardwareCategory::memory:
            return point.memoryPercent;
        case HardwareCategory::disk:
            // Scales bytes to decimal megabytes, so 2,500,000 becomes 2.5. This matches the "MB/s"
            // that formattedSeriesValue() appends, so the two must change together.
            if (point.diskBytesPerSecond) return *point.diskBytesPerSecond / 1'000'000;
            return std::nullopt;
        case HardwareCategory::fan:
            return point.fanRPM;
        case HardwareCategory::battery:
            break;
    }
    return std::nullopt;
}

// Missing values are skipped, not counted as zero. Points of 40, nothing and 60 give {40, 60} and
// an average of 50, where a zero would pull it down to about 33. The result no longer lines up
// with the points by index.
std::vector<double> hardwareSeriesValues(HardwareCategory category, const std::vector<HardwareTrendPoint>& points) {
    std::vector<double> values;
    values.reserve(points.size());
    for (const auto& point : points) {
        if (auto value = hardwareSeriesValue(category, point)) values.push_back(*value);
    }
    return values;
}

// Expects the value in the unit that hardwareSeriesValue() returns, which for the disk is
// megabytes per second, not bytes.
std::string formattedSeriesValue(HardwareCategory category, double value) {
    const NumberFormatLocale locale = localeService().systemNumberLocale();
    switch (category) {
        case HardwareCategory::temperature:
            return formatDecimal(value, 1, locale, true) + "°C";
        case HardwareCategory::disk:
            return formatDecimal(value, 1, locale, true) + " MB/s";
        case HardwareCategory::fan:
            if (!std::isfinite(value)) return "— RPM";
            // Rounded before formatting, so that halves go away from zero whatever the formatter
            // does: 1200.5 becomes 1201. The finite check has to come first for the same reason as
            // in wholeNumber().
            return formatDecimal(static_cast<double>(roundHalfAwayFromZero(value)), 0, locale, true) + " RPM";
        case HardwareCategory::cpu:
        case HardwareCategory::gpu:
        case HardwareCategory::memory:
        case HardwareCategory::battery:
            break;
    }
    return wholeNumber(value) + "%";
}

namespace {

// What an empty series reads: a reading that cannot come is not "collecting".
std::string emptySeriesText(HardwareCategory category, const SystemMetricSample* latest) {
    return hardwareUnavailableWord(category, latest).value_or(localized("采集中"));
}

}  // namespace

std::string hardwarePeakText(HardwareCategory category, const std::vector<double>& series,
                             const SystemMetricSample* latest) {
    if (series.empty()) return emptySeriesText(category, latest);
    // max_element() on an empty range returns the end, which must not be dereferenced, so the
    // empty case has to leave earlier.
    return formattedSeriesValue(category, *std::max_element(series.begin(), series.end()));
}

std::string hardwareAverageText(HardwareCategory category, const std::vector<double>& series,
                                const SystemMetricSample* latest) {
    if (series.empty()) return emptySeriesText(category, latest);
    double sum = 0;
    for (double value : series) sum += value;
    // The empty check above also rules out a division by zero. Rounding is left to the formatting,
    // after the mean is taken: 40 and 61 give 50.5, shown as "51%" for a percentage category.
    return formattedSeriesValue(category, sum / static_cast<double>(series.size()));
}

// There are only two sets of widths: each size class other than compact gets the wider one.
HardwareSummaryColumns hardwareSummaryColumns(DashboardHorizontalSize size) {
    if (size == DashboardHorizontalSize::compact) return {96, 96, 150, 14};
    return {128, 128, 184, 28};
}

HardwareSummaryViewState hardwareSummaryViewState(HardwareCategory category, const SystemMetricSample* latest,
                                                  const std::vector<double>& series) {
    // The values are matched to the fields by position, so their order must follow the struct.
    // Right after a sensor drops out, the current value can show a state word while peak and
    // average still show numbers from the remaining series.
    return {localized(currentCaptionKey(category)), hardwareCurrentValueText(category, latest),
            hardwareStatusBadge(category, latest), hardwarePeakText(category, series, latest),
            hardwareAverageText(category, series, latest)};
}

}  // namespace quelvara
