/*
 * Checks how the probe reads temperature and fan sensors through 80-byte key records, first at the
 * level of records, decoders and reductions, then through whole reads. In a whole read,
 * FakeController answers service names and hands out a FakeConnection, which decodes each request,
 * looks the key up in the shared FakeSMC and encodes an answer. That FakeSMC also logs calls and
 * counts openings and closings, so the tests can check the traffic as well as the readings. Keys,
 * services and brand must be laid out before Rig::read(), which builds a new probe and runs it at
 * once.
 */
#include "sampling/AppleSiliconSensorProbe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace quelvara {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A controller whose keys, answers and failures a test lays out.
struct FakeKey {
    std::string type;
    Bytes bytes;
    // Lets the announced size differ from the stored bytes: "CUT " holds three bytes but reports
    // 2. Leaving both empty and 0 gives a key that reports size 0.
    std::uint32_t reportedSize = 0;  // 0: the size of `bytes`
    // The two result bytes travel inside an answer whose call succeeds, while the two flags below
    // make the call itself return an error code.
    std::uint8_t infoResult = 0;
    std::uint8_t readResult = 0;
    bool infoCallFails = false;
    bool readCallFails = false;
};

struct FakeSMC {
    std::map<std::string, FakeKey> keys;
    // Holds requests for unknown keys too, in the order they arrived.
    std::vector<std::pair<std::string, int>> calls;  // key, command
    std::vector<SMCKeyData> readRequests;
    int opened = 0;
    int closed = 0;
};

// Its lifetime stands for an open connection: whoever owns it closes it by destroying it, and the
// count of that survives in the FakeSMC.
class FakeConnection final : public SMCConnection {
public:
    explicit FakeConnection(FakeSMC& smc) : smc_(smc) {}
    ~FakeConnection() override { ++smc_.closed; }

    std::int32_t callStructMethod(std::uint32_t selector, const SMCKeyData::Bytes& input,
                                  SMCKeyData::Bytes& output) override {
        // A wrong selector is turned away before anything is logged, so it also shows up as a
        // missing entry in the call counts.
        if (selector != kSMCStructMethodSelector) return -1;
        const auto request = SMCKeyData::decode(input);
        const std::string name = fourCharCodeString(request.key);
        // Logged before the lookup, so a key the test never laid out still appears; the
        // temperature test needs this to see the full list of keys asked for.
        smc_.calls.emplace_back(name, request.command);
        SMCKeyData answer;
        answer.key = request.key;
        const auto it = smc_.keys.find(name);
        if (it == smc_.keys.end()) {
            // An unknown key is not a failed call: the method still returns 0, and only the result
            // byte in the record tells the caller that there is no value.
            answer.result = 0x84;
        } else if (request.command == SMCKeyData::kReadKeyInfo) {
            // Returns before `output` is written, so the caller gets an error code and no record
            // from this call.
            if (it->second.infoCallFails) return static_cast<std::int32_t>(0xE00002BCu);
            answer.result = it->second.infoResult;
            answer.dataSize = it->second.reportedSize ? it->second.reportedSize
                                                      : static_cast<std::uint32_t>(it->second.bytes.size());
            answer.dataType = fourCharCode(it->second.type);
            answer.dataAttributes = 0xD4;
        } else {
            // Keeps the whole request, so a test can check which key-info fields the read call
            // carried along.
            smc_.readRequests.push_back(request);
            if (it->second.readCallFails) return static_cast<std::int32_t>(0xE00002BCu);
            answer.result = it->second.readResult;
            // The record has room for 32 data bytes, so the copy is capped: a 40-byte key delivers
            // its first 32, and a shorter one leaves the rest of the new answer as it was.
            std::copy_n(it->second.bytes.begin(), std::min<std::size_t>(32, it->second.bytes.size()),
                        answer.bytes.begin());
        }
        output = answer.encode();
        return 0;
    }

private:
    // A reference, so the FakeSMC must outlive the connection, whose destructor still writes to
    // it.
    FakeSMC& smc_;
};

class FakeController final : public SMCServiceOpening {
public:
    // A name that is not in the map counts as having no service, so tests list just the names that
    // open or refuse.
    std::map<std::string, SMCOpenResult::Kind> services;
    std::int32_t refusalCode = 0;
    std::vector<std::string> asked;
    // Belongs to the controller and not to a connection, so the log and counts can still be read
    // after the connection is gone.
    FakeSMC smc;

