/*
 * Checks how HwmonSensorProbe reduces a list of monitoring devices to one temperature and one fan
 * speed. The static functions for averaging and for choosing channels are tested directly;
 * complete reads go through FixedMonitors, which returns a prepared listing. Raw temperatures are
 * thousandths of a degree, so 45500 becomes 45.5, while fan values are plain RPM. Errors are errno
 * values on the listing or on a single channel, and the tests pin down whether they end as denied,
 * unsupported or ignored.
 */
#include "sampling/HwmonSensorProbe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace quelvara {
namespace {

using Probe = HwmonSensorProbe;
using Reading = SensorReading<double>;

// A channel that could not be read has no value and a non-zero error; one that was read has a
// value and error 0. The label may be missing in either case.
HwmonChannel channel(int index, std::optional<std::string> label, std::optional<std::int64_t> value, int error = 0) {
    return {index, std::move(label), value, error};
}

HwmonChannel fan(int index, std::int64_t rpm) { return {index, std::nullopt, rpm, 0}; }

struct FixedMonitors final : HardwareMonitorReading {
    HwmonListing listing;
    // Lets a test see whether the probe asks for the devices again or reuses an earlier listing.
    int reads = 0;
    HwmonListing readHardwareMonitors() override {
        ++reads;
        return listing;
    }
};

// Builds a new probe for each listing, so nothing carries over from one check to the next.
HwmonSensorReadings readOver(HwmonListing listing) {
    auto monitors = std::make_shared<FixedMonitors>();
    monitors->listing = std::move(listing);
    return Probe(monitors).readSensors();
}

TEST(HwmonReductions, MeanMedianAndFanSpeed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 130 lies above the accepted range and is dropped, not clamped: clamping would raise the
    // mean.
    EXPECT_EQ(Probe::averageCPUTemperature(std::vector{45.0, 130.0}), 45.0);
    // The limits 10 and 125 themselves count, while 0 and NaN are dropped: (10 + 125) / 2 = 67.5.
    EXPECT_EQ(Probe::averageCPUTemperature(std::vector{10.0, 125.0, 0.0, nan}), 67.5);
    EXPECT_EQ(Probe::averageCPUTemperature(std::vector{9.9, 125.1}), std::nullopt);
    EXPECT_EQ(Probe::averageCPUTemperature({}), std::nullopt);

    EXPECT_EQ(Probe::median({3, 1, 2}), 2.0);
    // The input need not be sorted. With an even count the two middle values, 2 and 3, are
    // averaged.
    EXPECT_EQ(Probe::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(Probe::median({}), std::nullopt);

    // A standing fan is left out as long as another one turns: 1200 and 1300 give 1250.
    EXPECT_EQ(Probe::fanSpeed(std::vector{1200.0, 0.0, 1300.0}), 1250.0);
    // When all fans stand still the answer is 0, a valid speed, and not a missing value.
    EXPECT_EQ(Probe::fanSpeed(std::vector{0.0, 0.0}), 0.0);
    // Speeds outside 0 to 20000 are discarded; the next check shows that 20000 itself is accepted.
    EXPECT_EQ(Probe::fanSpeed(std::vector{-1.0, 20001.0, nan}), std::nullopt);
    EXPECT_EQ(Probe::fanSpeed(std::vector{20000.0, -5.0}), 20000.0);
    EXPECT_EQ(Probe::fanSpeed({}), std::nullopt);
}

// The processor's driver is chosen in a fixed order, whatever order the devices are listed in.
TEST(HwmonGeneration, DriversAreTriedInOrderAndOnlyProcessorChannelsCount) {
    struct Case {
        const char* what;
        std::vector<HwmonDevice> devices;
        std::optional<ProcessorSensorFamily> family;
        std::vector<int> channels;  // the indexes read, in order
    };
    const HwmonDevice acpitz{"acpitz", {channel(1, std::nullopt, 40000)}, {}};
    // With a package channel present the core channels are not read, so index 1 alone is expected.
    const HwmonDevice coretemp{
        "coretemp",
        {channel(1, "Package id 0", 60000), channel(2, "Core 0", 55000), channel(3, "Core 1", 56000)},
        {}};
    const HwmonDevice coresOnly{"coretemp", {channel(2, "Core 0", 55000), channel(3, std::nullopt, 56000)}, {}};
    // "Tccd" needs a number after it and nothing more: "Tccd1" counts, "Tccd" and "Tccd2x" do not.
    const HwmonDevice k10temp{"k10temp",
                              {channel(1, "Tctl", 60000), channel(2, "Tdie", 59000), channel(3, "Tccd1", 58000),
                               channel(9, "Tccd", 1000), channel(10, "Tccd2x", 1000)},
                              {}};
    const HwmonDevice zenpower{"zenpower", {channel(1, "Tdie", 59000)}, {}};
    // The label alone decides: TC0P and TCXC are taken, while TA0P, TCGC and the shorter TC0 are
    // passed over.
    const HwmonDevice applesmc{"applesmc",
                               {channel(1, "TA0P", 30000), channel(2, "TC0P", 60000), channel(3, "TCXC", 61000),
                                channel(4, "TCGC", 50000), channel(5, "TC0", 1000)},
                               {}};
    // Recognised by the device name, so its channel counts without a label, unlike an unlabelled
    // coretemp channel.
    const HwmonDevice soc{"cpu0_thermal", {channel(1, std::nullopt, 45000)}, {}};
    const HwmonDevice nvme{"nvme", {channel(1, "Composite", 40000)}, {}};
    // Devices with the same driver are read together, hence the expected indexes 1 and 1, one from
    // each socket. The core channel is skipped here too.
    const HwmonDevice secondSocket{"coretemp", {channel(1, "Package id 1", 62000), channel(2, "Core 0", 1)}, {}};
    const Case cases[] = {
        {"acpitz is the last resort", {acpitz, coretemp}, ProcessorSensorFamily::intelCoretemp, {1}},
        {"packages of every socket", {coretemp, secondSocket}, ProcessorSensorFamily::intelCoretemp, {1, 1}},
        {"cores without a package; an unlabelled channel is no core", {coresOnly},
         ProcessorSensorFamily::intelCoretemp, {2}},
        {"Tctl, Tdie and Tccd N", {nvme, k10temp}, ProcessorSensorFamily::amdK10temp, {1, 2, 3}},
        {"zenpower is AMD's too", {zenpower}, ProcessorSensorFamily::amdK10temp, {1}},
        {"the controller's processor keys", {acpitz, applesmc}, ProcessorSensorFamily::appleSMC, {2, 3}},
        {"a system on chip", {acpitz, soc}, ProcessorSensorFamily::systemOnChip, {1}},
        {"only acpitz", {nvme, acpitz}, ProcessorSensorFamily::acpiThermalZone, {1}},
        {"no processor driver", {nvme}, std::nullopt, {}},
        {"a driver without processor channels does not count",
         {HwmonDevice{"coretemp", {channel(1, std::nullopt, 1)}, {}}, acpitz}, ProcessorSensorFamily::acpiThermalZone,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto generation = Probe::processorChannels(c.devices);
        // A mismatch ends the test, so the family can be dereferenced below once a generation
        // exists.
        ASSERT_EQ(generation.has_value(), c.family.has_value());
        if (!generation) continue;
        EXPECT_EQ(generation->family, *c.family);
        std::vector<int> indexes;
        for (const auto& read : generation->channels) indexes.push_back(read.index);
        EXPECT_EQ(indexes, c.channels);
    }
}

TEST(HwmonSensors, NoDeviceWithAChannelIsNoServiceAndARefusedClassIsDenied) {
    const Reading none = Reading::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务");
    // Three ways of having nothing to read: no devices, a device without channels, and a listing
    // that failed with ENOENT. They must be indistinguishable in the result.
    for (HwmonListing listing : {HwmonListing{}, HwmonListing{{HwmonDevice{"acpitz", {}, {}}}, 0},
                                 HwmonListing{{}, ENOENT}}) {
        const auto readings = readOver(listing);
        EXPECT_EQ(readings.temperatureCelsius, none);
        EXPECT_EQ(readings.fanRPM, none);
    }
    // An error on the listing itself affects both readings, even though no channel was seen.
    const auto refused = readOver(HwmonListing{{}, EACCES});
    const Reading denied = Reading::permissionDenied("硬件监控芯片（hwmon）连接被系统拒绝（Permission denied）");
    EXPECT_EQ(refused.temperatureCelsius, denied);
    EXPECT_EQ(refused.fanRPM, denied);
}

TEST(HwmonSensors, RefusedChannelsAreDeniedOnlyWhenNothingElseGaveAValue) {
    // The temperature and the fan carry different errors, so the texts below prove that each
    // reading reports the error of its own channels.
    const HwmonDevice refusedCore{"coretemp",
                                  {channel(1, "Package id 0", std::nullopt, EPERM)},
                                  {HwmonChannel{1, std::nullopt, std::nullopt, EACCES}}};
    auto readings = readOver({{refusedCore}, 0});
    EXPECT_EQ(readings.temperatureCelsius,
              Reading::permissionDenied("硬件监控芯片（hwmon）连接被系统拒绝（Operation not permitted）"));
    EXPECT_EQ(readings.fanRPM, Reading::permissionDenied("硬件监控芯片（hwmon）连接被系统拒绝（Permission denied）"));

    // One readable channel of each kind is enough: the refused ones beside it are then ignored,
    // and 50000 becomes 50 degrees.
    HwmonDevice mixed = refusedCore;
    mixed.temperatures.push_back(channel(2, "Package id 1", 50000));
    mixed.fans.push_back(fan(2, 1800));
    readings = readOver({{mixed}, 0});
    EXPECT_EQ(readings.temperatureCelsius, Reading::available(50, "hwmon coretemp CPU temperature sensors"));
    EXPECT_EQ(readings.fanRPM, Reading::available(1800, "hwmon coretemp fan sensors"));

    // A channel that is gone or not a number is simply skipped.
    const HwmonDevice broken{"coretemp", {channel(1, "Package id 0", std::nullopt, ENOENT)}, {fan(1, -3)}};
    // ENOENT is not a refusal and -3 RPM is out of range, so both readings end as unsupported, not
    // denied.
    readings = readOver({{broken}, 0});
    EXPECT_EQ(readings.temperatureCelsius, Reading::unsupported("未发现可识别的处理器温度通道"));
    EXPECT_EQ(readings.fanRPM, Reading::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM"));
}

TEST(HwmonSensors, FansOfEveryDeviceInOrderAtMostEight) {
    HwmonDevice first{"nct6775", {}, {}};
    for (int i = 1; i <= 6; ++i) first.fans.push_back(fan(i, 1000 * i));
    // Six fans of the first device and two of this one make eight. The two fans at 100 RPM are cut
    // off; if they counted, the result would drop below 4500.
    HwmonDevice second{"amdgpu", {}, {fan(1, 7000), fan(2, 8000), fan(3, 100), fan(4, 100)}};
    const auto readings = readOver({{first, second}, 0});
    EXPECT_EQ(readings.fanRPM, Reading::available(4500, "hwmon nct6775, amdgpu fan sensors"));
    // No processor driver: the temperature stays unsupported while the fans read.
    EXPECT_EQ(readings.temperatureCelsius, Reading::unsupported("未发现可识别的处理器温度通道"));
}

TEST(HwmonSensors, EveryReadListsTheDevicesAfresh) {
    auto monitors = std::make_shared<FixedMonitors>();
    monitors->listing = {{HwmonDevice{"acpitz", {channel(1, std::nullopt, 45500)}, {}}}, 0};
    Probe probe(monitors);
    EXPECT_EQ(probe.readSensors().temperatureCelsius, Reading::available(45.5, "hwmon acpitz CPU temperature sensors"));
    // The probe shares this object, so its next read sees the emptied listing. A cached device
    // list would still report 45.5.
    monitors->listing = {};
    EXPECT_EQ(probe.readSensors().temperatureCelsius.state(), SensorReadingState::unsupported);
    // One listing per readSensors() call: temperature and fans are taken from the same one.
    EXPECT_EQ(monitors->reads, 2);
}

}  // namespace
}  // namespace quelvara
