/*
 * Asks the AppleSMC service for processor temperature and fan speed and turns the raw answers into
 * readings with a value or a reason. A read opens one connection, tries the service names in
 * order, and uses that connection for the temperature first and the fans second. Each sensor key
 * goes through readKey, which makes two struct calls via callSMC, and then decodeValue, which
 * turns bytes into a number. The brand text picks the list of temperature keys. Plausible
 * temperatures are averaged, while fan speeds are reduced to a median.
 */
#include "sampling/AppleSiliconSensorProbe.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "services/Localization.h"

namespace quelvara {

namespace {

constexpr std::string_view kNoService = "系统没有可连接的 AppleSMC 服务";
// The %@ is filled by localizedFormat with the hexadecimal text from returnCodeText.
constexpr std::string_view kRefused = "AppleSMC 连接被系统拒绝（%@）";
constexpr std::string_view kNoTemperature = "未发现可识别的 Apple Silicon 温度通道";
constexpr std::string_view kNoFan = "AppleSMC 未返回明确的风扇 RPM";
constexpr std::string_view kTemperatureSource = "AppleSMC CPU temperature sensors";
constexpr std::string_view kFanSource = "AppleSMC fan sensors";

// Order matters: readSensors tries the second name only when the first reports noService.
constexpr std::array<std::string_view, 2> kServiceNames{"AppleSMCKeysEndpoint", "AppleSMC"};

// These lists may name keys a given machine does not answer, because readCPUTemperature skips a
// key that fails. Some names occur in several lists, so a key alone does not identify the
// generation.
constexpr std::array<std::string_view, 10> kM1Keys{"Tp09", "Tp0T", "Tp01", "Tp05", "Tp0D",
                                                   "Tp0H", "Tp0L", "Tp0P", "Tp0X", "Tp0b"};
constexpr std::array<std::string_view, 12> kM2Keys{"Tp1h", "Tp1t", "Tp1p", "Tp1l", "Tp01", "Tp05",
                                                   "Tp09", "Tp0D", "Tp0X", "Tp0b", "Tp0f", "Tp0j"};
constexpr std::array<std::string_view, 16> kM3Keys{"Te05", "Te0L", "Te0P", "Te0S", "Tf04", "Tf09", "Tf0A", "Tf0B",
                                                   "Tf0D", "Tf0E", "Tf44", "Tf49", "Tf4A", "Tf4B", "Tf4D", "Tf4E"};
constexpr std::array<std::string_view, 12> kM4Keys{"Te05", "Te0S", "Te09", "Te0H", "Tp01", "Tp05",
                                                   "Tp09", "Tp0D", "Tp0V", "Tp0Y", "Tp0b", "Tp0e"};
constexpr std::array<std::string_view, 18> kM5Keys{"Tp00", "Tp04", "Tp08", "Tp0C", "Tp0G", "Tp0K",
                                                   "Tp0O", "Tp0R", "Tp0U", "Tp0X", "Tp0a", "Tp0d",
                                                   "Tp0g", "Tp0j", "Tp0m", "Tp0p", "Tp0u", "Tp0y"};

// Copies the value in host byte order. memcpy is used because a cast pointer into a byte array
// could break alignment and aliasing rules. The caller must keep offset plus the value's size
// within the record.
template <class T>
void put(SMCKeyData::Bytes& record, std::size_t offset, T value) {
    std::memcpy(record.data() + offset, &value, sizeof value);
}

template <class T>
T get(const SMCKeyData::Bytes& record, std::size_t offset) {
    T value;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// Reads the first count bytes, most significant first: 0x12, 0x34 gives 0x1234. Callers check the
// length beforehand and pass at most 4, since a fifth byte would shift the first one out.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Serves decodeValue as the test for which byte order is right. Zero fails it, so an all-zero
// float has to be handled before this is asked.
bool plausibleFloat(float value) { return std::isfinite(value) && value >= 1.0f && value <= 20000.0f; }

// The cast to unsigned shows a negative code as its bit pattern, so -1 becomes 0xFFFFFFFF. The
// text needs 11 characters with its terminator, which fits the buffer.
std::string returnCodeText(std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return text;
}

}  // namespace

// ---- record ----

SMCKeyData::Bytes SMCKeyData::encode() const {
    // Zeroed first, so the gaps no field covers (bytes 10-11, 37-39 and 43) are sent as zeros
    // rather than stray memory.
    Bytes record{};
    put(record, 0, key);
    record[4] = versionMajor;
    record[5] = versionMinor;
    record[6] = versionBuild;
    record[7] = versionReserved;
    put(record, 8, versionRelease);
    put(record, 12, powerLimitVersion);
    put(record, 14, powerLimitLength);
    put(record, 16, processorPowerLimit);
    put(record, 20, graphicsPowerLimit);
    put(record, 24, memoryPowerLimit);
    put(record, 28, dataSize);
    put(record, 32, dataType);
    record[36] = dataAttributes;
    record[40] = result;
    record[41] = status;
    record[42] = command;
    put(record, 44, dataWord);
    // The payload fills the record from byte 48 to its end; decode copies the same stretch back,
    // so the two sizes must agree.
    std::copy(bytes.begin(), bytes.end(), record.begin() + 48);
    return record;
}

// Mirror of encode: every offset and width here has to match the one used there, or a field would
// be read from its neighbour's bytes.
SMCKeyData SMCKeyData::decode(const Bytes& record) {
    SMCKeyData data;
    data.key = get<std::uint32_t>(record, 0);
    data.versionMajor = record[4];
    data.versionMinor = record[5];
    data.versionBuild = record[6];
    data.versionReserved = record[7];
    data.versionRelease = get<std::uint16_t>(record, 8);
    data.powerLimitVersion = get<std::uint16_t>(record, 12);
    data.powerLimitLength = get<std::uint16_t>(record, 14);
    data.processorPowerLimit = get<std::uint32_t>(record, 16);
    data.graphicsPowerLimit = get<std::uint32_t>(record, 20);
    data.memoryPowerLimit = get<std::uint32_t>(record, 24);
    data.dataSize = get<std::uint32_t>(record, 28);
    data.dataType = get<std::uint32_t>(record, 32);
    data.dataAttributes = record[36];
    data.result = record[40];
    data.status = record[41];
    data.command = record[42];
    data.dataWord = get<std::uint32_t>(record, 44);
    std::copy(record.begin() + 48, record.end(), data.bytes.begin());
    return data;
}

// Packs the characters with the first in the highest byte, so "FNum" becomes 0x464E756D. Text
// beyond four characters is ignored, and shorter text ends up in the low bytes without padding.
std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(4, text.size()); ++i) {
        code = (code << 8) | static_cast<std::uint8_t>(text[i]);
    }
    return code;
}

