#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/SampleModel.h"

namespace quelvara {

// ---- Pure parsers of the per-process files (no file access) ----

// The fields of /proc/<pid>/stat the program uses.
struct ProcStat {
    std::int32_t pid = 0;
    std::string name;  // raw bytes between the first '(' and the last ')'
    char state = '?';
    std::int32_t parentPID = 0;
    std::int32_t processGroupID = 0;
    std::int32_t sessionID = 0;
    std::int32_t terminal = 0;  // tty_nr: the controlling terminal's device, 0 for none
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::uint64_t startTicks = 0;  // clock ticks after boot
    std::uint64_t flags = 0;       // the kernel's task flags
    bool operator==(const ProcStat&) const = default;
};

// The name may hold ')' and spaces, so it runs to the last ')'. Malformed: none.
std::optional<ProcStat> parseProcStat(std::string_view text);

// Z (zombie) and X (dead): the process has ended even though its entry is still there.
bool isEndedState(char state);
// A kernel thread (PF_KTHREAD): it never has an executable.
bool isKernelThread(const ProcStat& stat);

// The fields of /proc/<pid>/status the program uses.
struct ProcStatus {
    std::uint32_t effectiveUID = 0;    // second field of "Uid:"
    std::uint64_t anonymousBytes = 0;  // "RssAnon:", 0 when absent (kernel threads)
    std::uint64_t swapBytes = 0;       // "VmSwap:", 0 when absent
    // Memory only this process holds, the closest Linux figure to a physical footprint.
    std::uint64_t footprintBytes() const;
    bool operator==(const ProcStatus&) const = default;
};

// Without a well-formed "Uid:" line: none.
std::optional<ProcStatus> parseProcStatus(std::string_view text);

// "resident" and "shared" of /proc/<pid>/statm, in pages: their difference is the
// anonymous resident memory, the same count as "RssAnon:" of status.
struct ProcStatm {
    std::uint64_t residentPages = 0;
    std::uint64_t sharedPages = 0;
    bool operator==(const ProcStatm&) const = default;
};

// Seven whole numbers with resident ≥ shared; otherwise none.
std::optional<ProcStatm> parseProcStatm(std::string_view text);

// Whether /proc/swaps lists any swap area (lines after its heading). An area
// stays listed until swapoff has brought every page back, so with none listed
// no process has memory in swap.
bool listsSwapArea(std::string_view procSwapsText);

struct ProcIo {
    std::uint64_t readBytes = 0;   // "read_bytes:"
    std::uint64_t writeBytes = 0;  // "write_bytes:"
    std::uint64_t totalBytes() const { return readBytes + writeBytes; }  // modulo 2^64
    bool operator==(const ProcIo&) const = default;
};

// Without both lines: none.
std::optional<ProcIo> parseProcIo(std::string_view text);

// The argument vector of /proc/<pid>/cmdline: NUL-ended strings, argument 0 first.
// An unterminated last string (a process that rewrote its title) still counts;
// a string that is not UTF-8 is passed over.
std::vector<std::string> parseCmdline(std::string_view bytes);

// "btime" of /proc/stat: the boot time in seconds since 1970.
std::optional<std::uint64_t> parseBootTime(std::string_view procStatText);

// ticks × 10^9 / ticksPerSecond without a 128-bit product; none on overflow or a bad rate.
std::optional<std::uint64_t> ticksToNanoseconds(std::uint64_t ticks, long ticksPerSecond);

// Seconds since 1970 of a start given in ticks after boot.
std::optional<double> startSecondsSince1970(std::uint64_t bootTime, std::uint64_t startTicks, long ticksPerSecond);

// ---- Reading processes from a /proc tree ----

enum class ProcessReadStatus {
    present,
    gone,        // no /proc/<pid>, or state Z or X
    unreadable,  // there, but a file needed for the record could not be read or parsed
    otherUser,   // only with a required user: owned by someone else (nothing further read)
};

// One process as read, counters still cumulative.
struct ProcFsProcessRecord {
    ProcessIdentity identity;
    std::int32_t parentPID = 0;
    std::int32_t processGroupID = 0;
    std::uint32_t userID = 0;  // effective
    std::int32_t sessionID = 0;
    bool hasControllingTerminal = false;
    std::string name;          // the kernel's short name as UTF-8; may be empty
    std::string kernelName;    // the same as the kernel gives it (raw bytes, at most 15)
    std::uint64_t residentBytes = 0;
    std::uint64_t cpuNanoseconds = 0;  // user + system
    std::uint64_t diskBytes = 0;       // 0 when io cannot be read
    bool operator==(const ProcFsProcessRecord&) const = default;
};

// Scratch space a caller reuses from read to read, so that reading a process
// allocates no file buffers.
struct ProcessReadBuffers {
    std::string stat;
    std::string status;
    std::string io;
};

struct ProcessReadOptions {
    // None listed (see listsSwapArea): on a real /proc the user and the memory then
    // come from the directory's owner and statm, far cheaper than status and the same.
    bool noSwapArea = false;
    // False when the caller knows the executable of this very process already: the
    // link is not read and the record's path is left empty for the caller to fill.
    bool readExecutable = true;
    // The directory's owner when the caller has just read it.
    std::optional<std::uint32_t> owner = std::nullopt;
};

struct ProcessReadResult {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    std::optional<ProcFsProcessRecord> record;  // set exactly when present
    bool kernelThread = false;                  // known from stat to be a kernel thread
};

// The stat of a process: present with its fields, gone (ended, or Z or X) or unreadable.
struct ProcessStatRead {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    std::optional<ProcStat> stat;  // set exactly when present
};

class ProcessDirectory;

// One file of a process kept open (one descriptor) and read again from its start.
// It belongs to the process it was opened for: once that has ended every read
// through it fails or says so, whoever has the pid by then.
class ProcessFile {
public:
    ProcessFile(ProcessFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ProcessFile& operator=(ProcessFile&& other) noexcept;
    ProcessFile(const ProcessFile&) = delete;
    ProcessFile& operator=(const ProcessFile&) = delete;
    ~ProcessFile();

    // The whole file, as `ProcessDirectory::readFileInto` reads it.
    bool readInto(std::string& buffer, int& error, std::size_t limit = 1 << 20) const;

private:
    friend class ProcessDirectory;
    explicit ProcessFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// An open /proc/<pid>: every file of one process is read relative to this one
// descriptor, so a pid reused in the middle of a read cannot mix two processes.
class ProcessDirectory {
public:
    ProcessDirectory(ProcessDirectory&& other) noexcept;
    ProcessDirectory& operator=(ProcessDirectory&& other) noexcept;
    ProcessDirectory(const ProcessDirectory&) = delete;
    ProcessDirectory& operator=(const ProcessDirectory&) = delete;
    ~ProcessDirectory();

    // The errno of a failed open is left in `error`.
    static std::optional<ProcessDirectory> open(const std::filesystem::path& root, std::int32_t pid, int& error);

    // A whole file (at most `limit` bytes); none with the errno in `error`.
    std::optional<std::string> readFile(const char* name, int& error, std::size_t limit = 1 << 20) const;
    // The same into `buffer`, whose capacity is kept for the next call. The kernel
    // writes a per-process file whole on its first read, so a read that leaves room
    // in the buffer is the whole file: one read when the buffer is big enough.
    bool readFileInto(const char* name, std::string& buffer, int& error, std::size_t limit = 1 << 20) const;
    // The directory's owner; none with the errno in `error`.
    std::optional<std::uint32_t> owner(int& error) const;
    // A symbolic link's target; none with the errno in `error`.
    std::optional<std::string> readLink(const char* name, int& error) const;
    // A file of this process to keep open; none with the errno in `error`.
    std::optional<ProcessFile> openFile(const char* name, int& error) const;

private:
    explicit ProcessDirectory(int fd) : fd_(fd) {}
    int fd_ = -1;
};

class ProcFsProcessReader {
public:
    // Boot time and the tick rate are read here, once; a missing one makes every read unreadable.
    explicit ProcFsProcessReader(std::filesystem::path root = "/proc");
    ProcFsProcessReader(std::filesystem::path root, long ticksPerSecond);

    // The reader of this machine's /proc, made once per run.
    static const ProcFsProcessReader& system();

    // Every positive numeric entry of the root, ascending (the kernel's order); empty on failure.
    std::vector<std::int32_t> listPIDs() const;

    // One process, whoever owns it. Reads stat, status, exe and io.
    ProcessReadResult readProcess(std::int32_t pid) const;
    // The same over an already open directory; with `requiredUser` set, another
    // user's process stops with `otherUser` as soon as its owner is known (on a
    // real /proc from the directory's owner, before any file is read). `buffers`,
    // when given, are reused for the files. The same as `checkOwner`, `readStat`
    // and `readRecord` one after the other.
    ProcessReadResult readProcess(const ProcessDirectory& directory, std::int32_t pid,
                                  std::optional<std::uint32_t> requiredUser = std::nullopt,
                                  ProcessReadBuffers* buffers = nullptr, ProcessReadOptions options = {}) const;

    // On a real /proc the directory's owner, the process's effective user, and
    // whether it is `requiredUser` (present: read on; `otherUser`; or why it could
    // not be read). Elsewhere present without an owner: status tells the user.
    ProcessReadStatus checkOwner(const ProcessDirectory& directory, std::uint32_t requiredUser,
                                 std::optional<std::uint32_t>& owner) const;
    // stat through the open directory or a file kept open.
    static ProcessStatRead readStat(const ProcessDirectory& directory, std::string& buffer);
    static ProcessStatRead readStat(const ProcessFile& file, std::string& buffer);
    // The record of a process whose stat was just read (not ended), from its other
    // files; a kernel thread ends here as in `readProcess`.
    ProcessReadResult readRecord(const ProcessDirectory& directory, std::int32_t pid, const ProcStat& stat,
                                 std::optional<std::uint32_t> requiredUser = std::nullopt,
                                 ProcessReadBuffers* buffers = nullptr, ProcessReadOptions options = {}) const;
    // Whether this root's swaps file lists a swap area (a missing file counts as one).
    bool swapAreaListed() const;
    // Opens /proc/<pid>; on failure `status` says gone or unreadable.
    std::optional<ProcessDirectory> openProcess(std::int32_t pid, ProcessReadStatus& status) const;

    // The executable's path (UTF-8 with replacement); none when it cannot be read.
    std::optional<std::string> executablePath(std::int32_t pid) const;

    const std::filesystem::path& root() const { return root_; }
    std::optional<std::uint64_t> bootTime() const { return bootTime_; }
    long ticksPerSecond() const { return ticksPerSecond_; }

private:
    std::filesystem::path root_;
    // A real /proc, whose directory owners are the processes' users (see readProcess).
    bool rootIsProcfs_ = false;
    long ticksPerSecond_ = 0;
    std::uint64_t pageSize_ = 0;
    std::optional<std::uint64_t> bootTime_;
};

}  // namespace quelvara
