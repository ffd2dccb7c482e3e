#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelvara {

struct NetworkInterfaceFlags {
    std::string name;
    bool isUp = false;
    bool isLoopback = false;
    bool operator==(const NetworkInterfaceFlags&) const = default;
};

// The system's network interfaces with their flags; nothing when they cannot be listed.
class NetworkInterfaceListing {
public:
    virtual ~NetworkInterfaceListing() = default;
    virtual std::optional<std::vector<NetworkInterfaceFlags>> listInterfaces() = 0;
};

// getifaddrs: one entry per interface (its link-layer address), the list freed after the walk.
class GetifaddrsInterfaceListing final : public NetworkInterfaceListing {
public:
    std::optional<std::vector<NetworkInterfaceFlags>> listInterfaces() override;
};

}  // namespace quelvara