// Inverse of fourCharCode for four ASCII characters: 0x666C7420 gives "flt " with its trailing
// space. One byte above 0x7F makes the whole result empty, which decodeValue then treats as an
// unknown type.
std::string fourCharCodeString(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<std::uint8_t>(code >> shift);
        if (byte > 0x7F) return {};
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

// ---- probe ----

AppleSiliconSensorProbe::AppleSiliconSensorProbe(std::shared_ptr<SMCServiceOpening> controller,
                                                 std::shared_ptr<ProcessorBrandReading> brand)
    : controller_(std::move(controller)), brand_(std::move(brand)) {}

std::span<const std::string_view> AppleSiliconSensorProbe::smcServiceNames() { return kServiceNames; }

AppleSensorReadings AppleSiliconSensorProbe::readSensors() {
    SMCOpenResult opened;
    // Stops at the first name that gives anything but noService. A refusal therefore ends the
    // search too and is reported as such, instead of being hidden by a later noService.
    for (const std::string_view name : kServiceNames) {
        opened = controller_->openService(name);
        if (opened.kind != SMCOpenResult::Kind::noService) break;
    }
    switch (opened.kind) {
        case SMCOpenResult::Kind::noService: {
            const auto message = localized(kNoService);
            return {SensorReading<double>::unsupported(message), SensorReading<double>::unsupported(message)};
        }
        case SMCOpenResult::Kind::refused: {
            const auto message = localizedFormat(kRefused, {returnCodeText(opened.returnCode)});
            return {SensorReading<double>::permissionDenied(message), SensorReading<double>::permissionDenied(message)};
        }
        case SMCOpenResult::Kind::opened:
            break;
    }
    // An opened result that carries no connection is reported like a missing service, so the
    // dereferences below always have an object.
    if (!opened.connection) {
        const auto message = localized(kNoService);
        return {SensorReading<double>::unsupported(message), SensorReading<double>::unsupported(message)};
    }
    AppleSensorReadings readings;
    readings.temperatureCelsius = readCPUTemperature(*opened.connection);
    readings.fanRPM = readFanSpeed(*opened.connection);
    opened.connection.reset();  // closes it
    return readings;
}

// Checks only the return code of the call itself. The result byte inside the decoded record is a
// separate status, which readKey has to test.
std::optional<SMCKeyData> AppleSiliconSensorProbe::callSMC(const SMCKeyData& request, SMCConnection& connection) {
    SMCKeyData::Bytes output{};
    if (connection.callStructMethod(kSMCStructMethodSelector, request.encode(), output) != 0) return std::nullopt;
    return SMCKeyData::decode(output);
}

// Reads a key in two steps: the first call asks for its size and type, the second sends these back
// and asks for the bytes. A failure at either step gives no value.
std::optional<SMCKeyValue> AppleSiliconSensorProbe::readKey(std::string_view key, SMCConnection& connection) {
    SMCKeyData infoRequest;
    infoRequest.key = fourCharCode(key);
    infoRequest.command = SMCKeyData::kReadKeyInfo;
    const auto info = callSMC(infoRequest, connection);
    // A key of size zero has nothing to decode and counts as absent.
    if (!info || info->result != 0 || info->dataSize == 0) return std::nullopt;

    SMCKeyData readRequest;
    readRequest.key = infoRequest.key;
    readRequest.dataSize = info->dataSize;
    readRequest.dataType = info->dataType;
    readRequest.dataAttributes = info->dataAttributes;
    readRequest.command = SMCKeyData::kReadBytes;
    const auto answer = callSMC(readRequest, connection);
    if (!answer || answer->result != 0) return std::nullopt;

    // The reported size is capped by the payload array, so a size larger than the array cannot
    // push the copy past its end.
    const std::size_t count = std::min<std::size_t>(info->dataSize, answer->bytes.size());
    // The type comes from the info answer, not from the second answer.
    return SMCKeyValue{{answer->bytes.begin(), answer->bytes.begin() + static_cast<std::ptrdiff_t>(count)},
                       fourCharCodeString(info->dataType)};
}

// Picks the decoding by the exact four-character type, so the trailing spaces in "flt " and "ui8 "
// matter. Bytes beyond the type's width are ignored, and too few give no value.
std::optional<double> AppleSiliconSensorProbe::decodeValue(std::span<const std::uint8_t> bytes,
                                                           std::string_view dataType) {
    if (dataType == "flt ") {
        if (bytes.size() < 4) return std::nullopt;
        // A true zero, such as a fan at rest, would fail the plausibility check in both byte
        // orders, so it is accepted here.
        if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) return 0.0;
        // The byte order is found by trial, big-endian first. For 00 00 36 42 the big-endian
        // reading is a tiny number below 1 and is rejected, and the little-endian reading
        // 0x42360000 gives 45.5.
        const float big = std::bit_cast<float>(bigEndian(bytes, 4));
        if (plausibleFloat(big)) return big;
        const std::uint32_t little = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                     std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
        const float swapped = std::bit_cast<float>(little);
        if (plausibleFloat(swapped)) return swapped;
        return std::nullopt;
    }
    if (dataType == "fpe2") {
        if (bytes.size() < 2) return std::nullopt;
        // The two lowest bits are a fraction, hence the quarter: 0x1F40 is 8000, which gives 2000.
        return bigEndian(bytes, 2) * 0.25;
    }
    if (dataType == "ui8 ") {
        if (bytes.empty()) return std::nullopt;
        return bytes[0];
    }
    if (dataType == "ui16") {
        if (bytes.size() < 2) return std::nullopt;
        return bigEndian(bytes, 2);
    }
    if (dataType == "ui32") {
        if (bytes.size() < 4) return std::nullopt;
        return bigEndian(bytes, 4);
    }
    return std::nullopt;
}

