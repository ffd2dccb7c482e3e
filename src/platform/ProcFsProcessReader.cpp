/*
 * Turns the text under a proc root into process records. The parsers are pure functions of text
 * and return nothing when a field they need is missing or malformed; above them, small descriptor
 * owners hold a process's directory or one of its files open, and the reader joins the two. A full
 * read checks the owner first, then takes stat, user and memory, CPU time, the executable link and
 * disk bytes, stopping at the first step that fails, except for disk bytes. Files are opened
 * relative to the directory's descriptor, so a pid reused halfway cannot mix two processes in one
 * record. Boot time, page size and the kind of file system are found once, in the reader's
 * constructor, and shared by later reads.
 */
#include "platform/ProcFsProcessReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "platform/FileReading.h"
#include "platform/TextDecoding.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {

template <class Integer>
std::optional<Integer> parseInteger(std::string_view text) {
    return parseNumber<Integer>(text);
}

// A fixed ASCII set, so the result does not depend on the locale, and a negative char is harmless,
// which it would not be for std::isspace.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whitespace-separated words, at most `maxWords`.
std::vector<std::string_view> words(std::string_view text, std::size_t maxWords) {
    // The words are views into `text`, so they are valid only as long as the caller's buffer is
    // unchanged.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // Scanning stops once the limit is reached. Callers that must refuse extra words therefore ask
    // for one more than they accept and look at the count.
    while (i < text.size() && out.size() < maxWords) {
        while (i < text.size() && isSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // Trailing blanks bring the loop here with nothing left; without this test they would add
        // an empty word.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Calls `visit(key, rest)` for every "key: rest" line.
template <class Visit>
void forEachKeyedLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        // A last line without a newline is still visited: `eol` is npos, the line is the whole
        // rest, and the text becomes empty to end the loop.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Only the first colon splits, so the rest may hold more of them. Neither part is trimmed:
        // the rest keeps its leading blanks.
        visit(line.substr(0, colon), line.substr(colon + 1));
    }
}

// "  1234 kB" → bytes; the kernel always writes kB.
std::optional<std::uint64_t> parseKilobytes(std::string_view rest) {
    const auto parts = words(rest, 3);
    if (parts.empty() || parts.size() > 2) return std::nullopt;
    // A bare number passes too and is also taken as kilobytes; any other unit is refused.
    if (parts.size() == 2 && parts[1] != "kB") return std::nullopt;
    const auto kilobytes = parseInteger<std::uint64_t>(parts[0]);
    if (!kilobytes) return std::nullopt;
    // A product beyond 64 bits becomes the largest value instead of wrapping round to a small one.
    if (*kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) return std::numeric_limits<std::uint64_t>::max();
    return *kilobytes * 1024;
}

// ENOENT and ESRCH from a file of an open process directory mean the process was reaped.
bool meansGone(int error) { return error == ENOENT || error == ESRCH; }

}  // namespace

// ---- parsers ----

std::optional<ProcStat> parseProcStat(std::string_view text) {
    // A process may have blanks and parentheses in its name, so the name runs from the first "("
    // to the last ")". In "7 (a) b) S 1" it is "a) b", and the fields start at "S".
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;

    // Two words are asked for so that anything besides the pid before the name is noticed and
    // refused.
    const auto pidWords = words(text.substr(0, open), 2);
    if (pidWords.size() != 1) return std::nullopt;
    const auto pid = parseInteger<std::int32_t>(pidWords[0]);
    if (!pid) return std::nullopt;

    // After the name: state (3) … starttime (22), 20 fields.
    const auto fields = words(text.substr(close + 1), 20);
    if (fields.size() < 20 || fields[0].size() != 1) return std::nullopt;

    ProcStat stat;
    stat.pid = *pid;
    stat.name = std::string(text.substr(open + 1, close - open - 1));
    stat.state = fields[0][0];
    // Field number n of the line is fields[n - 3], since the pid and the name are already taken
    // off: fields[11] and fields[12] are 14 and 15, the user and system ticks, and fields[19] is
    // 22, the start time.
    const auto ppid = parseInteger<std::int32_t>(fields[1]);
    const auto pgrp = parseInteger<std::int32_t>(fields[2]);
    const auto utime = parseInteger<std::uint64_t>(fields[11]);
    const auto stime = parseInteger<std::uint64_t>(fields[12]);
    const auto start = parseInteger<std::uint64_t>(fields[19]);
    if (!ppid || !pgrp || !utime || !stime || !start) return std::nullopt;
    stat.parentPID = *ppid;
    stat.processGroupID = *pgrp;
    // Only used to pass over kernel threads early: an odd value counts as none.
    stat.flags = parseInteger<std::uint64_t>(fields[6]).value_or(0);
    // Only used to find a shell leading its session on a terminal: an odd value counts as none.
    stat.sessionID = parseInteger<std::int32_t>(fields[3]).value_or(0);
    stat.terminal = parseInteger<std::int32_t>(fields[4]).value_or(0);
    stat.userTicks = *utime;
    stat.systemTicks = *stime;
    stat.startTicks = *start;
    return stat;
}

