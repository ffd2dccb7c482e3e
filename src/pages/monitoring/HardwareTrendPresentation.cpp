/*
 * Computes the value axis and the wording of the trend chart, without touching any widget. A
 * category and its series become a range with tick positions, and the label functions then turn
 * single marks into text. The placeholder is chosen from the state of the latest reading, so a
 * denied or missing reading is told apart from one still on its way. Nothing is stored between
 * calls; equal inputs in the same locale give equal results, which lets a caller compare them to
 * see whether the chart needs a new setup.
 */
#include "pages/monitoring/HardwareTrendPresentation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "services/Localization.h"
#include "services/NumberText.h"

namespace quelvara {
namespace {

constexpr double kTemperatureLower = 30;
constexpr double kTemperatureUpper = 90;
constexpr double kTemperatureStep = 15;

// Skips NaN and infinities. An empty series, or one with no finite value, gives minus infinity,
// which callers must handle before scaling it.
double largest(const std::vector<double>& values) {
    double result = -INFINITY;
    for (double value : values) {
        if (std::isfinite(value)) result = std::max(result, value);
    }
    return result;
}

}  // namespace

// Divides the range into about desiredCount parts and rounds the step up to a round number. For 0
// to 100 and 5 the rough step is 20, so the step is 20 and the ticks are 0, 20, 40, 60, 80, 100:
// the count is of intervals, not of ticks. For 0 to 36 the rough 7.2 becomes 10, giving 0, 10, 20,
// 30. An empty, reversed or non-finite range gives no ticks.
std::vector<double> automaticTicks(double lower, double upper, int desiredCount) {
    std::vector<double> ticks;
    if (!std::isfinite(lower) || !std::isfinite(upper) || upper <= lower || desiredCount < 1) return ticks;
    const double rough = (upper - lower) / desiredCount;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The small tolerance keeps a rough step that lies a rounding error above a candidate from
        // jumping to the next larger one.
        if (factor * magnitude >= rough * (1 - 1e-9)) {
            step = factor * magnitude;
            break;
        }
    }
    // First multiple of the step at or above lower; the tolerance keeps a lower bound that is
    // already a multiple from being skipped.
    const double first = std::ceil(lower / step - 1e-9) * step;
    for (int i = 0; i < 1000; ++i) {
        // Each tick is computed from the first instead of adding the step repeatedly, so rounding
        // errors do not pile up. The loop limit caps the list at 1000 ticks.
        const double tick = first + i * step;
        if (tick > upper + step * 1e-9) break;
        // A tick that is zero but for rounding becomes exactly 0.0, so its label cannot show a
        // stray tiny or negative value.
        ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    return ticks;
}

HardwareValueAxis hardwareValueAxis(HardwareCategory category, const std::vector<double>& seriesValues) {
    const double top = largest(seriesValues);
    HardwareValueAxis axis;
    switch (category) {
        case HardwareCategory::temperature: {
            axis.lower = kTemperatureLower;
            // Without higher readings the ticks are 45, 60 and 75, and the two edges stay
            // unlabelled. A peak of 97 raises the top to ceil(97 / 15) * 15 = 105 and adds a tick
            // at 90. Minus infinity from an empty series fails the comparison and leaves 90.
            axis.upper = kTemperatureUpper;
            // A processor above 90 °C would leave the plot: raise the top to the next step.
            if (top > kTemperatureUpper) axis.upper = std::ceil(top / kTemperatureStep) * kTemperatureStep;
            for (double tick = 45; tick < axis.upper; tick += kTemperatureStep) axis.ticks.push_back(tick);
            return axis;
        }
        case HardwareCategory::disk:
            // Leaves 20 percent of headroom above the peak but never goes below 10, so small
            // transfers do not fill the plot: a peak of 50 gives 60, a peak of 3 gives 10. The
            // finite check covers the empty series.
            axis.upper = std::isfinite(top) ? std::max(1.2 * top, 10.0) : 10.0;
            break;
        case HardwareCategory::fan:
            axis.upper = std::isfinite(top) ? std::max(1.15 * top, 4000.0) : 4000.0;
            break;
        // These keep the default range of 0 to 100 whatever the series holds.
        case HardwareCategory::cpu:
        case HardwareCategory::gpu:
        case HardwareCategory::memory:
        case HardwareCategory::battery:
            break;
    }
    axis.ticks = automaticTicks(axis.lower, axis.upper, 5);
    return axis;
}

// Disk values are rounded to tenths first and only then tested for being whole, so 9.96 reads as
// 10 and not 10.0, while a tick at 2.5 keeps its decimal. A non-finite value gives an empty label.
std::string hardwareValueAxisLabel(HardwareCategory category, double value) {
    if (!std::isfinite(value)) return {};
    if (category == HardwareCategory::disk) {
        const double tenths = std::round(value * 10) / 10;
        const bool whole = tenths == std::floor(tenths);
        return formatDecimal(tenths, whole ? 0 : 1, localeService().systemNumberLocale(), true);
    }
    const long long whole = roundHalfAwayFromZero(value);
    if (category == HardwareCategory::fan) {
        return formatDecimal(static_cast<double>(whole), 0, localeService().systemNumberLocale(), true);
    }
    return std::to_string(whole);
}

// Positions count up towards now, labels count back from it: 45 gives 60 - 45 = 15 seconds ago.
// Fractional positions get no label.
std::string hardwareTimeAxisLabel(double value) {
    if (!std::isfinite(value) || value != std::floor(value)) return {};
    if (value == 60) return localized("现在");
    return localizedFormat("-%ds", {static_cast<std::int64_t>(60 - value)});
}

std::string hardwareSeriesName(HardwareCategory category) { return localized(rawValue(category)); }

// Only an unavailable reading gets a final message, with permission denied singled out. No sample
// at all counts as collecting. The symbol names are string literals, so the string_view in the
// result stays valid for as long as the caller keeps it.
HardwareTrendPlaceholder hardwareTrendPlaceholder(HardwareCategory category, const SystemMetricSample* latest) {
    const std::string series = hardwareSeriesName(category);
    if (hardwareReadingState(category, latest) == HardwareReadingState::unavailable) {
        if (hardwareSensorState(category, latest) == SensorReadingState::permissionDenied) {
            return {localizedFormat("%@读数权限受限", {series}), "lock.shield"};
        }
        return {localizedFormat("%@读数不可用", {series}), "info.circle"};
    }
    return {localizedFormat("正在采集%@趋势…", {series}), "waveform.path.ecg"};
}

std::string hardwareIntervalCaption(MonitoringInterval interval) {
    return localizedFormat("每 %d 秒更新", {std::int64_t{wholeSeconds(interval)}});
}

}  // namespace quelvara
