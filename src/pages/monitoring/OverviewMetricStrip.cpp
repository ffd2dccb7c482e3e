#include "pages/monitoring/OverviewMetricStrip.h"

#include <cmath>

#include "services/Localization.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {

std::string_view thermalStateWordKey(SystemThermalState state) {
    switch (state) {
        case SystemThermalState::nominal: return "正常";
        case SystemThermalState::fair: return "尚可";
        case SystemThermalState::serious: return "严重";
        case SystemThermalState::critical: return "临界";
        case SystemThermalState::unknown: break;
    }
    return "未知";
}

std::string readingText(const SystemMetricSample* latest, const SensorReading<double> SystemMetricSample::*reading,
                        int fractionDigits, std::string_view suffix) {
    if (!latest) return localized("采集中");
    return displayText(latest->*reading, fractionDigits, suffix);
}

OverviewMetricCard card(SRGBColor tint, SRGBColor fill, std::string value, std::string detail,
                        std::string objectName) {
    std::string spoken = localizedFormat("%@ %@", {detail, value});
    return {tint, fill, std::move(value), std::move(detail), std::move(objectName), std::move(spoken)};
}

}  // namespace

std::string fiveMinuteCPUAverageText(const std::vector<HeatTrendPoint>& points) {
    double sum = 0;
    int count = 0;
    for (const HeatTrendPoint& point : points) {
        // Values that are not finite never come from the store; leaving them out keeps the mean a number.
        if (point.elapsedSeconds >= kOverviewTrendWindowSeconds - 300 && point.cpu && std::isfinite(*point.cpu)) {
            sum += *point.cpu;
            ++count;
        }
    }
    if (count == 0) return localized("采集中");
    const double mean = sum / count;
    if (!std::isfinite(mean)) return localized("采集中");
    return std::to_string(roundHalfAwayFromZero(mean)) + "%";
}

std::string overviewTemperatureStateText(const SystemMetricSample* latest) {
    if (!latest) return localized("采集中");
    return localizedFormat("状态%@", {localized(thermalStateWordKey(latest->thermalState))});
}

std::array<OverviewMetricCard, 4> overviewMetricCards(const SystemMetricSample* latest,
                                                      const std::vector<HeatTrendPoint>& trendPoints,
                                                      const OverviewFourthMetricPresentation& fourth) {
    const bool battery = fourth.kind == OverviewFourthMetricKind::battery;
    return {{
        card(DashboardPalette::success, DashboardPalette::successFill,
             readingText(latest, &SystemMetricSample::temperatureCelsius, 1, "°C"),
             localizedFormat("当前温度 · %@", {overviewTemperatureStateText(latest)}), "liveMetric-temperature"),
        card(DashboardPalette::warning, DashboardPalette::warningFill,
             readingText(latest, &SystemMetricSample::cpuUsage, 0, "%"),
             localizedFormat("CPU 负载 · 近 5 分钟平均 %@", {fiveMinuteCPUAverageText(trendPoints)}), "liveMetric-cpu"),
        card(DashboardPalette::accent, DashboardPalette::accentFill,
             readingText(latest, &SystemMetricSample::fanRPM, 0, " rpm"), localized("风扇转速 · 自动调速"),
             "liveMetric-fan"),
        card(battery ? DashboardPalette::success : DashboardPalette::primaryText,
             battery ? DashboardPalette::successFill : DashboardPalette::subtleFill, fourth.value, fourth.detail,
             fourth.accessibilityID),
    }};
}

}  // namespace quelvara
