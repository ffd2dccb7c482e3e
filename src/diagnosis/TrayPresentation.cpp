/*
 * Turns the latest system sample and the ranked tasks into the texts, symbol and figures of the
 * tray display. makeTrayPresentation first settles on one state, and the title, headline, duration
 * and symbol all follow from it. An abnormal state brings a task and a count of further ones,
 * while the other states bring a status message instead. Nothing is remembered between calls, so
 * the caller has to supply the time the abnormal state began.
 */
#include "diagnosis/TrayPresentation.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

#include "diagnosis/HeatRule.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "services/NumberText.h"

namespace quelvara {
namespace {

std::string systemNumber(double value, int fractionDigits) {
    return formatDecimal(value, fractionDigits, localeService().systemNumberLocale(), true);
}

// Collecting has no word of its own and yields the application name untranslated, as trayTitle
// does for that state.
std::string stateWord(TrayPresentationState state) {
    switch (state) {
        case TrayPresentationState::observing:
            return localized("观察中");
        case TrayPresentationState::normal:
            return localized("正常");
        case TrayPresentationState::highLoad:
            return localized("负载高");
        case TrayPresentationState::actionRecommended:
            return localized("建议处理");
        case TrayPresentationState::collecting:
            break;
    }
    return "Quelvara";
}

std::string symbolName(TrayPresentationState state) {
    switch (state) {
        case TrayPresentationState::observing:
            return "eye";
        case TrayPresentationState::normal:
            return "checkmark.circle.fill";
        case TrayPresentationState::highLoad:
            return "exclamationmark.triangle.fill";
        case TrayPresentationState::actionRecommended:
            return "exclamationmark.octagon.fill";
        case TrayPresentationState::collecting:
            break;
    }
    return "waveform.path.ecg";
}

std::string statusMessage(TrayPresentationState state) {
    switch (state) {
        case TrayPresentationState::observing:
            return localized("正在观察系统状态");
        case TrayPresentationState::normal:
            return localized("当前未发现需要处理的持续高负载");
        // Meant for the states that are not abnormal; high load and action recommended would land
        // here too and read as collecting.
        default:
            break;
    }
    return localized("正在采集系统状态");
}

// A permission-denied reading shows the short word and keeps its full text for
// assistive technologies.
TrayPresentationMetric metric(std::string id, std::string title, const SensorReading<double>& reading,
                                 std::string value) {
    TrayPresentationMetric result{std::move(id), std::move(title), std::move(value), std::nullopt};
    if (reading.state() == SensorReadingState::permissionDenied) {
        // The full text has to be copied before the short word overwrites it.
        result.accessibilityValue = result.value;
        result.value = localized("受限");
    }
    return result;
}

}  // namespace

TrayPresentationState trayPresentationState(const SystemMetricSample* sample, std::optional<double> topTaskCPU) {
    if (sample == nullptr) return TrayPresentationState::collecting;
    // Tested before the hot rule so that a sample meeting both gets the more urgent state.
    if (isActionRecommendedSample(*sample)) return TrayPresentationState::actionRecommended;
    if (isHotSample(*sample, topTaskCPU)) return TrayPresentationState::highLoad;
    // An unknown thermal state counts only once both load rules have failed; it does not hide a
    // high load.
    if (sample->thermalState == SystemThermalState::unknown) return TrayPresentationState::observing;
    return TrayPresentationState::normal;
}

std::string trayHeadline(TrayPresentationState state) {
    switch (state) {
        case TrayPresentationState::observing:
            return localized("观察中");
        case TrayPresentationState::normal:
            return localized("系统状态正常");
        case TrayPresentationState::highLoad:
            return localized("负载高");
        case TrayPresentationState::actionRecommended:
            return localized("建议处理");
        case TrayPresentationState::collecting:
            break;
    }
    return localized("正在采集系统状态");
}

TrayPresentationTask TrayPresentationTask::make(const DashboardTask& task) {
    return {task.application, systemNumber(task.cpu, 0) + "%", task.duration};
}

std::string trayTemperatureText(double celsius) {
    // Half-open range: for a threshold of 75 it covers 74.0 up to but not including 75.0, so a
    // reading at the threshold shows it.
    const auto justBelow = [celsius](double threshold) { return celsius >= threshold - 1.0 && celsius < threshold; };
    if (justBelow(kHotTemperatureCelsius) || justBelow(kActionTemperatureCelsius)) {
        // 74.96 becomes floor(749.6) / 10 = 74.9, where whole-degree rounding would show 75. A cut
        // that leaves no tenths, such as 74.05, is shown as 74.
        const double cut = std::floor(celsius * 10.0) / 10.0;
        return systemNumber(cut, cut == std::floor(cut) ? 0 : 1);
    }
    return systemNumber(celsius, 0);
}

std::string trayTitle(TrayPresentationState state, const SystemMetricSample* sample) {
    if (state == TrayPresentationState::collecting) return "Quelvara";
    const double* celsius = sample ? sample->temperatureCelsius.value() : nullptr;
    // Without a temperature the state word stands alone, even for normal, so the title is not left
    // empty.
    if (celsius == nullptr) return stateWord(state);
    const std::string degrees = trayTemperatureText(*celsius) + "°";
    if (state == TrayPresentationState::normal) return degrees;
    return stateWord(state) + " · " + degrees;
}

std::optional<std::string> trayDurationText(TrayPresentationState state, const SystemMetricSample* sample,
                                               std::optional<Date> abnormalStartedAt) {
    if (!isAbnormal(state) || sample == nullptr) return std::nullopt;
    if (!abnormalStartedAt) return localized("刚刚出现");
    // Measured up to the sample's own timestamp, not the current time, so the same sample gives
    // the same duration again.
    const double elapsed = secondsBetween(*abnormalStartedAt, sample->timestamp);
    // Written as a negation so that NaN also takes this branch, as do a start later than the
    // sample and anything under a minute.
    if (!(elapsed >= 60.0)) return localized("刚刚出现");
    return localizedFormat("已持续 %@", {formatDuration(elapsed, DurationStyle::minutes)});
}

TrayPresentationMetric trayTemperatureMetric(const SensorReading<double>& reading) {
    const double* celsius = reading.value();
    // A reading without a value falls back to displayText, whose result metric then shortens if
    // permission was denied.
    return metric("temperature", localized("温度"), reading,
                  celsius ? trayTemperatureText(*celsius) + "°C" : displayText(reading, 0, "°C"));
}

TrayPresentation makeTrayPresentation(const SystemMetricSample* sample, const std::vector<DashboardTask>& tasks,
                                            std::optional<Date> abnormalStartedAt) {
    // Relies on the list being ranked, with the top task first; an empty list has no front to
    // read.
    const std::optional<double> topTaskCPU = tasks.empty() ? std::nullopt : std::optional<double>(tasks.front().cpu);
    TrayPresentation result;
    result.state = trayPresentationState(sample, topTaskCPU);
    result.menuTitle = trayTitle(result.state, sample);
    result.headline = trayHeadline(result.state);
    result.durationText = trayDurationText(result.state, sample, abnormalStartedAt);
    result.symbolName = symbolName(result.state);

    // Without a sample every figure reads as warming up.
    const SystemMetricSample empty;
    // Binds to one of two existing objects without copying; empty lives until the function
    // returns.
    const SystemMetricSample& readings = sample ? *sample : empty;
    result.cpu = metric("cpu", "CPU", readings.cpuUsage, displayText(readings.cpuUsage, 0, "%"));
    // Uses its own function instead of displayText so that the figure follows the same
    // near-threshold rule as the title.
    result.temperature = trayTemperatureMetric(readings.temperatureCelsius);
    result.fan = metric("fan", localized("风扇"), readings.fanRPM, displayText(readings.fanRPM, 0, " RPM"));

    if (isAbnormal(result.state)) {
        int attention = 0;
        for (const DashboardTask& task : tasks) {
            // Low-impact tasks are neither shown nor counted, so the primary task need not be the
            // first in the list.
            if (task.energy == ResourceImpact::low) continue;
            if (attention++ == 0) result.primaryTask = TrayPresentationTask::make(task);
        }
        // The primary task is not counted again: three qualifying tasks leave 2. With none, the
        // check keeps the count at 0 instead of -1.
        result.remainingAttentionTaskCount = attention > 0 ? attention - 1 : 0;
    } else {
        result.statusMessage = statusMessage(result.state);
    }
    return result;
}

}  // namespace quelvara
