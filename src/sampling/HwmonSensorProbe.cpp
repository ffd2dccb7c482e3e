/*
 * Turns one listing of the hardware monitors into two readings, processor temperature and fan
 * speed. readSensors takes the listing and settles the case where no device has a channel;
 * otherwise it hands the same devices to readCPUTemperature and readFanSpeed, so both results come
 * from one read. Temperature goes through processorChannels, which settles on a single driver
 * family, and then averageCPUTemperature; fans go through fanSpeed and median. Both paths fall
 * back in the same order: a usable value, then a permission refusal, then unsupported.
 */
#include "sampling/HwmonSensorProbe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "services/Localization.h"

namespace quelvara {

namespace {

constexpr std::string_view kNoService = "系统没有可连接的硬件监控芯片（hwmon）服务";
constexpr std::string_view kRefused = "硬件监控芯片（hwmon）连接被系统拒绝（%@）";
constexpr std::string_view kNoTemperature = "未发现可识别的处理器温度通道";
constexpr std::string_view kNoFan = "硬件监控芯片（hwmon）未返回明确的风扇 RPM";

// The order is the priority: processorChannels stops at the first family with a processor channel.
// The last two accept channels without looking at labels, so they come after the families that can
// name theirs.
constexpr std::array kFamilies{ProcessorSensorFamily::intelCoretemp, ProcessorSensorFamily::amdK10temp,
                               ProcessorSensorFamily::appleSMC, ProcessorSensorFamily::systemOnChip,
                               ProcessorSensorFamily::acpiThermalZone};

// Any other errno, such as ENOENT, ends in an unsupported reading instead of a denied one.
bool isRefusal(int error) { return error == EACCES || error == EPERM; }

// The refusal in the system's own words for its errno ("Permission denied").
std::string refusalText(int error) {
    // glibc returns null for an errno it does not know, hence the fallback text.
    const char* words = ::strerrordesc_np(error);
    return localizedFormat(kRefused, {std::string(words != nullptr ? words : "Unknown error")});
}

// all_of is true for an empty range, so without the empty check a bare "Core " would pass as a
// numbered label.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<prefix><digits>", as "Core 3" or "Tccd1".
bool numbered(std::string_view label, std::string_view prefix) {
    return label.starts_with(prefix) && isDigits(label.substr(prefix.size()));
}

// The first refusal among the channels, or 0.
int refusalAmong(std::span<const HwmonChannel> channels) {
    for (const HwmonChannel& channel : channels) {
        if (isRefusal(channel.error)) return channel.error;
    }
    // 0 can stand for "none" because EACCES and EPERM are both nonzero; callers test the result
    // directly as a condition.
    return 0;
}

bool hasChannel(const HwmonDevice& device) { return !device.temperatures.empty() || !device.fans.empty(); }

}  // namespace

HwmonSensorProbe::HwmonSensorProbe(std::shared_ptr<HardwareMonitorReading> monitors)
    : monitors_(std::move(monitors)) {}

HwmonSensorReadings HwmonSensorProbe::readSensors() {
    const HwmonListing listing = monitors_->readHardwareMonitors();
    // Also true for an empty list. The listing's error is looked at only in this branch, so
    // devices that were listed are used even when an error came with them.
    if (std::none_of(listing.devices.begin(), listing.devices.end(), hasChannel)) {
        if (isRefusal(listing.error)) {
            const std::string message = refusalText(listing.error);
            return {SensorReading<double>::permissionDenied(message), SensorReading<double>::permissionDenied(message)};
        }
        const std::string message = localized(kNoService);
        return {SensorReading<double>::unsupported(message), SensorReading<double>::unsupported(message)};
    }
    return {readCPUTemperature(listing.devices), readFanSpeed(listing.devices)};
}

// Exact names, except for the thermal zones: "cpu_thermal" and "soc_thermal" match, while
// "gpu_thermal" gives none and its device is skipped.
std::optional<ProcessorSensorFamily> HwmonSensorProbe::family(std::string_view name) {
    if (name == "coretemp") return ProcessorSensorFamily::intelCoretemp;
    if (name == "k10temp" || name == "zenpower") return ProcessorSensorFamily::amdK10temp;
    if (name == "applesmc") return ProcessorSensorFamily::appleSMC;
    // Thermal-zone devices of a system on chip: the zone's type with '-' made '_'.
    if (name.ends_with("_thermal") && (name.starts_with("cpu") || name.starts_with("soc"))) {
        return ProcessorSensorFamily::systemOnChip;
    }
    if (name == "acpitz") return ProcessorSensorFamily::acpiThermalZone;
    return std::nullopt;
}

bool HwmonSensorProbe::isProcessorChannel(ProcessorSensorFamily family, const HwmonChannel& channel) {
    // A channel without a label is known only by its number, which names no processor key.
    const std::string_view label = channel.label ? std::string_view(*channel.label) : std::string_view();
    // An unlabelled channel has an empty label here, which fails the tests of the first three
    // families but still passes for the last two.
    switch (family) {
        case ProcessorSensorFamily::intelCoretemp:
            return numbered(label, "Package id ") || numbered(label, "Core ");
        case ProcessorSensorFamily::amdK10temp:
            return label == "Tctl" || label == "Tdie" || numbered(label, "Tccd");
        case ProcessorSensorFamily::appleSMC:
            // The controller's processor keys: TC0P, TC0D, TC1C…, and the PECI value TCXC.
            return label.size() == 4 && label.starts_with("TC") &&
                   ((label[2] >= '0' && label[2] <= '9') || label == "TCXC");
        case ProcessorSensorFamily::systemOnChip:
        case ProcessorSensorFamily::acpiThermalZone:
            return true;
    }
    return false;
}

std::optional<ProcessorChannels> HwmonSensorProbe::processorChannels(std::span<const HwmonDevice> devices) {
    for (const ProcessorSensorFamily candidate : kFamilies) {
        ProcessorChannels found{candidate, {}, {}};
        for (const HwmonDevice& device : devices) {
            // An unknown driver gives nullopt, which differs from every candidate, so it is
            // skipped here too.
            if (family(device.name) != candidate) continue;
            for (const HwmonChannel& channel : device.temperatures) {
                if (!isProcessorChannel(candidate, channel)) continue;
                // The first device with a matching channel names the source, even if a later one
                // of the same family has another name, as with k10temp and zenpower.
                if (found.driver.empty()) found.driver = device.name;
                found.channels.push_back(channel);
            }
        }
        if (candidate == ProcessorSensorFamily::intelCoretemp) {
            // The package sensors when there are any, else the cores.
            const auto isPackage = [](const HwmonChannel& c) { return numbered(*c.label, "Package id "); };
            // Dereferencing the label is valid because isProcessorChannel has already rejected
            // unlabelled channels for this family. With "Package id 0", "Core 0" and "Core 1",
            // only the package stays, so the cores do not weigh in the mean.
            if (std::any_of(found.channels.begin(), found.channels.end(), isPackage)) {
                std::erase_if(found.channels, [&](const HwmonChannel& c) { return !isPackage(c); });
            }
        }
        // Channels count even when their input could not be read. A family whose reads all failed
        // is therefore still chosen, and its refusal gets reported instead of a later family's
        // value.
        if (!found.channels.empty()) return found;
    }
    return std::nullopt;
}

SensorReading<double> HwmonSensorProbe::readCPUTemperature(std::span<const HwmonDevice> devices) {
    const auto generation = processorChannels(devices);
    if (!generation) return SensorReading<double>::unsupported(localized(kNoTemperature));

    std::vector<double> values;
    for (const HwmonChannel& channel : generation->channels) {
        // The raw input is in millidegrees: 45500 becomes 45.5.
        if (channel.value) values.push_back(static_cast<double>(*channel.value) / 1000.0);
    }
    if (const auto mean = averageCPUTemperature(values)) {
        return SensorReading<double>::available(*mean, "hwmon " + generation->driver + " CPU temperature sensors");
    }
    // Reached only without a usable value, so one readable channel is enough to hide refusals on
    // the others.
    if (const int refusal = refusalAmong(generation->channels)) {
        return SensorReading<double>::permissionDenied(refusalText(refusal));
    }
    return SensorReading<double>::unsupported(localized(kNoTemperature));
}

SensorReading<double> HwmonSensorProbe::readFanSpeed(std::span<const HwmonDevice> devices) {
    std::vector<HwmonChannel> fans;
    std::vector<double> values;
    std::vector<std::string> drivers;  // of the fans that gave a usable speed, in device order
    for (const HwmonDevice& device : devices) {
        for (const HwmonChannel& fan : device.fans) {
            // This leaves only the inner loop, but the count stays at the limit, so later devices
            // add nothing either.
            if (fans.size() == kMaxFans) break;
            // Stored before the value is checked: an unreadable fan takes one of the places, and
            // refusalAmong needs its errno below.
            fans.push_back(fan);
            if (!fan.value) continue;
            const double rpm = static_cast<double>(*fan.value);
            values.push_back(rpm);
            // fanSpeed on this one value serves as the range test. A stopped fan gives an optional
            // holding 0.0, which counts as present, so its driver is named; the search keeps each
            // name from appearing twice.
            if (fanSpeed(std::span(&rpm, 1)) &&
                std::find(drivers.begin(), drivers.end(), device.name) == drivers.end()) {
                drivers.push_back(device.name);
            }
        }
    }
    if (const auto speed = fanSpeed(values)) {
        std::string names;
        for (const std::string& driver : drivers) names += (names.empty() ? "" : ", ") + driver;
        return SensorReading<double>::available(*speed, "hwmon " + names + " fan sensors");
    }
    if (const int refusal = refusalAmong(fans)) return SensorReading<double>::permissionDenied(refusalText(refusal));
    return SensorReading<double>::unsupported(localized(kNoFan));
}

std::optional<double> HwmonSensorProbe::averageCPUTemperature(std::span<const double> values) {
    double sum = 0;
    std::size_t kept = 0;
    for (const double value : values) {
        // Both limits are included. For 48, 52 and 0 the 0 is left out of sum and count alike,
        // giving 50 and not 33.3.
        if (std::isfinite(value) && value >= 10.0 && value <= 125.0) {
            sum += value;
            ++kept;
        }
    }
    if (kept == 0) return std::nullopt;
    return sum / static_cast<double>(kept);
}

// Stopped fans do not pull the result down: 0, 1200 and 1400 give 1300. Only zeros give 0.0, and
// none is returned when no value is within range.
std::optional<double> HwmonSensorProbe::fanSpeed(std::span<const double> values) {
    std::vector<double> positive;
    bool anyValid = false;
    for (const double value : values) {
        if (!std::isfinite(value) || value < 0.0 || value > 20000.0) continue;
        anyValid = true;
        if (value > 0.0) positive.push_back(value);
    }
    if (!positive.empty()) return median(std::move(positive));
    if (anyValid) return 0.0;
    return std::nullopt;
}

std::optional<double> HwmonSensorProbe::median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    // For 900, 1000, 1200 and 3000, middle is 2, so the result is (1000 + 1200) / 2 = 1100.
    return (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace quelvara
