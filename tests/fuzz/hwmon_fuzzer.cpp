// The hardware-monitor reader and the controller probe over an arbitrary tree.
// Each input line is "<directory>/<file>=<content>" below the root, so "hwmon0/name=coretemp";
// the content "EACCES" refuses the read.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HwmonReader.h"

namespace {

using namespace quelvara;

// Directories exist here only as prefixes of file paths, so a tree is just a map and nothing is
// read from disk.
class TreeFiles final : public SysfsFileAccess {
public:
    std::map<std::string, std::string> files;  // path below the root → content

    std::optional<std::vector<std::string>> listDirectory(const std::filesystem::path& path, int& error) override {
        // The root relative to itself is ".", which would match no key, so it gets an empty
        // prefix. The slash keeps hwmon1 from matching hwmon10/name.
        const std::string prefix = path == root ? std::string() : path.lexically_relative(root).string() + "/";
        std::set<std::string> names;
        for (const auto& [file, content] : files) {
            if (file.rfind(prefix, 0) != 0) continue;
            const std::string rest = file.substr(prefix.size());
            // Only the next path part is kept; the set merges hwmon0/name and hwmon0/temp1_input
            // into one hwmon0.
            names.insert(rest.substr(0, rest.find('/')));
        }
        // A directory without files cannot exist in the map, so it is reported as missing.
        if (names.empty()) {
            error = ENOENT;
            return std::nullopt;
        }
        return std::vector<std::string>(names.begin(), names.end());
    }
    std::optional<std::string> readFile(const std::filesystem::path& path, int& error, std::size_t limit) override {
        const auto found = files.find(path.lexically_relative(root).string());
        if (found == files.end() || found->second == "EACCES") {
            error = found == files.end() ? ENOENT : EACCES;
            return std::nullopt;
        }
        return found->second.substr(0, limit);
    }

    const std::filesystem::path root = "/hwmon";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = std::make_shared<TreeFiles>();
    std::size_t start = 0;
    // With <= an empty input still parses one empty line; the last line ends at size, and start
    // then becomes size + 1.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        (void)parseHwmonAttributeName(line);
        (void)parseHwmonValue(line);
        // The first "=" splits, so content may hold more of them. A repeated path keeps its last
        // content.
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals > 0) {
            tree->files[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        }
        start = end + 1;
    }

    HwmonSensorProbe probe(std::make_shared<HwmonReader>(tree->root, tree));
    const HwmonSensorReadings readings = probe.readSensors();
    if (const double* celsius = readings.temperatureCelsius.value()) {
        // The negated range also traps on NaN, which fails both comparisons.
        if (!(*celsius >= 10.0 && *celsius <= 125.0)) __builtin_trap();
    }
    if (const double* rpm = readings.fanRPM.value()) {
        if (!(*rpm >= 0.0 && *rpm <= 20000.0)) __builtin_trap();
    }
    return 0;
}
