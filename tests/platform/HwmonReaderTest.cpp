#include "platform/HwmonReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

namespace quelvara {
namespace {

namespace fs = std::filesystem;
using Reading = SensorReading<double>;

fs::path fixture(const std::string& name) { return fs::path(QUELVARA_FIXTURE_DIR) / name; }

HwmonSensorReadings readFixture(const std::string& name) {
    return HwmonSensorProbe(std::make_shared<HwmonReader>(fixture(name))).readSensors();
}

// Each family of machine gives the reading it must, read from its own tree.
TEST(HwmonFixtures, EachMachineGivesItsReadings) {
    struct Case {
        const char* tree;
        Reading temperature;
        Reading fan;
    };
    const Reading noFan = Reading::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM");
    const Case cases[] = {
        // The package sensor, not the cores; acpitz and the NVMe are left alone.
        {"hwmon-intel-laptop", Reading::available(62, "hwmon coretemp CPU temperature sensors"),
         Reading::available(2650, "hwmon thinkpad fan sensors")},
        // Tctl, Tccd1, Tccd2; fans 1200, 0, 1300, 0, 0 and the GPU's 0: the median of the turning ones.
        {"hwmon-amd-desktop", Reading::available((65.25 + 60.5 + 58.25) / 3, "hwmon k10temp CPU temperature sensors"),
         Reading::available(1250, "hwmon nct6775, amdgpu fan sensors")},
        // TC0D, TC0P and TCXC; the ambient and graphics keys do not count.
        {"hwmon-intel-mac", Reading::available(68, "hwmon applesmc CPU temperature sensors"),
         Reading::available(2050, "hwmon applesmc fan sensors")},
        {"hwmon-arm-board", Reading::available(47.236, "hwmon cpu_thermal CPU temperature sensors"), noFan},
        {"hwmon-nvme-gpu", Reading::unsupported("未发现可识别的处理器温度通道"), noFan},
        // 130 °C lies outside the window; only the first eight fans count (1000 … 8000).
        {"hwmon-edge", Reading::available(45, "hwmon k10temp CPU temperature sensors"),
         Reading::available(4500, "hwmon nct6775 fan sensors")},
        {"hwmon-fans-stopped", Reading::available(46, "hwmon acpitz CPU temperature sensors"),
         Reading::available(0, "hwmon thinkpad fan sensors")},
        // Missing input, not a number, negative, absurd: only Core 4's 55 °C remains; no fan is usable.
        {"hwmon-odd", Reading::available(55, "hwmon coretemp CPU temperature sensors"), noFan},
        {"no-such-tree", Reading::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务"),
         Reading::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const auto readings = readFixture(c.tree);
        if (c.temperature.isAvailable() && readings.temperatureCelsius.isAvailable()) {
            EXPECT_NEAR(*readings.temperatureCelsius.value(), *c.temperature.value(), 1e-9);
            EXPECT_EQ(*readings.temperatureCelsius.source(), *c.temperature.source());
        } else {
            EXPECT_EQ(readings.temperatureCelsius, c.temperature);
        }
        EXPECT_EQ(readings.fanRPM, c.fan);
    }
}

TEST(HwmonReader, ListsDevicesInNumberOrderWithTheirChannelsAsRead) {
    const auto listing = HwmonReader(fixture("hwmon-odd")).readHardwareMonitors();
    EXPECT_EQ(listing.error, 0);
    // hwmon2 has no name: not a device.
    ASSERT_EQ(listing.devices.size(), 2u);
    const HwmonDevice& core = listing.devices[0];
    EXPECT_EQ(core.name, "coretemp");
    const std::vector<HwmonChannel> expected{
        {2, "Core 0", std::nullopt, ENOENT},       // label without input
        {3, "Core 1", std::nullopt, 0},            // not a number
        {4, "Core 2", -5000, 0},
        {5, "Core 3", 999999999, 0},
        {6, "Core 4", 55000, 0},
        {7, std::nullopt, 70000, 0},               // no label: known by its number
    };
    EXPECT_EQ(core.temperatures, expected);
    EXPECT_TRUE(core.fans.empty());
    EXPECT_EQ(listing.devices[1].fans.size(), 3u);

    // The Mac controller's attributes sit on its platform device.
    const auto mac = HwmonReader(fixture("hwmon-intel-mac")).readHardwareMonitors();
    ASSERT_EQ(mac.devices.size(), 1u);
    EXPECT_EQ(mac.devices[0].name, "applesmc");
    EXPECT_EQ(mac.devices[0].fans, (std::vector<HwmonChannel>{{1, "Left side", 2000, 0}, {2, "Right side", 2100, 0}}));

    const auto missing = HwmonReader(fixture("no-such-tree")).readHardwareMonitors();
    EXPECT_TRUE(missing.devices.empty());
    EXPECT_EQ(missing.error, ENOENT);
}

// The real files, with chosen reads failing as the kernel would make them fail.
class FailingFiles final : public SysfsFileAccess {
public:
    std::map<std::string, int> failReads;  // file name → errno
    std::set<std::string> extraEntries;    // listed in the root but absent
    int failRootListing = 0;

    std::optional<std::vector<std::string>> listDirectory(const fs::path& path, int& error) override {
        // The fixture roots are the folders named "hwmon-…".
        const bool root = path.filename().string().rfind("hwmon-", 0) == 0;
        if (root && failRootListing != 0) {
            error = failRootListing;
            return std::nullopt;
        }
        auto names = real->listDirectory(path, error);
        if (names && root) {
            names->insert(names->end(), extraEntries.begin(), extraEntries.end());
        }
        return names;
    }
    std::optional<std::string> readFile(const fs::path& path, int& error, std::size_t limit) override {
        const auto failure = failReads.find(path.parent_path().filename().string() + "/" + path.filename().string());
        if (failure != failReads.end()) {
            error = failure->second;
            return std::nullopt;
        }
        return real->readFile(path, error, limit);
    }

private:
    std::shared_ptr<SysfsFileAccess> real = systemFileAccess();
};

TEST(HwmonReader, RefusedVanishedAndUnlistableFilesAreReadingsNotCrashes) {
    auto files = std::make_shared<FailingFiles>();
    files->failReads["hwmon0/temp1_input"] = EACCES;
    HwmonSensorProbe probe(std::make_shared<HwmonReader>(fixture("hwmon-unreadable"), files));
    auto readings = probe.readSensors();
    EXPECT_EQ(readings.temperatureCelsius,
              Reading::permissionDenied("硬件监控芯片（hwmon）连接被系统拒绝（Permission denied）"));
    EXPECT_EQ(readings.fanRPM, Reading::available(2400, "hwmon thinkpad fan sensors"));

    // A device that went away between the listing and the read, and an input that did.
    files->failReads = {{"hwmon0/temp1_input", ENOENT}, {"hwmon1/fan1_input", ENODEV}};
    files->extraEntries = {"hwmon7"};
    readings = probe.readSensors();
    EXPECT_EQ(readings.temperatureCelsius, Reading::unsupported("未发现可识别的处理器温度通道"));
    EXPECT_EQ(readings.fanRPM, Reading::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM"));

    // A label that cannot be read leaves the channel known by its number only.
    files->failReads = {{"hwmon0/temp1_label", EIO}};
    files->extraEntries.clear();
    const auto listing = HwmonReader(fixture("hwmon-unreadable"), files).readHardwareMonitors();
    ASSERT_FALSE(listing.devices.empty());
    EXPECT_EQ(listing.devices[0].temperatures.at(0), (HwmonChannel{1, std::nullopt, 61000, 0}));

    files->failReads.clear();
    files->failRootListing = EACCES;
    readings = probe.readSensors();
    EXPECT_EQ(readings.temperatureCelsius,
              Reading::permissionDenied("硬件监控芯片（hwmon）连接被系统拒绝（Permission denied）"));
    EXPECT_EQ(readings.fanRPM, readings.temperatureCelsius);
}

TEST(HwmonReader, AttributeNamesAndValues) {
    using Kind = HwmonAttributeName::Kind;
    struct Case {
        const char* name;
        std::optional<HwmonAttributeName> parsed;
    };
    const Case cases[] = {
        {"temp1_input", HwmonAttributeName{Kind::temperature, 1, "input"}},
        {"temp12_label", HwmonAttributeName{Kind::temperature, 12, "label"}},
        {"fan3_input", HwmonAttributeName{Kind::fan, 3, "input"}},
        {"fan1_min", HwmonAttributeName{Kind::fan, 1, "min"}},
        {"temp_input", std::nullopt},
        {"temp1", std::nullopt},
        {"temp1_", std::nullopt},
        {"tempx_input", std::nullopt},
        {"temp-1_input", std::nullopt},
        {"temp99999999999_input", std::nullopt},
        {"in0_input", std::nullopt},
        {"name", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseHwmonAttributeName(c.name), c.parsed) << c.name;

    EXPECT_EQ(parseHwmonValue("45000\n"), 45000);
    EXPECT_EQ(parseHwmonValue(" -5000 "), -5000);
    EXPECT_EQ(parseHwmonValue(""), std::nullopt);
    EXPECT_EQ(parseHwmonValue("4.5"), std::nullopt);
    EXPECT_EQ(parseHwmonValue("+45"), std::nullopt);
    EXPECT_EQ(parseHwmonValue("99999999999999999999"), std::nullopt);
}

}  // namespace
}  // namespace quelvara
