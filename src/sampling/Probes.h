/*
 * Sets the contracts that concrete probes such as HwmonSensorProbe and MemoryUsageProbe implement.
 * Most operations return a SensorReading, so a failed read is an ordinary value with its reason.
 * Operations with a Date parameter get the sample time from the caller, which lets
 * ProcessMetricsProbe measure rates between two calls.
 */
#pragma once

#include <vector>

#include "sampling/SampleModel.h"

namespace quelvara {

// One operation per interface, so every reading can be replaced in tests.

class CPUUsageProbing {
public:
    virtual ~CPUUsageProbing() = default;
    virtual SensorReading<double> sampleCPUUsage() = 0;
};

class ThermalStateProbing {
public:
    virtual ~ThermalStateProbing() = default;
    virtual SystemThermalState currentThermalState() = 0;
};

// The two travel together because HwmonSensorProbe takes both from one listing; either can fail
// while the other is available.
struct HwmonSensorReadings {
    SensorReading<double> temperatureCelsius;
    SensorReading<double> fanRPM;
    bool operator==(const HwmonSensorReadings&) const = default;
};

class HwmonSensorProbing {
public:
    virtual ~HwmonSensorProbing() = default;
    virtual HwmonSensorReadings readSensors() = 0;
};

class GPUUsageProbing {
public:
    virtual ~GPUUsageProbing() = default;
    virtual SensorReading<double> sampleGPUUsage() = 0;
};

class DiskIOProbing {
public:
    virtual ~DiskIOProbing() = default;
    virtual SensorReading<double> sampleDiskThroughput(Date at) = 0;
};

class MemoryUsageProbing {
public:
    virtual ~MemoryUsageProbing() = default;
    virtual SensorReading<SystemMemoryUsage> sampleMemoryUsage() = 0;
};

class NetworkIOProbing {
public:
    virtual ~NetworkIOProbing() = default;
    virtual SensorReading<NetworkThroughput> sampleNetworkThroughput(Date at) = 0;
};

class ProcessMetricsProbing {
public:
    virtual ~ProcessMetricsProbing() = default;
    // A plain list, so an empty result carries no reason.
    virtual std::vector<ProcessMetric> sampleProcesses(Date at) = 0;
};

class BatteryPowerProbing {
public:
    virtual ~BatteryPowerProbing() = default;
    virtual BatteryPowerReadings readBatteryPower(Date at) = 0;
};

}  // namespace quelvara
