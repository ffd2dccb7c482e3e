/*
 * Turns the thermal zone directories below a root into zones with a temperature and trip points.
 * `readThermalZones` picks the directories by name and hands each to `readZone`, which reads the
 * temperature, pairs the trip files by index and then reads each pair. An attribute that cannot be
 * read or understood drops its whole zone, while the other zones are still returned. Only the root
 * path is kept between calls, so each call reads the files afresh.
 */
#include "platform/ThermalZoneReader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "services/NumberText.h"

namespace quelvara {

namespace {

namespace fs = std::filesystem;

// The kernel's mark for a trip point that is not set up.
constexpr long kInvalidTripTemperature = -274000;

bool isDigits(std::string_view text) {
    // `all_of` is true for an empty range, so the empty text is refused first; a bare
    // "thermal_zone" is thus not taken for a zone.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A sysfs attribute without its trailing newline; absent when it cannot be read.
std::optional<std::string> readAttribute(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(4096, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail, which is the normal case here; only bad
    // counts as a failed read, and `gcount` gives the real length.
    if (file.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(file.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

std::optional<long> readMilliCelsius(const fs::path& path) {
    const auto text = readAttribute(path);
    if (!text) return std::nullopt;
    return parseNumber<long>(*text);
}

std::optional<ThermalTripKind> readTripKind(const fs::path& path) {
    const auto text = readAttribute(path);
    if (!text) return std::nullopt;
    if (*text == "active") return ThermalTripKind::active;
    if (*text == "passive") return ThermalTripKind::passive;
    if (*text == "hot") return ThermalTripKind::hot;
    if (*text == "critical") return ThermalTripKind::critical;
    // A kind outside these four gives nothing, and `readZone` then drops the zone.
    return std::nullopt;
}

// "trip_point_<N>_<suffix>" → N, kept as text so the files are named as found.
std::optional<std::string> tripIndex(std::string_view name, std::string_view suffix) {
    constexpr std::string_view prefix = "trip_point_";
    // The length test keeps the subtraction below from wrapping: "trip_point_temp" has both prefix
    // and suffix, but they share an underscore, so its 15 characters are fewer than 11 + 5.
    // "trip_point_0_temp" has 17, which leaves one for the index.
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    const auto index = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!isDigits(index)) return std::nullopt;
    return std::string(index);
}

}  // namespace

ThermalZoneReader::ThermalZoneReader(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<ThermalZone> ThermalZoneReader::readZone(const std::filesystem::path& zoneDirectory) {
    ThermalZone zone;
    const auto temperature = readMilliCelsius(zoneDirectory / "temp");
    if (!temperature) return std::nullopt;
    zone.temperatureMilliCelsius = *temperature;

    // Index → whether its temp and type files exist; shorter indexes first, so in number order.
    auto numberOrder = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::map<std::string, std::pair<bool, bool>, decltype(numberOrder)> trips(numberOrder);
    std::error_code error;
    for (fs::directory_iterator it(zoneDirectory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (auto index = tripIndex(name, "_temp")) trips[*index].first = true;
        if (auto index = tripIndex(name, "_type")) trips[*index].second = true;
    }
    // A walk that broke off may have missed trip files, so its partial list is not used.
    if (error) return std::nullopt;

    for (const auto& [index, files] : trips) {
        // Half a pair drops the zone. Names with another suffix, such as "trip_point_0_hyst",
        // never made an entry and do not matter.
        if (!files.first || !files.second) return std::nullopt;
        const auto tripTemperature = readMilliCelsius(zoneDirectory / ("trip_point_" + index + "_temp"));
        const auto kind = readTripKind(zoneDirectory / ("trip_point_" + index + "_type"));
        if (!tripTemperature || !kind) return std::nullopt;
        // Only this trip is passed over, the zone stays; the mark lies below absolute zero
        // (-273150), so no real temperature is lost.
        if (*tripTemperature <= kInvalidTripTemperature) continue;
        zone.tripPoints.push_back({*tripTemperature, *kind});
    }
    return zone;
}

std::vector<ThermalZone> ThermalZoneReader::readThermalZones() {
    std::vector<fs::path> directories;
    std::error_code error;
    // A root that cannot be opened gives an empty list; when the walk fails part way, the
    // directories found so far are still read.
    for (fs::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view prefix = "thermal_zone";
        if (name.starts_with(prefix) && isDigits(std::string_view(name).substr(prefix.size()))) {
            directories.push_back(it->path());
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It compares text:
    // thermal_zone10 comes before thermal_zone2.
    std::sort(directories.begin(), directories.end());

    std::vector<ThermalZone> zones;
    for (const auto& directory : directories) {
        if (auto zone = readZone(directory)) zones.push_back(std::move(*zone));
    }
    return zones;
}

}  // namespace quelvara
