#include "pages/live-diagnosis/CorrelationTrendChart.h"

#include <cmath>

#include "services/Localization.h"

namespace quelvara {

namespace {

// A value no curve can pass through counts as no value.
std::optional<double> finiteOrAbsent(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

std::string elapsedAxisLabel(double x) {
    const double age = kCorrelationWindowSeconds - x;
    if (!(age >= 1)) return localized("现在");  // also NaN
    // Beyond any chart position; keeps the conversion below defined.
    const double bounded = std::min(age, 1.0e15);
    if (bounded >= 60) return "-" + std::to_string(static_cast<long long>(bounded / 60)) + "m";
    return "-" + std::to_string(static_cast<long long>(bounded)) + "s";
}

std::vector<AxisLabelText> correlationXAxisLabels() {
    std::vector<AxisLabelText> labels;
    for (const double value : {0.0, 100.0, 200.0, 300.0}) labels.push_back({value, elapsedAxisLabel(value)});
    return labels;
}

std::vector<AxisLabelText> correlationYAxisLabels() {
    std::vector<AxisLabelText> labels;
    for (const int value : {0, 25, 50, 75, 100}) labels.push_back({static_cast<double>(value), std::to_string(value)});
    return labels;
}

CorrelationSeriesValues correlationSeriesValues(const std::vector<HeatTrendPoint>& points) {
    CorrelationSeriesValues values;
    values.x.reserve(points.size());
    values.cpu.reserve(points.size());
    values.temperature.reserve(points.size());
    for (const HeatTrendPoint& point : points) {
        values.x.push_back(point.elapsedSeconds);
        values.cpu.push_back(finiteOrAbsent(point.cpu));
        values.temperature.push_back(finiteOrAbsent(point.temperature));
    }
    return values;
}

}  // namespace quelvara
