#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// One temperature or fan channel of a hardware-monitor device, as read: its number
// N (temp<N>_…, fan<N>_…), its label, and the raw input (millidegrees Celsius or
// RPM) or why there is none.
struct HwmonChannel {
    int index = 0;
    std::optional<std::string> label;  // absent when there is no readable label file
    std::optional<std::int64_t> value;
    int error = 0;  // the errno of a failed input read; 0 with no value: not a number
    bool operator==(const HwmonChannel&) const = default;
};

// One hardware-monitor device: its driver name and its channels in number order.
struct HwmonDevice {
    std::string name;
    std::vector<HwmonChannel> temperatures;
    std::vector<HwmonChannel> fans;
    bool operator==(const HwmonDevice&) const = default;
};

// Every device in a fixed order; `error` is the errno when the class itself could not be listed.
struct HwmonListing {
    std::vector<HwmonDevice> devices;
    int error = 0;
    bool operator==(const HwmonListing&) const = default;
};

// The kernel's hardware monitors (on Linux the system management controller is one of them).
class HardwareMonitorReading {
public:
    virtual ~HardwareMonitorReading() = default;
    virtual HwmonListing readHardwareMonitors() = 0;
};

// The processor's temperature driver families, in the order they are tried.
enum class ProcessorSensorFamily { intelCoretemp, amdK10temp, appleSMC, systemOnChip, acpiThermalZone };

// The chosen family's processor channels, in reading order; what the key list was.
struct ProcessorChannels {
    ProcessorSensorFamily family = ProcessorSensorFamily::acpiThermalZone;
    std::string driver;  // the hwmon name of the devices read
    std::vector<HwmonChannel> channels;
};

// Processor temperature and fan speed from the hardware monitors. Keeps no state:
// every read lists the devices afresh.
class HwmonSensorProbe final : public HwmonSensorProbing {
public:
    explicit HwmonSensorProbe(std::shared_ptr<HardwareMonitorReading> monitors);

    HwmonSensorReadings readSensors() override;

    static SensorReading<double> readCPUTemperature(std::span<const HwmonDevice> devices);
    static SensorReading<double> readFanSpeed(std::span<const HwmonDevice> devices);

    // The first family, in order, that has a processor channel on some device; none when no device has one.
    static std::optional<ProcessorChannels> processorChannels(std::span<const HwmonDevice> devices);
    // Whether a channel of a device of `family` is one of the processor's.
    static bool isProcessorChannel(ProcessorSensorFamily family, const HwmonChannel& channel);
    static std::optional<ProcessorSensorFamily> family(std::string_view driverName);
    // Fans of every device in device order, at most this many.
    static constexpr std::size_t kMaxFans = 8;

    static std::optional<double> averageCPUTemperature(std::span<const double> values);
    static std::optional<double> fanSpeed(std::span<const double> values);
    // Middle value, or the mean of the two middle values; none for an empty list.
    static std::optional<double> median(std::vector<double> values);

private:
    std::shared_ptr<HardwareMonitorReading> monitors_;
};

}  // namespace quelvara
