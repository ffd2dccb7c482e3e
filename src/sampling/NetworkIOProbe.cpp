/*
 * Turns per-interface byte counters into receive and send rates by matching interfaces by name
 * between two successive reads. The first good read becomes the baseline and reports warming up. A
 * failed read keeps the old baseline, so the next rate is an average over the longer span.
 */
#include "sampling/NetworkIOProbe.h"

#include "services/Localization.h"

namespace quelvara {

namespace {
// The result points into the given vector and is valid only while that vector is unchanged.
const InterfaceByteCounters* find(const std::vector<InterfaceByteCounters>& interfaces, const std::string& name) {
    for (const InterfaceByteCounters& counters : interfaces) {
        if (counters.name == name) return &counters;
    }
    return nullptr;
}
}  // namespace

NetworkIOProbe::NetworkIOProbe(std::shared_ptr<InterfaceByteCounterReading> reader) : reader_(std::move(reader)) {}

std::optional<std::vector<InterfaceByteCounters>> NetworkIOProbe::readInterfaceBytes() {
    if (!reader_) return std::nullopt;
    return reader_->readInterfaceByteCounters();
}

std::optional<NetworkThroughput> NetworkIOProbe::rate(const NetworkByteSnapshot& from, const NetworkByteSnapshot& to) {
    const double elapsed = secondsBetween(from.timestamp, to.timestamp);
    if (!(elapsed > 0)) return std::nullopt;
    double received = 0;
    double sent = 0;
    for (const InterfaceByteCounters& now : to.interfaces) {
        const InterfaceByteCounters* before = find(from.interfaces, now.name);
        // A new interface has no baseline yet, and one that vanished is not visited at all.
        if (!before) continue;
        // One falling counter rejects the whole reading, since the unsigned subtraction would
        // wrap.
        if (now.receivedBytes < before->receivedBytes || now.sentBytes < before->sentBytes) return std::nullopt;
        received += static_cast<double>(now.receivedBytes - before->receivedBytes);
        sent += static_cast<double>(now.sentBytes - before->sentBytes);
    }
    // With no interface in common both sums stay 0, which is returned as a valid zero rate.
    return NetworkThroughput{received / elapsed, sent / elapsed};
}

SensorReading<NetworkThroughput> NetworkIOProbe::sampleNetworkThroughput(Date at) {
    using Reading = SensorReading<NetworkThroughput>;
    std::optional<std::vector<InterfaceByteCounters>> interfaces = readInterfaceBytes();
    if (!interfaces) return Reading::temporarilyUnavailable(localized("无法读取网络接口计数器"));
    NetworkByteSnapshot current{std::move(*interfaces), at};
    if (!previous_) {
        previous_ = std::move(current);
        return Reading::warmingUp();
    }
    const std::optional<NetworkThroughput> throughput = rate(*previous_, current);
    // Stored after a rejected pair too, so a counter reset costs one reading instead of blocking
    // later ones.
    previous_ = std::move(current);
    if (!throughput) return Reading::temporarilyUnavailable(localized("网络接口计数器无有效增量"));
    return Reading::available(*throughput, sourceLabel);
}

}  // namespace quelvara
