#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

// One point of the processor and temperature charts.
struct HeatTrendPoint {
    double elapsedSeconds = 0;  // 0 at the window's start, the window length at the newest sample
    std::optional<double> cpu;
    std::optional<double> temperature;
    std::optional<double> fanRPM;
    std::optional<double> memoryPressure;  // never filled here
    std::optional<SystemThermalState> thermalState;
    bool operator==(const HeatTrendPoint&) const = default;

    static HeatTrendPoint make(const SystemMetricSample& sample, double elapsedSeconds);
};

// One point of the hardware charts; a reading that is not available is absent.
struct HardwareTrendPoint {
    Date timestamp{};
    double elapsedSeconds = 0;
    std::optional<double> cpu;
    std::optional<double> gpu;
    std::optional<double> memoryPercent;
    std::optional<double> temperature;
    std::optional<double> fanRPM;
    std::optional<double> diskBytesPerSecond;
    std::optional<double> networkReceivedBytesPerSecond;
    std::optional<double> networkSentBytesPerSecond;
    bool operator==(const HardwareTrendPoint&) const = default;

    static HardwareTrendPoint make(const SystemMetricSample& sample, double elapsedSeconds);
};

// At most this many points on the stride, plus the newest sample.
inline constexpr std::size_t kTrendPointBudget = 360;

// The samples of the last `windowSeconds`, measured back from the newest sample
// (not from now), thinned to every stride-th one plus the newest, each made into
// a point by `make(sample, elapsedSeconds)`. `samples` is in arrival order and
// random access (the history's deque, a vector); `firstSequence` is the running
// number of samples[0]. The stride counts on those numbers, not on the place in
// the window: a sample kept once stays kept while it is in the window (and the
// stride holds), so a new sample moves the trend instead of picking other samples
// of it, and a short peak does not blink on and off from one sample to the next.
template <class Samples, class Make>
auto thinnedTrendPoints(const Samples& samples, double windowSeconds, Make make, std::uint64_t firstSequence = 0) {
    using Point = decltype(make(samples[0], 0.0));
    std::vector<Point> points;
    if (samples.size() == 0) return points;
    const Date newest = samples[samples.size() - 1].timestamp;
    const Date windowStart = newest - Seconds(windowSeconds);

    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].timestamp >= windowStart) kept.push_back(i);
    }
    if (kept.empty()) return points;  // only when the window length is not a number
    const std::size_t stride = std::max<std::size_t>(1, (kept.size() + kTrendPointBudget - 1) / kTrendPointBudget);

    const auto add = [&](std::size_t position) {
        const SystemMetricSample& sample = samples[kept[position]];
        const double elapsed = windowSeconds + secondsBetween(newest, sample.timestamp);
        points.push_back(make(sample, std::max(0.0, std::min(elapsed, windowSeconds))));
    };
    points.reserve(kept.size() / stride + 2);
    const auto onStride = [&](std::size_t position) { return (firstSequence + kept[position]) % stride == 0; };
    std::size_t position = 0;
    while (position < kept.size() && !onStride(position)) ++position;
    for (; position < kept.size(); position += stride) add(position);
    if (!onStride(kept.size() - 1)) add(kept.size() - 1);
    return points;
}

template <class Samples>
std::vector<HeatTrendPoint> heatTrendPoints(const Samples& samples, double windowSeconds,
                                            std::uint64_t firstSequence = 0) {
    return thinnedTrendPoints(samples, windowSeconds, &HeatTrendPoint::make, firstSequence);
}

template <class Samples>
std::vector<HardwareTrendPoint> hardwareTrendPoints(const Samples& samples, double windowSeconds,
                                                    std::uint64_t firstSequence = 0) {
    return thinnedTrendPoints(samples, windowSeconds, &HardwareTrendPoint::make, firstSequence);
}

}  // namespace quelvara