    SMCOpenResult openService(std::string_view name) override {
        // Noted before the outcome is known, which makes names that lead nowhere visible in the
        // order of attempts.
        asked.emplace_back(name);
        const auto it = services.find(std::string(name));
        if (it == services.end() || it->second == SMCOpenResult::Kind::noService) return SMCOpenResult::noService();
        if (it->second == SMCOpenResult::Kind::refused) return SMCOpenResult::refused(refusalCode);
        ++smc.opened;
        return SMCOpenResult::opened(std::make_unique<FakeConnection>(smc));
    }
};

// Returns the same brand at each call; an empty optional plays a machine whose brand cannot be
// read.
class FixedBrand final : public ProcessorBrandReading {
public:
    explicit FixedBrand(std::optional<std::string> brand) : brand_(std::move(brand)) {}
    std::optional<std::string> cpuBrandString() override { return brand_; }

private:
    std::optional<std::string> brand_;
};

// Takes the bytes by shifting, so the order does not depend on the host. For example 1200.0f has
// the bits 0x44960000 and gives 44 96 00 00.
Bytes floatBigEndian(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

Bytes floatLittleEndian(float value) {
    auto bytes = floatBigEndian(value);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The type codes are four characters long, so the trailing space counts: the decoder accepts "ui8
// " but gives no value for "ui8".
FakeKey flt(float value) { return {"flt ", floatBigEndian(value)}; }
FakeKey ui8(std::uint8_t value) { return {"ui8 ", {value}}; }

struct Rig {
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
    // Selects the M3 key list unless a test replaces it before read().
    std::optional<std::string> brand = "Apple M3 Pro";

    // Only the second name the probe tries is available by default, so an ordinary read also
    // passes through one failed attempt.
    Rig() { controller->services["AppleSMC"] = SMCOpenResult::Kind::opened; }
    FakeSMC& smc() { return controller->smc; }
    // The probe lives only for this call, while the controller stays with the rig for inspection
    // afterwards.
    AppleSensorReadings read() {
        AppleSiliconSensorProbe probe(controller, std::make_shared<FixedBrand>(brand));
        return probe.readSensors();
    }
};

// Fixes the byte offsets of the record, since a shifted field would still survive an encode and
// decode round trip.
TEST(SMCKeyRecord, LayoutOfTheEightyBytes) {
    SMCKeyData data;
    data.key = fourCharCode("TC0P");
    data.versionRelease = 0x0102;
    data.dataSize = 4;
    data.dataType = fourCharCode("flt ");
    data.dataAttributes = 0x80;
    data.result = 1;
    data.status = 2;
    data.command = SMCKeyData::kReadBytes;
    data.dataWord = 0xAABBCCDD;
    data.bytes[0] = 0x11;
    data.bytes[31] = 0x22;
    const auto record = data.encode();
    static_assert(std::tuple_size_v<SMCKeyData::Bytes> == 80);

    std::uint32_t key = 0;
    std::memcpy(&key, record.data(), 4);
    // The bytes are copied into a native integer and compared as a number, so the check holds for
    // either host byte order.
    EXPECT_EQ(key, 0x54433050u);  // native order inside the record
    std::uint32_t size = 0;
    std::memcpy(&size, record.data() + 28, 4);
    EXPECT_EQ(size, 4u);
    std::uint32_t type = 0;
    std::memcpy(&type, record.data() + 32, 4);
    EXPECT_EQ(type, 0x666C7420u);
    EXPECT_EQ(record[36], 0x80);
    EXPECT_EQ(record[40], 1);
    EXPECT_EQ(record[41], 2);
    EXPECT_EQ(record[42], 5);
    EXPECT_EQ(record[48], 0x11);
    EXPECT_EQ(record[79], 0x22);
    // Gaps between fields must be written as zero, not left with whatever was in memory.
    for (std::size_t padding : {10u, 11u, 37u, 38u, 39u, 43u}) EXPECT_EQ(record[padding], 0) << padding;
    // Also covers fields without an offset check of their own here, such as versionRelease and
    // dataWord.
    EXPECT_EQ(SMCKeyData::decode(record), data);
}

// Characters are packed with the first one highest. Text after the fourth is ignored, and shorter
// text is not padded: "ab" gives 0x6162. On the way back, one byte outside ASCII, here 0x80,
// empties the whole string.
TEST(SMCKeyRecord, FourCharacterCodes) {
    EXPECT_EQ(fourCharCode("TC0P"), 0x54433050u);
    EXPECT_EQ(fourCharCode("ui8 "), 0x75693820u);
    EXPECT_EQ(fourCharCode("FNumber"), fourCharCode("FNum"));
    EXPECT_EQ(fourCharCode("ab"), 0x6162u);
    EXPECT_EQ(fourCharCode(""), 0u);
    EXPECT_EQ(fourCharCodeString(0x54433050u), "TC0P");
    EXPECT_EQ(fourCharCodeString(fourCharCode("flt ")), "flt ");
    EXPECT_EQ(fourCharCodeString(0x80414243u), "");
}

TEST(SMCDecoding, DataTypes) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string type;
        std::optional<double> value;
    };
    // A float counts if it is 0 or lies from 1 to 20000 in one of the byte orders. 45.25f stored
    // in reverse is 00 00 35 42, which read big-endian is far below 1, so the other order is used.
    // "fpe2" has two fraction bits: 0x12C0 is 4800, and 4800 / 4 = 1200. Integers are big-endian,
    // so 01 02 is 258. Too few bytes give no value, while extra ones are ignored.
    const Case cases[] = {
        {"float big-endian", floatBigEndian(1200.5f), "flt ", 1200.5},
        {"float only plausible little-endian", floatLittleEndian(45.25f), "flt ", 45.25},
        {"float zero: a stopped fan", {0, 0, 0, 0}, "flt ", 0.0},
        {"float below 1 both ways", floatBigEndian(0.5f), "flt ", std::nullopt},
        {"float above 20000 both ways", floatBigEndian(30000.0f), "flt ", std::nullopt},
        {"float edges included", floatBigEndian(20000.0f), "flt ", 20000.0},
        {"float not finite", floatBigEndian(std::numeric_limits<float>::infinity()), "flt ", std::nullopt},
        {"float too short", {0x44, 0x96, 0x00}, "flt ", std::nullopt},
        {"float with extra bytes", {0x44, 0x96, 0x00, 0x00, 0xFF}, "flt ", 1200.0},
        {"fixed point", {0x12, 0xC0}, "fpe2", 1200.0},
        {"fixed point quarter", {0x00, 0x05}, "fpe2", 1.25},
        {"fixed point short", {0x12}, "fpe2", std::nullopt},
        {"byte", {7}, "ui8 ", 7.0},
        {"byte empty", {}, "ui8 ", std::nullopt},
        {"16-bit", {0x01, 0x02}, "ui16", 258.0},
        {"32-bit", {0xFF, 0xFF, 0xFF, 0xFF}, "ui32", 4294967295.0},
        {"32-bit short", {0x01, 0x02, 0x03}, "ui32", std::nullopt},
        {"unknown type", {0x2D, 0x80}, "sp78", std::nullopt},
        {"type without its trailing space", {7}, "ui8", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppleSiliconSensorProbe::decodeValue(c.bytes, c.type), c.value) << c.what;
    }
}

