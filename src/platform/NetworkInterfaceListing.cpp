/*
 * Takes the interfaces and their up and loopback flags from getifaddrs. That call lists an
 * interface once per address, so keeping just the AF_PACKET entries avoids repeats for its IPv4
 * and IPv6 addresses.
 */
#include "platform/NetworkInterfaceListing.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace quelvara {

std::optional<std::vector<NetworkInterfaceFlags>> GetifaddrsInterfaceListing::listInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    if (list == nullptr) return std::nullopt;
    std::vector<NetworkInterfaceFlags> interfaces;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be ruled out before the
        // family is read.
        if (entry->ifa_name == nullptr || entry->ifa_addr == nullptr) continue;
        if (entry->ifa_addr->sa_family != AF_PACKET) continue;
        interfaces.push_back({entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(list);
    return interfaces;
}

}  // namespace quelvara
