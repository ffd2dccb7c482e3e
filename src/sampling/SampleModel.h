#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/LoginSession.h"
#include "sampling/SensorReading.h"
#include "services/Date.h"
#include "services/MonitoringInterval.h"
#include "services/RedactedCommandSummary.h"

namespace quelvara {

// Order matters: the first four states rise in severity and are compared with std::max, and the
// values index the table of raw names. As the last value, unknown would win any such maximum, so
// it has to be kept out of those comparisons.
enum class SystemThermalState { nominal, fair, serious, critical, unknown };
std::string_view rawValue(SystemThermalState state);

struct SystemMemoryUsage {
    std::uint64_t usedBytes = 0;
    std::uint64_t totalBytes = 0;
    bool operator==(const SystemMemoryUsage&) const = default;
};

struct NetworkThroughput {
    double receivedBytesPerSecond = 0;
    double sentBytesPerSecond = 0;
    bool operator==(const NetworkThroughput&) const = default;
};

// The factories fill in a message only for the unknown kind; the other two leave it empty.
struct BatteryPresence {
    enum class Kind { unknown, present, notPresent };
    Kind kind = Kind::unknown;
    std::string message;  // why presence is unknown

    static BatteryPresence unknown(std::string message) { return {Kind::unknown, std::move(message)}; }
    static BatteryPresence present() { return {Kind::present, {}}; }
    static BatteryPresence notPresent() { return {Kind::notPresent, {}}; }
    bool operator==(const BatteryPresence&) const = default;
};

enum class BatteryChargingState { charging, charged, notCharging };
enum class BatteryPowerSource { battery, externalPower, offline };

struct BatteryPowerReadings {
    BatteryPresence presence;
    SensorReading<double> chargePercent;
    SensorReading<BatteryChargingState> chargingState;
    SensorReading<BatteryPowerSource> powerSource;
    SensorReading<int> timeRemainingMinutes;
    std::optional<Date> sampledAt;

    // Stands in until the battery has been read; made at each call, so that its
    // message is in the language chosen at that moment.
    static BatteryPowerReadings waitingForFirstRead();
    bool operator==(const BatteryPowerReadings&) const = default;
};

// The pid alone may be reused by the system; start time and path tell a later process from an
// earlier one with the same number.
struct ProcessIdentity {
    std::int32_t pid = 0;
    Date startTime{};
    std::string executablePath;
    bool operator==(const ProcessIdentity&) const = default;
};

// The desktop application a process runs as: the one its unit names.
struct ProcessApplication {
    std::string id;    // the desktop's application ID, e.g. "org.gnome.Terminal"
    std::string name;  // the name its desktop entry gives, in the interface language of the read
    bool operator==(const ProcessApplication&) const = default;
};

struct ProcessMetric {
    ProcessIdentity identity;
    std::int32_t parentPID = 0;
    std::int32_t processGroupID = 0;
    std::uint32_t userID = 0;
    std::string name;
    // The unit the desktop runs the process in (its cgroup up to the unit); empty
    // where none is known. Processes of one unit share the text.
    std::string unit;
    std::optional<ProcessApplication> application;
    // A shell that leads its own session on a terminal starts the user's own job there.
    std::int32_t sessionID = 0;
    bool hasControllingTerminal = false;
    RedactedCommandSummary command;
    double cpuPercent = 0;
    std::uint64_t residentBytes = 0;
    double diskBytesPerSecond = 0;
    double duration = 0;
    // Read only for processes of root, where it decides what counts as the user's own.
    std::optional<LoginSession> loginSession = std::nullopt;

    // Its session id is its own pid and it has a controlling terminal.
    bool leadsTerminalSession() const { return hasControllingTerminal && sessionID == identity.pid; }
    bool operator==(const ProcessMetric&) const = default;
};

// A default sample reads as warming up with an unknown thermal state, so fields not yet filled are
// not mistaken for measurements.
struct SystemMetricSample {
    Date timestamp{};
    SensorReading<double> cpuUsage;
    SystemThermalState thermalState = SystemThermalState::unknown;
    SensorReading<double> temperatureCelsius;
    SensorReading<double> fanRPM;
    SensorReading<double> gpuUsage;
    SensorReading<double> diskBytesPerSecond;
    SensorReading<SystemMemoryUsage> memoryUsage;
    SensorReading<NetworkThroughput> networkThroughput;
    BatteryPowerReadings batteryPower;
    std::vector<ProcessMetric> processMetrics;
    bool operator==(const SystemMetricSample&) const = default;
};

}  // namespace quelvara

// Hashes the same three fields that operator== compares, so equal identities get equal hashes, as
// unordered containers require. A field added to the identity can be left out here at the cost of
// more collisions, but a field dropped from equality must be dropped here too.
template <>
struct std::hash<quelvara::ProcessIdentity> {
    std::size_t operator()(const quelvara::ProcessIdentity& id) const noexcept {
        std::size_t h = std::hash<std::int32_t>{}(id.pid);
        // The shifts of the running hash make the result depend on the order in which the fields
        // are mixed in.
        h ^= std::hash<double>{}(quelvara::secondsSince1970(id.startTime)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<std::string>{}(id.executablePath) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};