// The brand is cut into upper-case words and a word must match completely, so "M10" is not taken
// for M1 and "M1M2" matches nothing.
TEST(SMCBrand, ChipGenerationFromWholeTokens) {
    struct Case {
        std::string brand;
        std::optional<ChipGeneration> generation;
    };
    const Case cases[] = {
        {"Apple M3", ChipGeneration::m3},
        {"Apple M3 Max", ChipGeneration::m3},
        {"apple m2 pro", ChipGeneration::m2},
        {"Apple MacBook Air (M2, 2022)", ChipGeneration::m2},
        {"Apple M1 Ultra", ChipGeneration::m1},
        {"Apple M4", ChipGeneration::m4},
        {"Apple M5", ChipGeneration::m5},
        {"Apple M2 with M1 inside", ChipGeneration::m1},  // tested in generation order
        {"Apple M10", std::nullopt},
        {"M1M2", std::nullopt},
        {"Intel(R) Core(TM) i7-4870HQ CPU @ 2.50GHz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppleSiliconSensorProbe::chipGeneration(c.brand), c.generation) << c.brand;
    // Brackets and spaces separate words and leave no empty ones behind.
    EXPECT_EQ(AppleSiliconSensorProbe::brandTokens("Apple M2 Pro (2023)"),
              (std::vector<std::string>{"APPLE", "M2", "PRO", "2023"}));
}

// Temperatures count from 10 to 125 inclusive, so {10, 125, 0, nan} gives 135 / 2 = 67.5. Fan
// speeds count from 0 to 20000, but stopped fans are left out while another one turns: {1200, 0,
// 1300} gives 1250, and only all zeros give 0. With no usable input there is no value, which
// differs from 0.
TEST(SMCReductions, MeanMedianAndFanSpeed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(AppleSiliconSensorProbe::averageCPUTemperature(std::vector{45.0, 130.0}), 45.0);
    EXPECT_EQ(AppleSiliconSensorProbe::averageCPUTemperature(std::vector{10.0, 125.0, 0.0, nan}), 67.5);
    EXPECT_EQ(AppleSiliconSensorProbe::averageCPUTemperature(std::vector{9.9, 125.1}), std::nullopt);
    EXPECT_EQ(AppleSiliconSensorProbe::averageCPUTemperature({}), std::nullopt);

    EXPECT_EQ(AppleSiliconSensorProbe::median({3, 1, 2}), 2.0);
    EXPECT_EQ(AppleSiliconSensorProbe::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(AppleSiliconSensorProbe::median({}), std::nullopt);

    EXPECT_EQ(AppleSiliconSensorProbe::fanSpeed(std::vector{1200.0, 0.0, 1300.0}), 1250.0);
    EXPECT_EQ(AppleSiliconSensorProbe::fanSpeed(std::vector{0.0, 0.0}), 0.0);
    EXPECT_EQ(AppleSiliconSensorProbe::fanSpeed(std::vector{-1.0, 20001.0, nan}), std::nullopt);
    EXPECT_EQ(AppleSiliconSensorProbe::fanSpeed(std::vector{20000.0, -5.0}), 20000.0);
    EXPECT_EQ(AppleSiliconSensorProbe::fanSpeed({}), std::nullopt);
}

TEST(SMCKeyRead, EachFailureSkipsTheKey) {
    struct Case {
        const char* what;
        FakeKey key;
        // 1 means that the key-info step already ended the attempt; 2 means that the read call was
        // sent as well.
        int calls;  // how many calls reached the controller
    };
    FakeKey nonzeroInfo = ui8(3);
    nonzeroInfo.infoResult = 0x84;
    // No bytes and no reported size, so the key-info answer succeeds with size 0.
    FakeKey emptyKey{"ui8 ", {}};
    FakeKey infoFails = ui8(3);
    infoFails.infoCallFails = true;
    FakeKey readFails = ui8(3);
    readFails.readCallFails = true;
    FakeKey nonzeroRead = ui8(3);
    nonzeroRead.readResult = 1;
    const Case cases[] = {
        {"key-info answer with a result", nonzeroInfo, 1},
        {"key-info answer of size 0", emptyKey, 1},
        {"key-info call fails", infoFails, 1},
        {"read call fails", readFails, 2},
        {"read answer with a result", nonzeroRead, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSMC smc;
        smc.keys["FNum"] = c.key;
        FakeConnection connection(smc);
        EXPECT_EQ(AppleSiliconSensorProbe::readKey("FNum", connection), std::nullopt);
        // Checks that no read call follows a failed key-info step, which the missing value alone
        // would not show.
        EXPECT_EQ(smc.calls.size(), static_cast<std::size_t>(c.calls));
    }
}

// A read first asks for size, type and attributes, then sends them back with the command that
// fetches the bytes.
TEST(SMCKeyRead, TwoCallsCopyTheKeyInfo) {
    FakeSMC smc;
    Bytes many(40);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint8_t>(i);
    smc.keys["Tp01"] = {"flt ", floatBigEndian(50.0f)};
    // Reports 40 bytes, more than a record can carry, so the value must stop at 32.
    smc.keys["LONG"] = {"ch8*", many, 40};
    // Three bytes are delivered but 2 are announced, and the announced size decides the length of
    // the value.
    smc.keys["CUT "] = {"ui16", {0x01, 0x02, 0x03}, 2};
    FakeConnection connection(smc);

    const auto value = AppleSiliconSensorProbe::readKey("Tp01", connection);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->bytes, floatBigEndian(50.0f));
    EXPECT_EQ(value->dataType, "flt ");
    // Command 9 asks for the key info and 5 for the bytes, in this order. ASSERT stops the test
    // here, because at(0) below needs a recorded read.
    ASSERT_EQ(smc.calls, (std::vector<std::pair<std::string, int>>{{"Tp01", 9}, {"Tp01", 5}}));
    const auto& read = smc.readRequests.at(0);
    EXPECT_EQ(read.dataSize, 4u);
    EXPECT_EQ(read.dataType, fourCharCode("flt "));
    EXPECT_EQ(read.dataAttributes, 0xD4);

    EXPECT_EQ(AppleSiliconSensorProbe::readKey("LONG", connection)->bytes.size(), 32u);
    EXPECT_EQ(AppleSiliconSensorProbe::readKey("CUT ", connection)->bytes, (Bytes{0x01, 0x02}));
}

// The default rig lacks the first service, so the probe moves on to the second; when the first
// opens, the second is never asked for.
TEST(SMCSensors, ServicesAreTriedInOrderAndTheConnectionIsClosed) {
    Rig rig;
    rig.smc().keys["Te05"] = flt(50);
    rig.smc().keys["F0Ac"] = flt(1500);
    const auto readings = rig.read();
    EXPECT_EQ(rig.controller->asked, (std::vector<std::string>{"AppleSMCKeysEndpoint", "AppleSMC"}));
    EXPECT_EQ(readings.temperatureCelsius, SensorReading<double>::available(50, "AppleSMC CPU temperature sensors"));
    EXPECT_EQ(readings.fanRPM, SensorReading<double>::available(1500, "AppleSMC fan sensors"));
    EXPECT_EQ(rig.smc().opened, 1);
    // The connection must already be destroyed when the read returns, or this count would still be
    // 0.
    EXPECT_EQ(rig.smc().closed, 1);

    Rig first;
    first.controller->services["AppleSMCKeysEndpoint"] = SMCOpenResult::Kind::opened;
    first.read();
    EXPECT_EQ(first.controller->asked, (std::vector<std::string>{"AppleSMCKeysEndpoint"}));
}

TEST(SMCSensors, NoServiceAndRefusedConnection) {
    Rig none;
    none.controller->services.clear();
    const auto missing = none.read();
    const auto unsupported = SensorReading<double>::unsupported("系统没有可连接的 AppleSMC 服务");
    EXPECT_EQ(missing.temperatureCelsius, unsupported);
    EXPECT_EQ(missing.fanRPM, unsupported);

    struct Case {
        std::int32_t code;
        std::string text;
    };
    // The code is shown as its unsigned 32-bit pattern with eight upper-case hex digits: -1
    // becomes 0xFFFFFFFF and 13 is padded to 0x0000000D.
    const Case cases[] = {
        {static_cast<std::int32_t>(0xE00002C1u), "0xE00002C1"},
        {-1, "0xFFFFFFFF"},
        {13, "0x0000000D"},
    };
    for (const auto& c : cases) {
        Rig refused;
        refused.controller->services["AppleSMC"] = SMCOpenResult::Kind::refused;
        refused.controller->refusalCode = c.code;
        const auto readings = refused.read();
        const auto denied = SensorReading<double>::permissionDenied("AppleSMC 连接被系统拒绝（" + c.text + "）");
        EXPECT_EQ(readings.temperatureCelsius, denied);
        EXPECT_EQ(readings.fanRPM, denied);
        // A refusal ends the read before a key is requested, and both readings carry the same
        // reason.
        EXPECT_EQ(refused.smc().calls.size(), 0u);
    }
}

// Of the three M3 keys with values, 45 is in the window, while 130 and 0 fall outside it, so the
// average is 45.
TEST(SMCSensors, TemperatureReadsTheKeysOfTheGeneration) {
    Rig rig;
    rig.smc().keys["Te05"] = flt(45);
    rig.smc().keys["Tf4E"] = flt(130);  // outside the window
    rig.smc().keys["Tf09"] = {"flt ", {0, 0, 0, 0}};
    rig.smc().keys["Tp1h"] = flt(99);   // an M2 key, never asked for
    const auto readings = rig.read();
    EXPECT_EQ(readings.temperatureCelsius, SensorReading<double>::available(45, "AppleSMC CPU temperature sensors"));

    std::vector<std::string> asked;
    for (const auto& [key, command] : rig.smc().calls) {
        // Command 9 opens each key's exchange, so filtering on it lists a key once even when a
        // read call follows.
        if (command == 9 && key.front() == 'T') asked.push_back(key);
    }
    const auto m3 = AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration::m3);
    // Compares order as well as content, including the keys that the controller does not know.
    EXPECT_EQ(asked, (std::vector<std::string>(m3.begin(), m3.end())));
    EXPECT_EQ(m3.size(), 16u);
    EXPECT_EQ(AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration::m1).size(), 10u);
    EXPECT_EQ(AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration::m2).size(), 12u);
    EXPECT_EQ(AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration::m4).size(), 12u);
    EXPECT_EQ(AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration::m5).size(), 18u);
}

