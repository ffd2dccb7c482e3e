#pragma once

#include <filesystem>
#include <memory>

#include "platform/NetworkInterfaceListing.h"
#include "sampling/NetworkIOProbe.h"

namespace quelvara {

// Counts the interfaces that are up and not loopback, with the 64-bit counters
// <sys>/class/net/<if>/statistics/{rx,tx}_bytes; an interface whose counters cannot be
// read (it went away after the listing) is left out; when none of them can be read, the
// counters cannot be read at all.
class SysfsNetworkCounterReader final : public InterfaceByteCounterReading {
public:
    explicit SysfsNetworkCounterReader(
        std::shared_ptr<NetworkInterfaceListing> listing = std::make_shared<GetifaddrsInterfaceListing>(),
        std::filesystem::path sysRoot = "/sys");
    std::optional<std::vector<InterfaceByteCounters>> readInterfaceByteCounters() override;

private:
    std::shared_ptr<NetworkInterfaceListing> listing_;
    std::filesystem::path sysRoot_;
};

}  // namespace quelvara
