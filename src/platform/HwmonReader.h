#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/HwmonSensorProbe.h"

namespace quelvara {

// The reader's access to the files, so that tests can refuse a read with any errno
// (as root, permissions alone cannot).
class SysfsFileAccess {
public:
    virtual ~SysfsFileAccess() = default;
    // The entry names of a directory, without "." and ".."; none on failure, with the errno.
    virtual std::optional<std::vector<std::string>> listDirectory(const std::filesystem::path& path, int& error) = 0;
    // At most `limit` bytes of a file; none on failure, with the errno.
    virtual std::optional<std::string> readFile(const std::filesystem::path& path, int& error, std::size_t limit) = 0;
};

// The real files.
std::shared_ptr<SysfsFileAccess> systemFileAccess();

// "temp3_input" → temperature channel 3, attribute "input"; the names the reader uses.
struct HwmonAttributeName {
    enum class Kind { temperature, fan };
    Kind kind = Kind::temperature;
    int index = 0;
    std::string_view attribute;
    bool operator==(const HwmonAttributeName&) const = default;
};
std::optional<HwmonAttributeName> parseHwmonAttributeName(std::string_view fileName);
// A channel's input: a signed decimal integer with surrounding blanks; none for anything else.
std::optional<std::int64_t> parseHwmonValue(std::string_view text);

// The kernel's hardware monitors under <root>/hwmon<N>/ (name, temp<N>_input and
// _label in millidegrees Celsius, fan<N>_input in RPM), devices in number order.
// A device whose attributes sit on its parent (drivers on the old registration,
// applesmc among them) is read from hwmon<N>/device/. Temperatures are read only
// for the processor's drivers (HwmonSensorProbe::family); another device's
// are listed by number, without label or value. Fans are read for every device.
class HwmonReader final : public HardwareMonitorReading {
public:
    explicit HwmonReader(std::filesystem::path root = "/sys/class/hwmon",
                         std::shared_ptr<SysfsFileAccess> files = systemFileAccess());
    HwmonListing readHardwareMonitors() override;

private:
    std::optional<HwmonDevice> readDevice(const std::filesystem::path& directory);

    std::filesystem::path root_;
    std::shared_ptr<SysfsFileAccess> files_;
};

}  // namespace quelvara