// Without a recognised chip there is no key list, so the 45 degrees on offer go unused. With an
// M3, a value of 5 lies below the window and "sp78" has no decoding, which leaves nothing to
// average.
TEST(SMCSensors, TemperatureUnsupported) {
    const auto unsupported = SensorReading<double>::unsupported("未发现可识别的 Apple Silicon 温度通道");
    for (const std::optional<std::string>& brand :
         {std::optional<std::string>{}, std::optional<std::string>{"Intel(R) Core(TM) i5"}}) {
        Rig rig;
        rig.brand = brand;
        rig.smc().keys["Te05"] = flt(45);
        EXPECT_EQ(rig.read().temperatureCelsius, unsupported);
    }
    Rig noValues;
    noValues.smc().keys["Te05"] = flt(5);
    noValues.smc().keys["Te0L"] = {"sp78", {0x2D, 0x00}};
    EXPECT_EQ(noValues.read().temperatureCelsius, unsupported);
}

// The count only limits how many fans are asked for: an unreadable one means two, 0 still means
// one, 12 is cut to eight and 3.9 becomes 3. In the first case the 9000 of fan 2 is not read, so
// the result is (1200 + 1400) / 2 = 1300.
TEST(SMCSensors, FanCountAndSpeeds) {
    struct Case {
        const char* what;
        // When empty, "FNum" is not laid out and the controller answers it as an unknown key.
        std::optional<FakeKey> count;
        std::vector<float> speeds;  // F0Ac, F1Ac, …
        std::vector<std::string> fansAsked;
        SensorReading<double> reading;
    };
    const auto fans = [](double rpm) { return SensorReading<double>::available(rpm, "AppleSMC fan sensors"); };
    const auto none = SensorReading<double>::unsupported("AppleSMC 未返回明确的风扇 RPM");
    // Parentheses matter: this makes twelve elements of 1000, where braces would make the two
    // elements 12 and 1000.
    std::vector<float> twelve(12, 1000);
    const Case cases[] = {
        {"count unreadable: two fans", std::nullopt, {1200, 1400, 9000}, {"F0Ac", "F1Ac"}, fans(1300)},
        {"count 0 still reads fan 0", ui8(0), {800, 900}, {"F0Ac"}, fans(800)},
        {"count 12 reads eight", ui8(12), twelve,
         {"F0Ac", "F1Ac", "F2Ac", "F3Ac", "F4Ac", "F5Ac", "F6Ac", "F7Ac"}, fans(1000)},
        {"count as a float is truncated", flt(3.9f), {1200, 0, 1300}, {"F0Ac", "F1Ac", "F2Ac"}, fans(1250)},
        {"all stopped", ui8(2), {0, 0}, {"F0Ac", "F1Ac"}, fans(0)},
        {"no readable fan", ui8(2), {}, {"F0Ac", "F1Ac"}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.count) rig.smc().keys["FNum"] = *c.count;
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            rig.smc().keys["F" + std::to_string(i) + "Ac"] =
                c.speeds[i] == 0 ? FakeKey{"flt ", {0, 0, 0, 0}} : flt(c.speeds[i]);
        }
        const auto readings = rig.read();
        EXPECT_EQ(readings.fanRPM, c.reading);
        std::vector<std::string> asked;
        for (const auto& [key, command] : rig.smc().calls) {
            // "FNum" also begins with F but is the count, so it is left out of the speeds asked
            // for.
            if (command == 9 && key.front() == 'F' && key != "FNum") asked.push_back(key);
        }
        EXPECT_EQ(asked, c.fansAsked);
    }
}

}  // namespace
}  // namespace quelvara
