/*
 * Exercises the SMC controller against a scratch folder of driver files, so no real hardware is
 * needed. A test writes the attribute files, opens the service by name and then either sends key
 * requests over the connection or lets the sensor probe do so. Folders without a usable key
 * interface must give no service, which the probe reports as an unsupported reading. The last test
 * uses the same scratch folder for reading the processor's name from text files.
 */
#include "platform/AppleSMCSysfsController.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace quelvara {
namespace {

namespace fs = std::filesystem;

// A scratch folder shaped like the driver's device directory.
class ScratchDirectory {
public:
    ScratchDirectory() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "quelvara-smc-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDirectory() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a controller reads it. Writing a name again replaces the old content.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    fs::path path_;
};

// With a single key the static files always describe the selected key.
void writeOneKeyDriver(const ScratchDirectory& dir, const std::string& name, const std::string& type,
                       const std::string& data) {
    dir.write("key_count", "1\n");
    dir.write("key_at_index", "0\n");
    dir.write("key_at_index_name", name + "\n");
    dir.write("key_at_index_type", type + "\n");
    dir.write("key_at_index_data_length", std::to_string(data.size()) + "\n");
    // The raw value gets no trailing newline, unlike the text attributes, so the file's size
    // equals the length announced above.
    dir.write("key_at_index_data", data);
}

// Reports no brand, so the probe's result does not depend on the processor of the machine running
// the tests.
class NoBrand final : public ProcessorBrandReading {
public:
    std::optional<std::string> cpuBrandString() override { return std::nullopt; }
};

TEST(AppleSMCSysfs, AnswersKeyInfoAndReadsThroughTheDriverFiles) {
    ScratchDirectory dir;
    writeOneKeyDriver(dir, "F0Ac", "fpe2", std::string("\x12\xC0", 2));
    AppleSMCSysfsController controller(dir.path());

    // The driver files are already in place here, so the refusal is due to the service name alone.
    EXPECT_EQ(controller.openService("AppleSMCKeysEndpoint").kind, SMCOpenResult::Kind::noService);
    auto opened = controller.openService("AppleSMC");
    ASSERT_EQ(opened.kind, SMCOpenResult::Kind::opened);

    const auto value = AppleSiliconSensorProbe::readKey("F0Ac", *opened.connection);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->dataType, "fpe2");
    EXPECT_EQ(value->bytes, (std::vector<std::uint8_t>{0x12, 0xC0}));

    // A key the driver lacks: a key-info answer with a result, not a failed call.
    SMCKeyData request;
    request.key = fourCharCode("FNum");
    request.command = SMCKeyData::kReadKeyInfo;
    const auto answer = AppleSiliconSensorProbe::callSMC(request, *opened.connection);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->result, 0);

    SMCKeyData::Bytes output{};
    // The same request was answered through callSMC just above, so it is the selector 7 that must
    // make this call fail.
    EXPECT_NE(opened.connection->callStructMethod(7, request.encode(), output), 0);
}

TEST(AppleSMCSysfs, ProbeOverTheDriver) {
    ScratchDirectory dir;
    writeOneKeyDriver(dir, "F0Ac", "fpe2", std::string("\x12\xC0", 2));
    AppleSiliconSensorProbe probe(std::make_shared<AppleSMCSysfsController>(dir.path()), std::make_shared<NoBrand>());
    const auto readings = probe.readSensors();
    // The bytes 0x12 0xC0 form 4800, and fpe2 keeps two fraction bits, so the speed is 4800 / 4 =
    // 1200. The folder offers no temperature key, hence the unsupported reading next to a valid
    // fan.
    EXPECT_EQ(readings.fanRPM, SensorReading<double>::available(1200, "AppleSMC fan sensors"));
    EXPECT_EQ(readings.temperatureCelsius.state(), SensorReadingState::unsupported);
}

TEST(AppleSMCSysfs, NoDriverIsNoService) {
    ScratchDirectory dir;
    EXPECT_EQ(AppleSMCSysfsController(dir.path() / "absent").openService("AppleSMC").kind,
              SMCOpenResult::Kind::noService);
    dir.write("key_count", "12\n");  // no key interface beside it
    EXPECT_EQ(AppleSMCSysfsController(dir.path()).openService("AppleSMC").kind, SMCOpenResult::Kind::noService);
    // The index file is now present, so this case turns on the count not being a number.
    dir.write("key_count", "many\n");
    dir.write("key_at_index", "0\n");
    EXPECT_EQ(AppleSMCSysfsController(dir.path()).openService("AppleSMC").kind, SMCOpenResult::Kind::noService);

    AppleSiliconSensorProbe probe(std::make_shared<AppleSMCSysfsController>(dir.path() / "absent"),
                                  std::make_shared<NoBrand>());
    const auto readings = probe.readSensors();
    EXPECT_EQ(readings.fanRPM, SensorReading<double>::unsupported("系统没有可连接的 AppleSMC 服务"));
}

TEST(ProcessorBrand, ModelNameElseDeviceTreeModel) {
    ScratchDirectory dir;
    dir.write("cpuinfo-x86",
              "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-4870HQ CPU @ 2.50GHz\n"
              "processor\t: 1\nmodel name\t: other\n");
    dir.write("cpuinfo-arm", "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x61\n");
    // The length 29 takes in the terminating NUL that device tree strings carry; the expected name
    // below has 28 characters without it.
    dir.write("model", std::string("Apple MacBook Air (M2, 2022)\0", 29));

    EXPECT_EQ(SystemProcessorBrandReader(dir.path() / "cpuinfo-x86", dir.path() / "model").cpuBrandString(),
              "Intel(R) Core(TM) i7-4870HQ CPU @ 2.50GHz");
    // This file has no "model name" line, so the reader falls back to the model file. In the x86
    // case the first such line wins over the second processor's.
    EXPECT_EQ(SystemProcessorBrandReader(dir.path() / "cpuinfo-arm", dir.path() / "model").cpuBrandString(),
              "Apple MacBook Air (M2, 2022)");
    EXPECT_EQ(SystemProcessorBrandReader(dir.path() / "none", dir.path() / "none").cpuBrandString(), std::nullopt);
}

}  // namespace
}  // namespace quelvara
