/*
 * Turns the latest sample, the ranked tasks and the start of an abnormal spell into the texts and
 * symbol of the menu bar. makeMenuBarPresentation classifies the sample once, and that one state
 * then picks the title, headline, symbol, duration and either a status message or an attention
 * task, so these parts agree with each other. The functions keep nothing between calls.
 */
#include "diagnosis/MenuBarPresentation.h"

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

// No default label, so a compiler with switch warnings on can point out a state added later. The
// collecting state leaves the switch and gets the program name, which is not translated.
std::string stateWord(MenuBarPresentationState state) {
    switch (state) {
        case MenuBarPresentationState::observing:
            return localized("观察中");
        case MenuBarPresentationState::normal:
            return localized("正常");
        case MenuBarPresentationState::highLoad:
            return localized("负载高");
        case MenuBarPresentationState::actionRecommended:
            return localized("建议处理");
        case MenuBarPresentationState::collecting:
            break;
    }
    return "Quelvara";
}

// These are SF Symbols names, identifiers rather than text, so they must not be localised.
std::string symbolName(MenuBarPresentationState state) {
    switch (state) {
        case MenuBarPresentationState::observing:
            return "eye";
        case MenuBarPresentationState::normal:
            return "checkmark.circle.fill";
        case MenuBarPresentationState::highLoad:
            return "exclamationmark.triangle.fill";
        case MenuBarPresentationState::actionRecommended:
            return "exclamationmark.octagon.fill";
        case MenuBarPresentationState::collecting:
            break;
    }
    return "waveform.path.ecg";
}

// The two abnormal states would also end in the collecting sentence; makeMenuBarPresentation
// avoids that by asking only when the state is not abnormal.
std::string statusMessage(MenuBarPresentationState state) {
    switch (state) {
        case MenuBarPresentationState::observing:
            return localized("正在观察系统状态");
        case MenuBarPresentationState::normal:
            return localized("当前未发现需要处理的持续高负载");
        default:
            break;
    }
    return localized("正在采集系统状态");
}

// A permission-denied reading shows the short word and keeps its full text for
// assistive technologies.
MenuBarPresentationMetric metric(std::string id, std::string title, const SensorReading<double>& reading,
                                 std::string value) {
    MenuBarPresentationMetric result{std::move(id), std::move(title), std::move(value), std::nullopt};
    if (reading.state() == SensorReadingState::permissionDenied) {
        // The full text has to be copied before the next line overwrites it. It is whatever the
        // caller passed as `value`.
        result.accessibilityValue = result.value;
        result.value = localized("受限");
    }
    return result;
}

}  // namespace

MenuBarPresentationState menuBarPresentationState(const SystemMetricSample* sample, std::optional<double> topTaskCPU) {
    // Must come first, since the rules below dereference the sample.
    if (sample == nullptr) return MenuBarPresentationState::collecting;
    // Tested before the hot rule so that a sample matching both gets the stronger state.
    if (isActionRecommendedSample(*sample)) return MenuBarPresentationState::actionRecommended;
    if (isHotSample(*sample, topTaskCPU)) return MenuBarPresentationState::highLoad;
    // Reached only when neither load rule matched, so an unknown thermal state never hides a high
    // load found from other readings.
    if (sample->thermalState == SystemThermalState::unknown) return MenuBarPresentationState::observing;
    return MenuBarPresentationState::normal;
}

std::string menuBarHeadline(MenuBarPresentationState state) {
    switch (state) {
        case MenuBarPresentationState::observing:
            return localized("观察中");
        case MenuBarPresentationState::normal:
            return localized("系统状态正常");
        case MenuBarPresentationState::highLoad:
            return localized("负载高");
        case MenuBarPresentationState::actionRecommended:
            return localized("建议处理");
        case MenuBarPresentationState::collecting:
            break;
    }
    return localized("正在采集系统状态");
}

// The CPU share is shown in whole percent: 37.2 becomes "37%".
MenuBarPresentationTask MenuBarPresentationTask::make(const DashboardTask& task) {
    return {task.application, systemNumber(task.cpu, 0) + "%", task.duration};
}

std::string menuBarTemperatureText(double celsius) {
    // The range includes threshold - 1 and excludes the threshold: for 75 it is 74.0 up to, but
    // not including, 75.0.
    const auto justBelow = [celsius](double threshold) { return celsius >= threshold - 1.0 && celsius < threshold; };
    if (justBelow(kHotTemperatureCelsius) || justBelow(kActionTemperatureCelsius)) {
        // Plain rounding would show 74.96 as 75. Here floor(749.6) / 10 gives 74.9, which stays
        // below the threshold.
        const double cut = std::floor(celsius * 10.0) / 10.0;
        // A cut that lands on a whole number drops its decimal: 74.04 is cut to 74.0 and reads
        // "74".
        return systemNumber(cut, cut == std::floor(cut) ? 0 : 1);
    }
    return systemNumber(celsius, 0);
}

