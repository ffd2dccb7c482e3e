/*
 * Turns a listing of network interfaces into received and sent byte totals by reading two sysfs
 * files per interface. The listing supplies names and flags, and only interfaces that are up, not
 * loopback and plainly named reach the file reads. An empty vector means there was nothing to
 * count, while nullopt means the listing or every counter read failed.
 */
#include "platform/SysfsNetworkCounterReader.h"

#include <algorithm>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
// The number is trimmed first because parseUnsigned refuses trailing characters, including the
// newline that ends a sysfs value.
std::optional<std::uint64_t> counter(const std::filesystem::path& path) {
    const std::optional<std::string> text = readTextFile(path, 64);
    if (!text) return std::nullopt;
    return parseUnsigned(trimmed(*text));
}
}  // namespace

SysfsNetworkCounterReader::SysfsNetworkCounterReader(std::shared_ptr<NetworkInterfaceListing> listing,
                                                     std::filesystem::path sysRoot)
    : listing_(std::move(listing)), sysRoot_(std::move(sysRoot)) {}

std::optional<std::vector<InterfaceByteCounters>> SysfsNetworkCounterReader::readInterfaceByteCounters() {
    if (!listing_) return std::nullopt;
    const std::optional<std::vector<NetworkInterfaceFlags>> interfaces = listing_->listInterfaces();
    if (!interfaces) return std::nullopt;
    std::vector<InterfaceByteCounters> counted;
    bool anyToCount = false;
    for (const NetworkInterfaceFlags& flags : *interfaces) {
        if (!flags.isUp || flags.isLoopback || !isPlainFileName(flags.name)) continue;
        anyToCount = true;
        // A listing can repeat a name, and a second entry would count the same traffic twice.
        const bool seen = std::any_of(counted.begin(), counted.end(),
                                      [&](const InterfaceByteCounters& c) { return c.name == flags.name; });
        if (seen) continue;
        const std::filesystem::path statistics = sysRoot_ / "class" / "net" / flags.name / "statistics";
        const std::optional<std::uint64_t> received = counter(statistics / "rx_bytes");
        const std::optional<std::uint64_t> sent = counter(statistics / "tx_bytes");
        // Both directions or neither: a half-read pair would pass for an interface with no traffic
        // one way.
        if (!received || !sent) continue;
        counted.push_back({flags.name, *received, *sent});
    }
    // Interfaces to count but not one counter readable (no sysfs, another namespace's sysfs):
    // that is a failed read, not a machine without traffic.
    if (anyToCount && counted.empty()) return std::nullopt;
    return counted;
}

}  // namespace quelvara
