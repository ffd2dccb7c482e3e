#include "platform/DefaultSampler.h"

#include <memory>

#include "platform/AppleSMCSysfsController.h"
#include "platform/SystemProcessMetricReader.h"
#include "platform/ThermalZoneReader.h"
#include "sampling/ThermalStateProbe.h"

namespace quelvara {

namespace {

// replaced by the real probe
class PendingCPUUsageProbe final : public CPUUsageProbing {
public:
    SensorReading<double> sampleCPUUsage() override { return SensorReading<double>::warmingUp(); }
};

// replaced by the real probe
class PendingGPUUsageProbe final : public GPUUsageProbing {
public:
    SensorReading<double> sampleGPUUsage() override { return SensorReading<double>::warmingUp(); }
};

// replaced by the real probe
class PendingDiskIOProbe final : public DiskIOProbing {
public:
    SensorReading<double> sampleDiskThroughput(Date) override { return SensorReading<double>::warmingUp(); }
};

// replaced by the real probe
class PendingMemoryUsageProbe final : public MemoryUsageProbing {
public:
    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override {
        return SensorReading<SystemMemoryUsage>::warmingUp();
    }
};

// replaced by the real probe
class PendingNetworkIOProbe final : public NetworkIOProbing {
public:
    SensorReading<NetworkThroughput> sampleNetworkThroughput(Date) override {
        return SensorReading<NetworkThroughput>::warmingUp();
    }
};

// replaced by the real probe
class PendingBatteryProbe final : public BatteryPowerProbing {
public:
    BatteryPowerReadings readBatteryPower(Date) override { return BatteryPowerReadings::waitingForFirstRead(); }
};

}  // namespace

std::shared_ptr<SystemMetricSampler> makeDefaultSystemSampler() {
    return std::make_shared<SystemMetricSampler>(
        std::make_unique<PendingCPUUsageProbe>(),
        std::make_unique<ThermalStateProbe>(std::make_unique<ThermalZoneReader>()),
        std::make_unique<AppleSiliconSensorProbe>(std::make_shared<AppleSMCSysfsController>(),
                                                  std::make_shared<SystemProcessorBrandReader>()), std::make_unique<PendingGPUUsageProbe>(),
        std::make_unique<PendingDiskIOProbe>(), std::make_unique<PendingMemoryUsageProbe>(),
        std::make_unique<PendingNetworkIOProbe>(), std::make_unique<ProcessMetricsProbe>(std::make_shared<SystemProcessMetricReader>()),
        std::make_unique<PendingBatteryProbe>(), Seconds(10));
}

}  // namespace quelvara