std::optional<std::string> AppleSiliconSensorProbe::cpuBrandString() {
    if (!brand_) return std::nullopt;
    return brand_->cpuBrandString();
}

std::vector<std::string> AppleSiliconSensorProbe::brandTokens(std::string_view brand) {
    // Letters and digits of the ASCII range make tokens; everything else separates them.
    std::vector<std::string> tokens;
    std::string current;
    for (const char c : brand) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit) {
            // Upper-casing by arithmetic keeps the result independent of the locale and lets
            // chipGeneration compare with "M1" and the like. "Apple m2 Pro" yields APPLE, M2, PRO.
            current.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        } else if (!current.empty()) {
            tokens.push_back(std::move(current));
            // A moved-from string has unspecified content, so it must be cleared before the next
            // token is collected.
            current.clear();
        }
    }
    // Text that ends in a letter or digit has no separator to close its last token.
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

std::optional<ChipGeneration> AppleSiliconSensorProbe::chipGeneration(std::string_view brand) {
    const auto tokens = brandTokens(brand);
    constexpr std::array<std::pair<std::string_view, ChipGeneration>, 5> kGenerations{{
        {"M1", ChipGeneration::m1},
        {"M2", ChipGeneration::m2},
        {"M3", ChipGeneration::m3},
        {"M4", ChipGeneration::m4},
        {"M5", ChipGeneration::m5},
    }};
    // Whole tokens are compared, so "M10" does not count as M1. If several generations occurred in
    // one text, the order of this table would decide, not their order in the text.
    for (const auto& [token, generation] : kGenerations) {
        if (std::find(tokens.begin(), tokens.end(), token) != tokens.end()) return generation;
    }
    return std::nullopt;
}

