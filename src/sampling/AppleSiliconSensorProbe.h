#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/Probes.h"
#include "sampling/SMCController.h"

namespace quelvara {

// The processor's brand text ("Apple M2 Pro", a board model), if the system names one.
class ProcessorBrandReading {
public:
    virtual ~ProcessorBrandReading() = default;
    virtual std::optional<std::string> cpuBrandString() = 0;
};

enum class ChipGeneration { m1, m2, m3, m4, m5 };

struct SMCKeyValue {
    std::vector<std::uint8_t> bytes;  // at most 32
    std::string dataType;
    bool operator==(const SMCKeyValue&) const = default;
};

// Processor temperature and fan speed from the system management controller.
// Keeps no state: every read opens a connection and closes it again.
class AppleSiliconSensorProbe final : public AppleSensorProbing {
public:
    AppleSiliconSensorProbe(std::shared_ptr<SMCServiceOpening> controller, std::shared_ptr<ProcessorBrandReading> brand);

    AppleSensorReadings readSensors() override;

    SensorReading<double> readCPUTemperature(SMCConnection& connection);
    SensorReading<double> readFanSpeed(SMCConnection& connection);
    static std::optional<SMCKeyValue> readKey(std::string_view key, SMCConnection& connection);
    static std::optional<SMCKeyData> callSMC(const SMCKeyData& request, SMCConnection& connection);
    static std::optional<double> decodeValue(std::span<const std::uint8_t> bytes, std::string_view dataType);

    std::optional<std::string> cpuBrandString();
    static std::vector<std::string> brandTokens(std::string_view brand);
    static std::optional<ChipGeneration> chipGeneration(std::string_view brand);
    static std::span<const std::string_view> cpuTemperatureKeys(ChipGeneration generation);
    static std::span<const std::string_view> smcServiceNames();

    static std::optional<double> averageCPUTemperature(std::span<const double> values);
    static std::optional<double> fanSpeed(std::span<const double> values);
    // Middle value, or the mean of the two middle values; none for an empty list.
    static std::optional<double> median(std::vector<double> values);

private:
    std::shared_ptr<SMCServiceOpening> controller_;
    std::shared_ptr<ProcessorBrandReading> brand_;
};

}  // namespace quelvara
