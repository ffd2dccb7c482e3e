#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// Lifetime byte counters of one counted interface (up, not loopback).
struct InterfaceByteCounters {
    std::string name;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
    bool operator==(const InterfaceByteCounters&) const = default;
};

// The counters of every counted interface; nothing when the interface list cannot be read.
class InterfaceByteCounterReading {
public:
    virtual ~InterfaceByteCounterReading() = default;
    virtual std::optional<std::vector<InterfaceByteCounters>> readInterfaceByteCounters() = 0;
};

// Counters are kept per interface, so that an interface that appears between two reads
// adds its counters from then on, not its lifetime total.
struct NetworkByteSnapshot {
    std::vector<InterfaceByteCounters> interfaces;
    Date timestamp{};
    bool operator==(const NetworkByteSnapshot&) const = default;
};

class NetworkIOProbe final : public NetworkIOProbing {
public:
    static constexpr const char* sourceLabel = "/sys/class/net statistics";

    explicit NetworkIOProbe(std::shared_ptr<InterfaceByteCounterReading> reader);

    SensorReading<NetworkThroughput> sampleNetworkThroughput(Date at) override;

    std::optional<std::vector<InterfaceByteCounters>> readInterfaceBytes();
    // Summed over the interfaces present in both snapshots; nothing when the time did not advance
    // or any such interface's counter went down.
    static std::optional<NetworkThroughput> rate(const NetworkByteSnapshot& from, const NetworkByteSnapshot& to);

    const std::optional<NetworkByteSnapshot>& previous() const { return previous_; }

private:
    std::shared_ptr<InterfaceByteCounterReading> reader_;
    std::optional<NetworkByteSnapshot> previous_;
};

}  // namespace quelvara