std::span<const std::string_view> AppleSiliconSensorProbe::cpuTemperatureKeys(ChipGeneration generation) {
    switch (generation) {
        case ChipGeneration::m1:
            return kM1Keys;
        case ChipGeneration::m2:
            return kM2Keys;
        case ChipGeneration::m3:
            return kM3Keys;
        case ChipGeneration::m4:
            return kM4Keys;
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        case ChipGeneration::m5:
            break;
    }
    return kM5Keys;
}

SensorReading<double> AppleSiliconSensorProbe::readCPUTemperature(SMCConnection& connection) {
    const auto brand = cpuBrandString();
    const auto generation = brand ? chipGeneration(*brand) : std::nullopt;
    // Without a recognised generation there is no key list to choose, so no sensor is read at all.
    if (!generation) return SensorReading<double>::unsupported(localized(kNoTemperature));

    std::vector<double> values;
    for (const std::string_view key : cpuTemperatureKeys(*generation)) {
        const auto value = readKey(key, connection);
        if (!value) continue;
        if (const auto decoded = decodeValue(value->bytes, value->dataType)) values.push_back(*decoded);
    }
    if (const auto mean = averageCPUTemperature(values)) {
        return SensorReading<double>::available(*mean, std::string(kTemperatureSource));
    }
    return SensorReading<double>::unsupported(localized(kNoTemperature));
}

SensorReading<double> AppleSiliconSensorProbe::readFanSpeed(SMCConnection& connection) {
    // Assumed when the fan count cannot be read or decoded; a fan that does not answer is simply
    // skipped below.
    int count = 2;
    if (const auto value = readKey("FNum", connection)) {
        if (const auto decoded = decodeValue(value->bytes, value->dataType)) {
            // Limited to 1-8 before the conversion to int: a count of 0 still tries F0Ac, and 12
            // becomes 8. A single digit also keeps the key at four characters, which fourCharCode
            // needs.
            count = static_cast<int>(std::clamp(std::trunc(*decoded), 1.0, 8.0));
        }
    }
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const auto value = readKey("F" + std::to_string(i) + "Ac", connection);
        if (!value) continue;
        if (const auto decoded = decodeValue(value->bytes, value->dataType)) values.push_back(*decoded);
    }
    if (const auto speed = fanSpeed(values)) return SensorReading<double>::available(*speed, std::string(kFanSource));
    return SensorReading<double>::unsupported(localized(kNoFan));
}

std::optional<double> AppleSiliconSensorProbe::averageCPUTemperature(std::span<const double> values) {
    double sum = 0;
    std::size_t kept = 0;
    for (const double value : values) {
        // Both limits are included, and values outside are left out rather than clamped: 45, 55
        // and 0 average to 50, not 33.3.
        if (std::isfinite(value) && value >= 10.0 && value <= 125.0) {
            sum += value;
            ++kept;
        }
    }
    if (kept == 0) return std::nullopt;
    return sum / static_cast<double>(kept);
}

// Fans at rest are left out while another one turns: 0, 1800 and 2200 give 2000. If the valid
// values are all zero the answer is 0, a real reading, whereas no valid value at all gives none.
std::optional<double> AppleSiliconSensorProbe::fanSpeed(std::span<const double> values) {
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

// Takes its own copy because sorting reorders the values. With four values, middle is 2 and the
// mean is taken of entries 1 and 2.
std::optional<double> AppleSiliconSensorProbe::median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace quelvara