// A zombie (Z) keeps its directory and a readable stat until its parent reaps it, so the state has
// to be looked at; X and x mean dead.
bool isEndedState(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

bool isKernelThread(const ProcStat& stat) {
    constexpr std::uint64_t kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
    return (stat.flags & kKernelThreadFlag) != 0;
}

std::uint64_t ProcStatus::footprintBytes() const {
    // Unsigned addition wraps, and a wrapped sum is smaller than either operand, which is how the
    // next line detects it.
    const std::uint64_t sum = anonymousBytes + swapBytes;
    return sum < anonymousBytes ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::optional<ProcStatus> parseProcStatus(std::string_view text) {
    ProcStatus status;
    bool haveUID = false;
    // The visitor cannot stop the walk over the lines, so a bad value is remembered here and
    // refuses the result afterwards.
    bool malformed = false;
    forEachKeyedLine(text, [&](std::string_view key, std::string_view rest) {
        if (key == "Uid") {
            const auto ids = words(rest, 4);
            // The kernel writes the real, effective, saved and file system user in that order.
            // "Uid: 1000 0 0 0" thus gives 0, the user the process acts as.
            const auto effective = ids.size() >= 2 ? parseInteger<std::uint32_t>(ids[1]) : std::nullopt;
            if (!effective) {
                malformed = true;
                return;
            }
            status.effectiveUID = *effective;
            haveUID = true;
        } else if (key == "RssAnon" || key == "VmSwap") {
            const auto bytes = parseKilobytes(rest);
            if (!bytes) {
                malformed = true;
                return;
            }
            (key == "RssAnon" ? status.anonymousBytes : status.swapBytes) = *bytes;
        }
    });
    // Only the user is required. Missing RssAnon or VmSwap lines leave the defaults of ProcStatus,
    // while a line that is present but malformed refuses everything.
    if (!haveUID || malformed) return std::nullopt;
    return status;
}

std::optional<ProcIo> parseProcIo(std::string_view text) {
    std::optional<std::uint64_t> readBytes;
    std::optional<std::uint64_t> writeBytes;
    forEachKeyedLine(text, [&](std::string_view key, std::string_view rest) {
        if (key != "read_bytes" && key != "write_bytes") return;
        const auto value = words(rest, 2);
        // A value that does not parse, or is followed by another word, resets its counter to none,
        // so the check after the walk refuses the text. If a key came twice, the last line would
        // count.
        const auto parsed = value.size() == 1 ? parseInteger<std::uint64_t>(value[0]) : std::nullopt;
        (key == "read_bytes" ? readBytes : writeBytes) = parsed;
    });
    if (!readBytes || !writeBytes) return std::nullopt;
    return ProcIo{*readBytes, *writeBytes};
}

std::optional<ProcStatm> parseProcStatm(std::string_view text) {
    // Asking for eight makes an eighth word visible, so only a line of exactly seven is accepted.
    const auto fields = words(text, 8);
    if (fields.size() != 7) return std::nullopt;
    // All seven are checked although two are used, so a damaged line is refused as a whole. It
    // also makes the unchecked dereferences below valid.
    for (const auto field : fields) {
        if (!parseInteger<std::uint64_t>(field)) return std::nullopt;
    }
    const ProcStatm statm{*parseInteger<std::uint64_t>(fields[1]), *parseInteger<std::uint64_t>(fields[2])};
    // Lets readRecord subtract the shared pages from the resident ones without wrapping below
    // zero.
    if (statm.residentPages < statm.sharedPages) return std::nullopt;
    return statm;
}

bool listsSwapArea(std::string_view text) {
    bool heading = true;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (words(line, 1).empty()) continue;
        // The first line that is not blank is the table's heading, so an area is listed only if
        // another such line follows. Empty text and a lone heading both give false.
        if (!heading) return true;
        heading = false;
    }
    return false;
}

std::vector<std::string> parseCmdline(std::string_view bytes) {
    std::vector<std::string> arguments;
    while (!bytes.empty()) {
        const std::size_t nul = bytes.find('\0');
        const std::string_view argument = bytes.substr(0, nul);
        // An argument that is not valid UTF-8 is left out rather than altered, so positions in the
        // result can differ from those in the process's own argument list.
        if (isValidUTF8(argument)) arguments.emplace_back(argument);
        if (nul == std::string_view::npos) break;
        // Each argument ends with a NUL, so "ls\0-l\0" leaves nothing after the second one and
        // gives two arguments, not a third empty one.
        bytes.remove_prefix(nul + 1);
    }
    return arguments;
}

std::optional<std::uint64_t> parseBootTime(std::string_view procStatText) {
    while (!procStatText.empty()) {
        const std::size_t eol = procStatText.find('\n');
        const auto line = words(procStatText.substr(0, eol), 3);
        procStatText = eol == std::string_view::npos ? std::string_view{} : procStatText.substr(eol + 1);
        // The first well-formed "btime" line decides: if its number does not parse, the result is
        // none and no later line is tried.
        if (line.size() == 2 && line[0] == "btime") return parseInteger<std::uint64_t>(line[1]);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ticksToNanoseconds(std::uint64_t ticks, long ticksPerSecond) {
    constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
    // r < hz below, and r × 10^9 must fit: any real tick rate is far below 2^34.
    if (ticksPerSecond <= 0 || static_cast<std::uint64_t>(ticksPerSecond) > (std::uint64_t{1} << 34)) return std::nullopt;
    const auto hz = static_cast<std::uint64_t>(ticksPerSecond);
    // Multiplying the ticks by 10^9 directly could overflow at about 1.8 × 10^10 ticks, so whole
    // seconds and the remainder are converted apart. With 250 ticks at 100 per second, q is 2 and
    // r is 50, giving 2,000,000,000 + 500,000,000 nanoseconds.
    const std::uint64_t q = ticks / hz;
    const std::uint64_t r = ticks % hz;
    if (q > std::numeric_limits<std::uint64_t>::max() / kNanosecondsPerSecond) return std::nullopt;
    const std::uint64_t whole = q * kNanosecondsPerSecond;
    const std::uint64_t part = r * kNanosecondsPerSecond / hz;
    if (whole > std::numeric_limits<std::uint64_t>::max() - part) return std::nullopt;
    return whole + part;
}

// For example, a boot time of 1000 and 250 start ticks at 100 per second give 1000 + 2 + 0.5 =
// 1002.5.
std::optional<double> startSecondsSince1970(std::uint64_t bootTime, std::uint64_t startTicks, long ticksPerSecond) {
    if (ticksPerSecond <= 0) return std::nullopt;
    const auto hz = static_cast<std::uint64_t>(ticksPerSecond);
    // Whole seconds and the remainder apart, so the sum stays exact as far as a double allows.
    return static_cast<double>(bootTime) + static_cast<double>(startTicks / hz) +
           static_cast<double>(startTicks % hz) / static_cast<double>(hz);
}

// ---- process directory ----

namespace {

// A whole file from its start into `buffer`, whose capacity is kept for the next call.
bool readWholeFile(int fd, std::string& buffer, int& error, std::size_t limit) {
    // Room for the usual sizes (stat about 300 bytes, status about 1,500) in one step.
    std::size_t room = std::min(limit, std::max<std::size_t>(buffer.capacity(), 2048));
    // The string must have this size, not just the capacity, before pread may write into it; the
    // real length is set at the end.
    buffer.resize(room);
    std::size_t size = 0;
    bool ok = true;
    while (size < limit) {
        // A kept file is read again from its start; a fresh one is at its start.
        const ssize_t n = ::pread(fd, buffer.data() + size, room - size, static_cast<off_t>(size));
        // A signal interrupted the call before any byte arrived, so the same offset is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ok = false;
            break;
        }
        size += static_cast<std::size_t>(n);
        if (size < room) break;  // room left: the file is whole (also at its end, n == 0)
        // A file longer than the limit is cut there and still counts as a success.
        if (room == limit) break;
        // The room was filled exactly, so more may follow: 2,048 bytes grow to 4,096, and the next
        // read goes on at offset 2,048.
        room = std::min(limit, room * 2);
        buffer.resize(room);
    }
    // After an error the buffer is emptied, so a partial read cannot be parsed as a whole file.
    buffer.resize(ok ? size : 0);
    return ok;
}

}  // namespace

ProcessFile& ProcessFile::operator=(ProcessFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the other's is taken over, or it would leak.
        // The other is then set to -1, so that its destructor does not close the one now owned
        // here.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

ProcessFile::~ProcessFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The descriptor stays open between calls, which saves opening the file again. Once the process
// has been reaped, procfs fails the read with ESRCH, which readStat reports as gone.
bool ProcessFile::readInto(std::string& buffer, int& error, std::size_t limit) const {
    return readWholeFile(fd_, buffer, error, limit);
}

// The source gives up its descriptor, so exactly one object closes it.
ProcessDirectory::ProcessDirectory(ProcessDirectory&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ProcessDirectory& ProcessDirectory::operator=(ProcessDirectory&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

ProcessDirectory::~ProcessDirectory() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<ProcessDirectory> ProcessDirectory::open(const std::filesystem::path& root, std::int32_t pid,
                                                       int& error) {
    const std::filesystem::path path = root / std::to_string(pid);
    // O_DIRECTORY refuses anything else with ENOTDIR, which openProcess counts as gone. O_CLOEXEC
    // keeps the descriptor out of programs this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return ProcessDirectory(fd);
}

std::optional<std::string> ProcessDirectory::readFile(const char* name, int& error, std::size_t limit) const {
    return readFileBytesAt(fd_, name, error, limit);
}

std::optional<ProcessFile> ProcessDirectory::openFile(const char* name, int& error) const {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP; links such as "exe" are read with readLink
    // instead.
    const int fd = ::openat(fd_, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return ProcessFile(fd);
}

bool ProcessDirectory::readFileInto(const char* name, std::string& buffer, int& error, std::size_t limit) const {
    const int fd = ::openat(fd_, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        // The buffer may still hold the text of the previous process, which must not be taken for
        // this one's.
        buffer.clear();
        return false;
    }
    // The errno is stored in `error` during the read, so the close that follows cannot overwrite
    // it.
    const bool ok = readWholeFile(fd, buffer, error, limit);
    ::close(fd);
    return ok;
}

std::optional<std::uint32_t> ProcessDirectory::owner(int& error) const {
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer belongs to the process opened even if
    // its pid has been reused.
    if (::fstat(fd_, &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(info.st_uid);
}

std::optional<std::string> ProcessDirectory::readLink(const char* name, int& error) const {
    char buffer[4096];
    const ssize_t n = ::readlinkat(fd_, name, buffer, sizeof buffer);
    if (n < 0) {
        error = errno;
        return std::nullopt;
    }
    // readlinkat neither ends the text with a NUL nor reports a cut, so a completely filled buffer
    // is ambiguous. The longest target accepted is therefore 4,095 bytes.
    if (static_cast<std::size_t>(n) >= sizeof buffer) {  // possibly cut short
        error = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

// ---- reader ----

ProcFsProcessReader::ProcFsProcessReader(std::filesystem::path root)
    : ProcFsProcessReader(std::move(root), ::sysconf(_SC_CLK_TCK)) {}

ProcFsProcessReader::ProcFsProcessReader(std::filesystem::path root, long ticksPerSecond)
    : root_(std::move(root)), ticksPerSecond_(ticksPerSecond) {
    int error = 0;
    // Without a boot time no start time can be computed, and readRecord then reports unreadable
    // for the processes that get that far.
    if (const auto text = readFileBytes(root_ / "stat", error)) bootTime_ = parseBootTime(*text);
    struct statfs fs {};
    // For a root on another file system, such as a directory of plain files, this is false.
    // Directory owners then say nothing about processes, so checkOwner and the statm shortcut are
    // both turned off.
    rootIsProcfs_ = ::statfs(root_.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
    const long page = ::sysconf(_SC_PAGESIZE);
    // Zero means unknown and also turns off the statm shortcut, which divides by the page size.
    pageSize_ = page > 0 ? static_cast<std::uint64_t>(page) : 0;
}

bool ProcFsProcessReader::swapAreaListed() const {
    int error = 0;
    const auto text = readFileBytes(root_ / "swaps", error, 1 << 16);
    // An unreadable list counts as swap being present. That is the cautious answer, because the
    // statm shortcut records swapped memory as 0.
    return !text || listsSwapArea(*text);
}

// Created on the first call, and thread-safe as a local static; the boot time read then is kept
// for the life of the program.
const ProcFsProcessReader& ProcFsProcessReader::system() {
    static const ProcFsProcessReader reader("/proc");
    return reader;
}

std::vector<std::int32_t> ProcFsProcessReader::listPIDs() const {
    std::vector<std::int32_t> pids;
    DIR* dir = ::opendir(root_.c_str());
    // A root that cannot be opened gives an empty list, the same as one without processes.
    if (dir == nullptr) return pids;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Pid 0 and digits that do not fit the type are dropped.
        if (const auto pid = parseInteger<std::int32_t>(name); pid && *pid > 0) pids.push_back(*pid);
    }
    ::closedir(dir);
    // readdir promises no order, so the pids are sorted to give callers a stable one.
    std::sort(pids.begin(), pids.end());
    return pids;
}

// `status` is written only on failure, so callers must look at the returned directory first.
std::optional<ProcessDirectory> ProcFsProcessReader::openProcess(std::int32_t pid, ProcessReadStatus& status) const {
    if (pid <= 0) {
        status = ProcessReadStatus::gone;
        return std::nullopt;
    }
    int error = 0;
    auto directory = ProcessDirectory::open(root_, pid, error);
    if (!directory) {
        status = (meansGone(error) || error == ENOTDIR) ? ProcessReadStatus::gone : ProcessReadStatus::unreadable;
    }
    return directory;
}

ProcessReadResult ProcFsProcessReader::readProcess(std::int32_t pid) const {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    const auto directory = openProcess(pid, status);
    if (!directory) return {status, std::nullopt};
    return readProcess(*directory, pid);
}

ProcessReadResult ProcFsProcessReader::readProcess(const ProcessDirectory& directory, std::int32_t pid,
                                                   std::optional<std::uint32_t> requiredUser,
                                                   ProcessReadBuffers* buffers, ProcessReadOptions options) const {
    ProcessReadBuffers ownBuffers;
    ProcessReadBuffers& scratch = buffers != nullptr ? *buffers : ownBuffers;
    if (requiredUser) {
        // Besides its verdict, this stores the owner in this call's own copy of the options, so
        // readRecord need not ask for it again.
        const ProcessReadStatus owned = checkOwner(directory, *requiredUser, options.owner);
        if (owned != ProcessReadStatus::present) return {owned, std::nullopt};
    }
    // The stat text is parsed before the remaining files are read, so an ended process costs no
    // further reads.
    const ProcessStatRead stat = readStat(directory, scratch.stat);
    if (stat.status != ProcessReadStatus::present) return {stat.status, std::nullopt};
    return readRecord(directory, pid, *stat.stat, requiredUser, &scratch, options);
}

ProcessReadStatus ProcFsProcessReader::checkOwner(const ProcessDirectory& directory, std::uint32_t requiredUser,
                                                  std::optional<std::uint32_t>& owner) const {
    // Present here means only "not refused yet": readRecord still compares the user found in the
    // status file.
    if (!rootIsProcfs_) return ProcessReadStatus::present;
    // The kernel gives the /proc/<pid> directory the process's effective user
    // (unlike the files in it, even when the process may not be dumped), the
    // same as the second field of "Uid:", so another user's process needs no
    // further read.
    int error = 0;
    owner = directory.owner(error);
    if (!owner) return meansGone(error) ? ProcessReadStatus::gone : ProcessReadStatus::unreadable;
    return *owner == requiredUser ? ProcessReadStatus::present : ProcessReadStatus::otherUser;
}

namespace {

ProcessStatRead statFromRead(bool read, int error, std::string_view text) {
    if (!read) return {meansGone(error) ? ProcessReadStatus::gone : ProcessReadStatus::unreadable, std::nullopt};
    auto stat = parseProcStat(text);
    if (!stat) return {ProcessReadStatus::unreadable, std::nullopt};
    // Its stat can still be read, but an ended process is reported just like one whose directory
    // has vanished.
    if (isEndedState(stat->state)) return {ProcessReadStatus::gone, std::nullopt};
    return {ProcessReadStatus::present, std::move(stat)};
}

}  // namespace

ProcessStatRead ProcFsProcessReader::readStat(const ProcessDirectory& directory, std::string& buffer) {
    int error = 0;
    const bool read = directory.readFileInto("stat", buffer, error);
    return statFromRead(read, error, buffer);
}

ProcessStatRead ProcFsProcessReader::readStat(const ProcessFile& file, std::string& buffer) {
    int error = 0;
    const bool read = file.readInto(buffer, error);
    return statFromRead(read, error, buffer);
}

// `stat` must come from the same directory, as its ticks, parent and name go into the record
// unchecked. A kept stat file can supply it, so the stat file is not opened again unless the
// executable link is missing.
ProcessReadResult ProcFsProcessReader::readRecord(const ProcessDirectory& directory, std::int32_t pid,
                                                  const ProcStat& stat, std::optional<std::uint32_t> requiredUser,
                                                  ProcessReadBuffers* buffers, ProcessReadOptions options) const {
    const auto failed = [](ProcessReadStatus status) { return ProcessReadResult{status, std::nullopt}; };
    const auto failedRead = [&](int error) {
        return failed(meansGone(error) ? ProcessReadStatus::gone : ProcessReadStatus::unreadable);
    };
    ProcessReadBuffers ownBuffers;
    ProcessReadBuffers& scratch = buffers != nullptr ? *buffers : ownBuffers;

    // A kernel thread runs as root and never has an executable: the same end as below, without the reads.
    if (isKernelThread(stat)) {
        // If user 1000 is required, the result is otherUser; if root or nobody in particular is,
        // it is unreadable.
        return {requiredUser && *requiredUser != 0 ? ProcessReadStatus::otherUser : ProcessReadStatus::unreadable,
                std::nullopt, true};
    }

    int error = 0;
    // Without swap the memory is statm's anonymous pages and the user the owner.
    const bool fromStatm = options.noSwapArea && rootIsProcfs_ && pageSize_ != 0;
    std::optional<ProcStatus> status;
    std::optional<std::uint32_t> owner = options.owner;
    // The owner is still unknown when no user was required, as checkOwner did not run; statm
    // itself names no user.
    if (fromStatm && !owner) {
        owner = directory.owner(error);
        if (!owner) return failedRead(error);
    }
    if (fromStatm) {
        // The status buffer serves for statm too, since a call reads just one of the two files.
        if (!directory.readFileInto("statm", scratch.status, error)) return failedRead(error);
        const auto statm = parseProcStatm(scratch.status);
        if (!statm) return failed(ProcessReadStatus::unreadable);
        // What is resident but not shared is the anonymous memory: 500 resident and 300 shared
        // pages leave 200, which is 819,200 bytes with pages of 4,096.
        const std::uint64_t pages = statm->residentPages - statm->sharedPages;
        if (pages > std::numeric_limits<std::uint64_t>::max() / pageSize_) return failed(ProcessReadStatus::unreadable);
        status = ProcStatus{*owner, pages * pageSize_, 0};
    } else {
        if (!directory.readFileInto("status", scratch.status, error)) return failedRead(error);
        status = parseProcStatus(scratch.status);
        if (!status) return failed(ProcessReadStatus::unreadable);
    }
    // This is the only user check for a root that is not procfs. On procfs it also catches a
    // process that changed its user after checkOwner looked.
    if (requiredUser && status->effectiveUID != *requiredUser) return failed(ProcessReadStatus::otherUser);

    if (!bootTime_) return failed(ProcessReadStatus::unreadable);
    const auto start = startSecondsSince1970(*bootTime_, stat.startTicks, ticksPerSecond_);
    const std::uint64_t ticks = stat.userTicks + stat.systemTicks;
    // A sum smaller than one of its operands has wrapped, and no CPU time is better than a wrong
    // one.
    if (ticks < stat.userTicks || !start) return failed(ProcessReadStatus::unreadable);
    const auto cpu = ticksToNanoseconds(ticks, ticksPerSecond_);
    if (!cpu) return failed(ProcessReadStatus::unreadable);

    std::optional<std::string> exe;
    if (options.readExecutable) {
        exe = directory.readLink("exe", error);
        // ENOENT alone does not tell a process that has just ended from a live one without an
        // executable, so stat is read again: ended or unreadable means gone, anything else
        // unreadable. Overwriting the stat buffer does no harm, as `stat` keeps its own copy of
        // the name.
        if (!exe && error == ENOENT) {
            // A process that just ended has no executable any more.
            int again = 0;
            const bool reread = directory.readFileInto("stat", scratch.stat, again);
            const auto restat = reread ? parseProcStat(scratch.stat) : std::nullopt;
            if (!reread || (restat && isEndedState(restat->state))) return failed(ProcessReadStatus::gone);
            return failed(ProcessReadStatus::unreadable);
        }
        // Other errors, such as a missing permission, fail the whole record; a caller that can do
        // without the path clears readExecutable.
        if (!exe) return failedRead(error);
    }

    // Disk bytes are optional: when io cannot be read or parsed they stay 0 and the record is
    // still returned.
    std::uint64_t diskBytes = 0;
    if (directory.readFileInto("io", scratch.io, error)) {
        if (const auto io = parseProcIo(scratch.io)) diskBytes = io->totalBytes();
    }

    ProcFsProcessRecord record;
    // The start time sets this process apart from a later one with the same pid. The path is empty
    // when it was not asked for.
    record.identity = {pid, dateFromSecondsSince1970(*start), exe ? decodeUTF8Lossy(*exe) : std::string()};
    record.parentPID = stat.parentPID;
    record.processGroupID = stat.processGroupID;
    record.userID = status->effectiveUID;
    record.sessionID = stat.sessionID;
    record.hasControllingTerminal = stat.terminal != 0;
    record.name = decodeUTF8Lossy(stat.name);
    // The name as the kernel gave it, byte for byte, while `name` above has gone through the lossy
    // decoding.
    record.kernelName = stat.name;
    // Anonymous plus swapped memory, not the full resident size, so file-backed pages are not
    // counted.
    record.residentBytes = status->footprintBytes();
    record.cpuNanoseconds = *cpu;
    record.diskBytes = diskBytes;
    return {ProcessReadStatus::present, std::move(record)};
}

// Neither the owner nor the state is checked here. None covers every failure alike: a process that
// is gone, one that may not be inspected and one without an executable.
std::optional<std::string> ProcFsProcessReader::executablePath(std::int32_t pid) const {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    const auto directory = openProcess(pid, status);
    if (!directory) return std::nullopt;
    int error = 0;
    const auto exe = directory->readLink("exe", error);
    if (!exe) return std::nullopt;
    return decodeUTF8Lossy(*exe);
}

}  // namespace quelvara
