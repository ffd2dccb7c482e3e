/*
 * Turns one system sample into one chart point, for the heat charts or for the hardware charts.
 * The caller supplies the elapsed position, and optional readings are carried over as they are, so
 * a missing reading stays absent instead of turning into zero.
 */
#include "diagnosis/TrendPoints.h"

namespace quelvara {

HeatTrendPoint HeatTrendPoint::make(const SystemMetricSample& sample, double elapsedSeconds) {
    HeatTrendPoint point;
    point.elapsedSeconds = elapsedSeconds;
    point.cpu = sample.cpuUsage.optionalValue();
    point.temperature = sample.temperatureCelsius.optionalValue();
    point.fanRPM = sample.fanRPM.optionalValue();
    // Copied without an availability check, so the point's optional state is set even when the
    // sample's state is unknown.
    point.thermalState = sample.thermalState;
    return point;
}

HardwareTrendPoint HardwareTrendPoint::make(const SystemMetricSample& sample, double elapsedSeconds) {
    HardwareTrendPoint point;
    point.timestamp = sample.timestamp;
    point.elapsedSeconds = elapsedSeconds;
    point.cpu = sample.cpuUsage.optionalValue();
    point.gpu = sample.gpuUsage.optionalValue();
    point.temperature = sample.temperatureCelsius.optionalValue();
    point.fanRPM = sample.fanRPM.optionalValue();
    point.diskBytesPerSecond = sample.diskBytesPerSecond.optionalValue();
    if (const SystemMemoryUsage* memory = sample.memoryUsage.value()) {
        // A total of zero gives 0 percent and avoids the division; 6 GB used of 16 GB gives 37.5.
        // Without a memory reading the field stays empty.
        point.memoryPercent = memory->totalBytes == 0 ? 0.0
                                                      : static_cast<double>(memory->usedBytes) /
                                                            static_cast<double>(memory->totalBytes) * 100.0;
    }
    if (const NetworkThroughput* network = sample.networkThroughput.value()) {
        point.networkReceivedBytesPerSecond = network->receivedBytesPerSecond;
        point.networkSentBytesPerSecond = network->sentBytesPerSecond;
    }
    return point;
}

}  // namespace quelvara
