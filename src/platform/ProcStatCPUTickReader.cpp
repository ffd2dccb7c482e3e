/*
 * Condenses the aggregate processor line of the stat file into four tick totals: user, system,
 * idle and nice. Interrupt time is counted as system and I/O wait as idle. The parser walks the
 * first line word by word, and a malformed word or an overflowing sum yields no snapshot rather
 * than a partial one.
 */
#include "platform/ProcStatCPUTickReader.h"

#include <array>
#include <limits>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
// Fields of the line: user nice system idle iowait irq softirq …; older kernels stop after idle.
enum Field { user, nice, system, idle, iowait, irq, softirq, fieldCount };

std::optional<std::uint64_t> checkedSum(std::uint64_t a, std::uint64_t b) {
    if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::nullopt;
    return a + b;
}
}  // namespace

ProcStatCPUTickReader::ProcStatCPUTickReader(std::filesystem::path procRoot) : procRoot_(std::move(procRoot)) {}

std::optional<CPUTickSnapshot> ProcStatCPUTickReader::readTicks() {
    // The aggregate line comes first; the per-processor lines after it are not needed.
    const std::optional<std::string> text = readTextFile(procRoot_ / "stat", 4096);
    if (!text) return std::nullopt;
    return parse(*text);
}

std::optional<CPUTickSnapshot> ProcStatCPUTickReader::parse(std::string_view statText) {
    std::string_view line = statText.substr(0, statText.find('\n'));
    // Zeroed so that columns an older kernel leaves out add nothing to the sums below.
    std::array<std::uint64_t, fieldCount> values{};
    std::size_t count = 0;
    bool first = true;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        const std::string_view word = line.substr(0, end);
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
        if (first) {
            // The whole word is compared, so a per-processor line such as "cpu0" is refused.
            if (word != "cpu") return std::nullopt;
            first = false;
            continue;
        }
        // Later columns are left unparsed, so their content cannot fail the read.
        if (count == fieldCount) break;
        const std::optional<std::uint64_t> value = parseUnsigned(word);
        if (!value) return std::nullopt;
        values[count++] = *value;
    }
    // The enumerator idle is 3, so at least four numbers are needed.
    if (first || count <= idle) return std::nullopt;
    const auto systemTicks = checkedSum(values[system], values[irq]);
    const auto systemAll = systemTicks ? checkedSum(*systemTicks, values[softirq]) : std::nullopt;
    const auto idleAll = checkedSum(values[idle], values[iowait]);
    if (!systemAll || !idleAll) return std::nullopt;
    // The order here is not the file's: "cpu 10 2 5 80 3 1 4" gives user 10, system 5+1+4=10, idle
    // 80+3=83, nice 2.
    return CPUTickSnapshot{static_cast<double>(values[user]), static_cast<double>(*systemAll),
                           static_cast<double>(*idleAll), static_cast<double>(values[nice])};
}

}  // namespace quelvara
