/*
 * Builds a list of batteries and similar supplies from the sysfs power_supply folder. The entry
 * names are collected and sorted first, then each supply's attribute files are read, and adapters
 * only feed one shared flag that is written into all snapshots at the end. A missing or malformed
 * attribute costs only its own field, except the type, without which a supply is just counted as
 * unreadable. Failures of the folder itself are reported through the listing's status.
 */
#include "platform/SysfsPowerSupplyReader.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/TextFile.h"

namespace quelvara {

namespace {
// An attribute that exists but holds only blanks comes back as an empty string, not as nullopt, so
// callers that need text must check for both.
std::optional<std::string> attribute(const std::filesystem::path& supply, const char* name) {
    const std::optional<std::string> text = readTextFile(supply / name, 4096);
    if (!text) return std::nullopt;
    return std::string(trimmed(*text));
}

std::optional<std::int64_t> wholeAttribute(const std::filesystem::path& supply, const char* name) {
    const std::optional<std::string> text = attribute(supply, name);
    if (!text) return std::nullopt;
    return parseSigned(*text);
}

// Whole minutes, rounded down: 5399 seconds give 89 and 59 give 0. A negative time is treated as
// unknown.
std::optional<std::int64_t> minutesAttribute(const std::filesystem::path& supply, const char* name) {
    const std::optional<std::int64_t> seconds = wholeAttribute(supply, name);
    if (!seconds || *seconds < 0) return std::nullopt;
    return *seconds / 60;
}

bool isAdapter(std::string_view type) { return type == "Mains" || type.starts_with("USB"); }

BatteryPowerSourceSnapshot sourceSnapshot(const std::filesystem::path& supply, std::string type) {
    BatteryPowerSourceSnapshot snapshot;
    snapshot.type = std::move(type);
    if (const auto capacity = wholeAttribute(supply, "capacity")) {
        snapshot.currentCapacity = *capacity;
        // Capacity is a percentage, so the maximum is set only together with it; without a reading
        // both fields stay as constructed.
        snapshot.maxCapacity = 100;
    }
    // Any other status text, such as "Unknown", leaves both charging fields untouched instead of
    // claiming a state.
    if (const auto status = attribute(supply, "status")) {
        if (*status == "Charging") {
            snapshot.isCharging = true;
            snapshot.isCharged = false;
        } else if (*status == "Full") {
            snapshot.isCharging = false;
            snapshot.isCharged = true;
        } else if (*status == "Not charging" || *status == "Discharging") {
            snapshot.isCharging = false;
            snapshot.isCharged = false;
        }
    }
    if (const auto present = wholeAttribute(supply, "present")) {
        if (*present == 0 || *present == 1) snapshot.isPresent = *present == 1;
    }
    snapshot.timeToEmptyMinutes = minutesAttribute(supply, "time_to_empty_now");
    snapshot.timeToFullMinutes = minutesAttribute(supply, "time_to_full_now");
    return snapshot;
}
}  // namespace

SysfsPowerSupplyReader::SysfsPowerSupplyReader(std::filesystem::path sysRoot) : sysRoot_(std::move(sysRoot)) {}

PowerSourceListing SysfsPowerSupplyReader::readPowerSources() {
    const std::filesystem::path classFolder = sysRoot_ / "class";
    const std::filesystem::path folder = classFolder / "power_supply";
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        // Only a missing folder can mean a machine without supplies; any other error, such as
        // denied access, says nothing about what is there.
        if (error != std::errc::no_such_file_or_directory) return {PowerSourceListing::Status::listUnavailable, {}, 0};
        std::error_code classError;
        if (!std::filesystem::is_directory(classFolder, classError)) {
            return {PowerSourceListing::Status::informationUnavailable, {}, 0};
        }
        return {};
    }
    for (const std::filesystem::directory_iterator end; it != end;) {
        names.push_back(it->path().filename().string());
        // The error_code form does not throw. A failed increment also turns the iterator into the
        // end iterator, so the error must be checked here or a partial list would pass for a
        // complete one.
        it.increment(error);
        if (error) return {PowerSourceListing::Status::listUnavailable, {}, 0};
    }
    // Directory order is unspecified; sorting keeps the order of sources stable between reads.
    std::sort(names.begin(), names.end());

    PowerSourceListing listing;
    bool onAdapter = false;
    for (const std::string& name : names) {
        if (!isPlainFileName(name)) continue;
        const std::filesystem::path supply = folder / name;
        const std::optional<std::string> type = attribute(supply, "type");
        if (!type || type->empty()) {
            ++listing.unreadableCount;
            continue;
        }
        // A supply of Device scope powers a peripheral (a mouse, a tablet), not the machine.
        if (attribute(supply, "scope") == "Device") continue;
        if (isAdapter(*type)) {
            // 1 is a fixed-voltage supply, 2 a programmable one (USB PD PPS): both are online.
            const std::optional<std::int64_t> online = wholeAttribute(supply, "online");
            // One online adapter is enough, and a later offline one does not clear the flag. An
            // unreadable value counts as offline.
            onAdapter = onAdapter || (online && *online > 0);
            continue;
        }
        if (*type == "Battery") {
            listing.snapshots.push_back(sourceSnapshot(supply, "InternalBattery"));
        } else {
            listing.snapshots.push_back(sourceSnapshot(supply, *type));
        }
    }
    // A second pass is needed because an adapter may sort after a battery: "BAT0" comes before
    // "usb", so the flag is final only once all names are read.
    for (BatteryPowerSourceSnapshot& snapshot : listing.snapshots) {
        snapshot.powerSourceState = onAdapter ? "AC Power" : "Battery Power";
    }
    return listing;
}

}  // namespace quelvara
