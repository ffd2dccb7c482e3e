/*
 * Joins the probes of the sampling side to the readers that take their figures from this Linux
 * machine, and hands them all to one new sampler. Each reader is built with its default arguments,
 * so a caller who wants other paths has to assemble a sampler by hand. Nothing is kept between
 * calls: two calls give two samplers with separate probes and readers.
 */
#include "platform/DefaultSampler.h"

#include <memory>

#include "platform/AppleSMCSysfsController.h"
#include "platform/DrmGPUBusyReader.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"
#include "platform/SysfsPowerSupplyReader.h"
#include "platform/SystemProcessMetricReader.h"
#include "platform/ThermalZoneReader.h"
#include "sampling/ThermalStateProbe.h"

namespace quelvara {

std::shared_ptr<SystemMetricSampler> makeDefaultSystemSampler() {
    // C++ fixes no order for evaluating these arguments, so no reader's constructor may count on
    // another having run first.
    return std::make_shared<SystemMetricSampler>(
        std::make_unique<MachCPUUsageProbe>(std::make_shared<ProcStatCPUTickReader>()),
        std::make_unique<ThermalStateProbe>(std::make_unique<ThermalZoneReader>()),
        std::make_unique<AppleSiliconSensorProbe>(std::make_shared<AppleSMCSysfsController>(),
                                                  std::make_shared<SystemProcessorBrandReader>()),
        std::make_unique<GPUUsageProbe>(std::make_shared<DrmGPUBusyReader>()),
        std::make_unique<DiskIOProbe>(std::make_shared<ProcDiskStatsReader>()),
        std::make_unique<MemoryUsageProbe>(std::make_shared<ProcMeminfoReader>()),
        std::make_unique<NetworkIOProbe>(std::make_shared<SysfsNetworkCounterReader>()),
        std::make_unique<ProcessMetricsProbe>(std::make_shared<SystemProcessMetricReader>()),
        std::make_unique<IOPowerSourcesBatteryProbe>(std::make_shared<SysfsPowerSupplyReader>()), Seconds(10));
}

}  // namespace quelvara