std::string menuBarTitle(MenuBarPresentationState state, const SystemMetricSample* sample) {
    if (state == MenuBarPresentationState::collecting) return "Quelvara";
    const double* celsius = sample ? sample->temperatureCelsius.value() : nullptr;
    // A sample without a temperature still gives a title, the state word alone.
    if (celsius == nullptr) return stateWord(state);
    const std::string degrees = menuBarTemperatureText(*celsius) + "°";
    // The normal state shows only the figure, so 61.2 reads "61°"; the other states put their word
    // in front of it.
    if (state == MenuBarPresentationState::normal) return degrees;
    return stateWord(state) + " · " + degrees;
}

std::optional<std::string> menuBarDurationText(MenuBarPresentationState state, const SystemMetricSample* sample,
                                               std::optional<Date> abnormalStartedAt) {
    if (!isAbnormal(state) || sample == nullptr) return std::nullopt;
    if (!abnormalStartedAt) return localized("刚刚出现");
    // Measured up to the sample's timestamp and not the current time, so the same arguments give
    // the same duration.
    const double elapsed = secondsBetween(*abnormalStartedAt, sample->timestamp);
    // The negated comparison also catches a NaN, and a start later than the sample gives a
    // negative value that ends here too. 59.9 s still counts as just appeared; 60 s is the first
    // to show minutes.
    if (!(elapsed >= 60.0)) return localized("刚刚出现");
    return localizedFormat("已持续 %@", {formatDuration(elapsed, DurationStyle::minutes)});
}

MenuBarPresentationMetric menuBarTemperatureMetric(const SensorReading<double>& reading) {
    const double* celsius = reading.value();
    // An available value goes through menuBarTemperatureText so that the panel and the title show
    // the same figure near a threshold. Otherwise displayText supplies the wording, which metric
    // may move to the accessibility value.
    return metric("temperature", localized("温度"), reading,
                  celsius ? menuBarTemperatureText(*celsius) + "°C" : displayText(reading, 0, "°C"));
}

MenuBarPresentation makeMenuBarPresentation(const SystemMetricSample* sample, const std::vector<DashboardTask>& tasks,
                                            std::optional<Date> abnormalStartedAt) {
    // Takes the first task as the top one, so callers must pass the list already ranked. An empty
    // list gives no figure rather than zero.
    const std::optional<double> topTaskCPU = tasks.empty() ? std::nullopt : std::optional<double>(tasks.front().cpu);
    MenuBarPresentation result;
    result.state = menuBarPresentationState(sample, topTaskCPU);
    result.menuTitle = menuBarTitle(result.state, sample);
    result.headline = menuBarHeadline(result.state);
    result.durationText = menuBarDurationText(result.state, sample, abnormalStartedAt);
    result.symbolName = symbolName(result.state);

    // Without a sample every figure reads as warming up.
    const SystemMetricSample empty;
    // Binds to one of two existing objects without a copy; `empty` is a local of the whole
    // function, so the reference stays valid to the end.
    const SystemMetricSample& readings = sample ? *sample : empty;
    result.cpu = metric("cpu", "CPU", readings.cpuUsage, displayText(readings.cpuUsage, 0, "%"));
    result.temperature = menuBarTemperatureMetric(readings.temperatureCelsius);
    result.fan = metric("fan", localized("风扇"), readings.fanRPM, displayText(readings.fanRPM, 0, " RPM"));

    if (isAbnormal(result.state)) {
        int attention = 0;
        for (const DashboardTask& task : tasks) {
            if (task.energy == ResourceImpact::low) continue;
            // Only the first task that is not low becomes the primary one; the rest are just
            // counted. With four tasks of which the first is low, the second is primary and the
            // count ends at 3, leaving 2 remaining.
            if (attention++ == 0) result.primaryTask = MenuBarPresentationTask::make(task);
        }
        // An abnormal state can occur with no attention task at all; the test keeps the remainder
        // at 0 instead of -1, and primaryTask stays empty.
        result.remainingAttentionTaskCount = attention > 0 ? attention - 1 : 0;
    } else {
        result.statusMessage = statusMessage(result.state);
    }
    return result;
}

}  // namespace quelvara
