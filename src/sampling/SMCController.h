#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quelvara {

// The system management controller's 80-byte call record. Integers are in the
// machine's byte order inside the record; value bytes are big-endian.
struct SMCKeyData {
    static constexpr std::size_t kSize = 80;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint32_t key = 0;  // four characters, first in the most significant byte
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
    std::uint8_t versionBuild = 0;
    std::uint8_t versionReserved = 0;
    std::uint16_t versionRelease = 0;
    std::uint16_t powerLimitVersion = 0;
    std::uint16_t powerLimitLength = 0;
    std::uint32_t processorPowerLimit = 0;
    std::uint32_t graphicsPowerLimit = 0;
    std::uint32_t memoryPowerLimit = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t dataType = 0;  // four characters, packed like `key`
    std::uint8_t dataAttributes = 0;
    std::uint8_t result = 0;  // 0: success
    std::uint8_t status = 0;
    std::uint8_t command = 0;
    std::uint32_t dataWord = 0;
    std::array<std::uint8_t, 32> bytes{};

    static constexpr std::uint8_t kReadKeyInfo = 9;
    static constexpr std::uint8_t kReadBytes = 5;

    Bytes encode() const;  // padding zero
    static SMCKeyData decode(const Bytes& record);
    bool operator==(const SMCKeyData&) const = default;
};

// The structure-method selector of a key call.
constexpr std::uint32_t kSMCStructMethodSelector = 2;

// An open connection; destroying it closes it.
class SMCConnection {
public:
    virtual ~SMCConnection() = default;
    // Sends the record to the selector and fills `output`; 0 means success, else the system's code.
    virtual std::int32_t callStructMethod(std::uint32_t selector, const SMCKeyData::Bytes& input,
                                          SMCKeyData::Bytes& output) = 0;
};

struct SMCOpenResult {
    enum class Kind { noService, refused, opened };
    Kind kind = Kind::noService;
    std::int32_t returnCode = 0;  // why it was refused
    std::unique_ptr<SMCConnection> connection;

    static SMCOpenResult noService() { return {}; }
    static SMCOpenResult refused(std::int32_t code) { return {Kind::refused, code, nullptr}; }
    static SMCOpenResult opened(std::unique_ptr<SMCConnection> c) { return {Kind::opened, 0, std::move(c)}; }
};

// Looks a controller service up by name and opens a connection to it.
class SMCServiceOpening {
public:
    virtual ~SMCServiceOpening() = default;
    virtual SMCOpenResult openService(std::string_view serviceName) = 0;
};

// The four characters of a key or type code.
std::uint32_t fourCharCode(std::string_view text);
// The code's four bytes from the most significant as text; empty when not ASCII.
std::string fourCharCodeString(std::uint32_t code);

}  // namespace quelvara
