/*
 * Turns the kernel's disk statistics into byte counters in two steps: parse converts the lines it
 * can read, and a check against sysfs then drops whatever is not a physical disk. The two are
 * apart so that parse works on text alone. If the statistics file cannot be read the result is
 * empty.
 */
#include "platform/ProcDiskStatsReader.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
constexpr std::uint64_t kSectorBytes = 512;
// major minor name reads merged sectors-read ms writes merged sectors-written …
constexpr std::size_t kNameField = 2;
// Positions count from 0 and include the two device numbers, so the sectors read are the sixth
// word of a line.
constexpr std::size_t kSectorsReadField = 5;
constexpr std::size_t kSectorsWrittenField = 9;

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    while (true) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        // When no blank follows, the search gives npos, and the minimum turns that into the rest
        // of the line.
        const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
        result.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return result;
}

std::optional<std::uint64_t> sectorsToBytes(std::string_view field) {
    const std::optional<std::uint64_t> sectors = parseUnsigned(field);
    // The bound is checked before multiplying, since the product would wrap silently. 2048 sectors
    // give 1,048,576 bytes.
    if (!sectors || *sectors > std::numeric_limits<std::uint64_t>::max() / kSectorBytes) return std::nullopt;
    return *sectors * kSectorBytes;
}
}  // namespace

ProcDiskStatsReader::ProcDiskStatsReader(std::filesystem::path procRoot, std::filesystem::path sysRoot)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)) {}

std::vector<DiskByteCounters> ProcDiskStatsReader::parse(std::string_view diskstatsText) {
    std::vector<DiskByteCounters> disks;
    std::size_t at = 0;
    while (at < diskstatsText.size()) {
        std::size_t end = diskstatsText.find('\n', at);
        if (end == std::string_view::npos) end = diskstatsText.size();
        const std::vector<std::string_view> fields = words(diskstatsText.substr(at, end - at));
        at = end + 1;
        // The highest position used is 9, so a line needs at least ten words; this also passes
        // over blank lines.
        if (fields.size() <= kSectorsWrittenField) continue;
        const std::optional<std::uint64_t> read = sectorsToBytes(fields[kSectorsReadField]);
        const std::optional<std::uint64_t> written = sectorsToBytes(fields[kSectorsWrittenField]);
        if (!read || !written) continue;
        disks.push_back({std::string(fields[kNameField]), *read, *written});
    }
    return disks;
}

bool ProcDiskStatsReader::isPhysicalDisk(const std::string& device) const {
    // Names with a slash ("cciss/c0d0") appear in sysfs with '!' in its place.
    std::string sysName = device;
    std::replace(sysName.begin(), sysName.end(), '/', '!');
    // The name comes from the statistics text and becomes part of a path, so it must be a single
    // file name once the slashes are replaced.
    if (!isPlainFileName(sysName)) return false;
    std::error_code error;
    // With the error argument exists does not throw; a failed lookup counts as not physical.
    return std::filesystem::exists(sysRoot_ / "block" / sysName / "device", error);
}

std::vector<DiskByteCounters> ProcDiskStatsReader::readDiskByteCounters() {
    const std::optional<std::string> text = readTextFile(procRoot_ / "diskstats", 4 << 20);
    if (!text) return {};
    std::vector<DiskByteCounters> disks = parse(*text);
    std::erase_if(disks, [&](const DiskByteCounters& disk) { return !isPhysicalDisk(disk.device); });
    return disks;
}

}  // namespace quelvara
