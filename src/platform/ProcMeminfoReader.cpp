/*
 * Reads meminfo under the given root and yields total memory in bytes and available memory in
 * pages. readMeminfo settles the page size first, then hands the text to parse, which scans from
 * the top for each figure. A bad page size is reported apart from a file that cannot be read or
 * parsed.
 */
#include "platform/ProcMeminfoReader.h"

#include <unistd.h>

#include <limits>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
// "Name:   12345 kB" → bytes; nothing for any other shape or a value past 64 bits.
std::optional<std::uint64_t> kilobytesField(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name at once, so a longer name with the same beginning does
        // not match; the first match decides, even when malformed.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
        line = trimmed(line.substr(name.size() + 1));
        if (line.size() < 3 || line.substr(line.size() - 3) != " kB") return std::nullopt;
        const std::optional<std::uint64_t> kilobytes = parseUnsigned(trimmed(line.substr(0, line.size() - 3)));
        // Checked before multiplying, since the unsigned product would wrap silently.
        if (!kilobytes || *kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}
}  // namespace

long ProcMeminfoReader::systemPageSize() { return ::sysconf(_SC_PAGESIZE); }

ProcMeminfoReader::ProcMeminfoReader(std::filesystem::path procRoot, PageSizeSource pageSize)
    : procRoot_(std::move(procRoot)), pageSize_(std::move(pageSize)) {}

std::variant<MeminfoFigures, MeminfoFailure> ProcMeminfoReader::readMeminfo() {
    const long pageSize = pageSize_ ? pageSize_() : -1;
    // Tested while still signed: the cast below would turn sysconf's -1 into a huge page size.
    if (pageSize <= 0) return MeminfoFailure::pageSize;
    const std::optional<std::string> text = readTextFile(procRoot_ / "meminfo", 256 * 1024);
    if (!text) return MeminfoFailure::meminfo;
    const std::optional<MeminfoFigures> figures = parse(*text, static_cast<std::uint64_t>(pageSize));
    if (!figures) return MeminfoFailure::meminfo;
    return *figures;
}

std::optional<MeminfoFigures> ProcMeminfoReader::parse(std::string_view meminfoText, std::uint64_t pageSize) {
    if (pageSize == 0) return std::nullopt;
    const std::optional<std::uint64_t> total = kilobytesField(meminfoText, "MemTotal");
    const std::optional<std::uint64_t> available = kilobytesField(meminfoText, "MemAvailable");
    if (!total || !available) return std::nullopt;
    // Whole pages, rounded down: 8192 kB available is 8388608 bytes, or 2048 pages of 4096.
    return MeminfoFigures{pageSize, *available / pageSize, *total};
}

}  // namespace quelvara
