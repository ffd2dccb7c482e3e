#include "platform/SystemProcessIdentityReader.h"

#include <cerrno>

namespace quelvara {

SystemProcessIdentityReader::SystemProcessIdentityReader(std::filesystem::path procRoot)
    : procRoot_(std::move(procRoot)) {}

// Until the shared /proc parser is in, nothing can be confirmed: unreadable
// never lets a signal through.
ProcessIdentityRead SystemProcessIdentityReader::readTarget(std::int32_t) const {
    return ProcessIdentityRead::unreadable(ENOSYS);
}

}  // namespace quelvara
