/*
 * Looks up one pid and returns what identifies its process for termination: identity, user, name
 * and login session. The process directory is opened once and all later reads go through it. The
 * result is present, gone or unreadable, and gone is given only when the reader itself says so.
 */
#include "platform/SystemProcessIdentityReader.h"

#include <cerrno>

#include "platform/ProcLoginSessionReader.h"

namespace quelvara {

// The fallback wraps the shared reader with a deleter that does nothing, since this object does
// not own it and must not delete it.
SystemProcessIdentityReader::SystemProcessIdentityReader(std::shared_ptr<const ProcFsProcessReader> reader)
    : reader_(reader ? std::move(reader)
                     : std::shared_ptr<const ProcFsProcessReader>(&ProcFsProcessReader::system(),
                                                                  [](const ProcFsProcessReader*) {})) {}

ProcessIdentityRead SystemProcessIdentityReader::readTarget(std::int32_t pid) const {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    const auto directory = reader_->openProcess(pid, status);
    if (!directory) {
        return status == ProcessReadStatus::gone ? ProcessIdentityRead::gone() : ProcessIdentityRead::unreadable(EIO);
    }
    ProcessReadResult read = reader_->readProcess(*directory, pid);
    switch (read.status) {
        case ProcessReadStatus::present:
            // A present status without a record falls through to the unreadable answer.
            if (read.record) {
                ProcFsProcessRecord& record = *read.record;
                // Through the same open directory: the session is that of the process just read.
                return ProcessIdentityRead::present(ProcessTerminationTarget{
                    std::move(record.identity), record.userID, std::move(record.name), readLoginSession(*directory)});
            }
            break;
        case ProcessReadStatus::gone:
            return ProcessIdentityRead::gone();
        case ProcessReadStatus::unreadable:
        // Another user's process still exists, so it must not be reported as gone.
        case ProcessReadStatus::otherUser:
            break;
    }
    // Not a sign of exit: the process may still run.
    return ProcessIdentityRead::unreadable(EIO);
}

}  // namespace quelvara
