#include "platform/SystemProcessIdentityReader.h"

#include <cerrno>

namespace quelvara {

SystemProcessIdentityReader::SystemProcessIdentityReader(std::shared_ptr<const ProcFsProcessReader> reader)
    : reader_(reader ? std::move(reader)
                     : std::shared_ptr<const ProcFsProcessReader>(&ProcFsProcessReader::system(),
                                                                  [](const ProcFsProcessReader*) {})) {}

ProcessIdentityRead SystemProcessIdentityReader::readTarget(std::int32_t pid) const {
    ProcessReadResult read = reader_->readProcess(pid);
    switch (read.status) {
        case ProcessReadStatus::present:
            if (read.record) {
                ProcFsProcessRecord& record = *read.record;
                return ProcessIdentityRead::present(
                    ProcessTerminationTarget{std::move(record.identity), record.userID, std::move(record.name)});
            }
            break;
        case ProcessReadStatus::gone:
            return ProcessIdentityRead::gone();
        case ProcessReadStatus::unreadable:
        case ProcessReadStatus::otherUser:
            break;
    }
    // Not a sign of exit: the process may still run.
    return ProcessIdentityRead::unreadable(EIO);
}

}  // namespace quelvara
