/*
 * Reads the temperature and fan channels of the hardware monitors under a sysfs root. The root is
 * listed, the hwmon folders are put in number order, and each is listed and then read through a
 * file-access object. That object keeps the last listed directory open, so listing a folder right
 * before reading its files is what makes the reads cheap. A failed root listing is reported in the
 * result, a device without a readable name is left out, and a failed input read is recorded on its
 * channel.
 */
#include "platform/HwmonReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <utility>

#include "platform/TextFile.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {

namespace fs = std::filesystem;

// Inputs and labels are a few bytes; anything longer is not one.
constexpr std::size_t kAttributeLimit = 128;

// Reads relative to the directory listed last, so that each attribute costs one
// short lookup instead of a walk down the whole path.
class SystemFiles final : public SysfsFileAccess {
public:
    ~SystemFiles() override { closeDirectory(); }

    std::optional<std::vector<std::string>> listDirectory(const fs::path& path, int& error) override {
        // Closed before the new open, so after a failed listing no directory is kept and reads go
        // by full path.
        closeDirectory();
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return std::nullopt;
        }
        // The entries straight from the kernel, on the descriptor kept for the reads.
        std::vector<std::string> names;
        // The kernel's records are read in place as dirent64, so the buffer needs that type's
        // alignment.
        alignas(dirent64) char buffer[8192];
        for (;;) {
            // Returns the number of bytes filled, 0 at the end of the directory; a long listing
            // takes several rounds.
            const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Saved before close, which may overwrite errno.
                error = errno;
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            for (ssize_t offset = 0; offset < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") names.emplace_back(name);
                // Records vary in length with their names, so the step comes from the record
                // itself.
                offset += entry->d_reclen;
            }
        }
        // From here the object owns the descriptor, until the next listing or the destructor
        // closes it.
        directoryFd_ = fd;
        directory_ = path;
        return names;
    }

    std::optional<std::string> readFile(const fs::path& path, int& error, std::size_t limit) override {
        // Paths are compared as written. After listing "/sys/class/hwmon/hwmon0", a read of
        // "temp1_input" in that folder opens just the last name; a file elsewhere takes the full
        // path.
        const bool inListed = directoryFd_ >= 0 && path.parent_path() == directory_;
        const int fd = inListed ? ::openat(directoryFd_, path.filename().c_str(), O_RDONLY | O_CLOEXEC)
                                : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return std::nullopt;
        }
        // One read: a sysfs attribute comes whole in the first one; a longer file is cut at the limit.
        std::string text(limit, '\0');
        ssize_t n;
        do {
            n = ::read(fd, text.data(), text.size());
        } while (n < 0 && errno == EINTR);
        // Taken before close can change errno, and set to 0 on success.
        error = n < 0 ? errno : 0;
        ::close(fd);
        if (n < 0) return std::nullopt;
        // Cuts the zero-filled buffer to what was read; an empty file gives an empty string, not
        // none.
        text.resize(static_cast<std::size_t>(n));
        return text;
    }

private:
    void closeDirectory() {
        if (directoryFd_ >= 0) ::close(directoryFd_);
        directoryFd_ = -1;
        directory_.clear();
    }

    int directoryFd_ = -1;
    fs::path directory_;
};

// Accepts digits only, so no sign or space. At most six of them means 999999 is the largest value,
// which fits an int.
std::optional<int> smallNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return std::nullopt;
    }
    return parseNumber<int>(digits);
}

// hwmon<N> → N, for the number order of the devices.
std::optional<int> deviceNumber(std::string_view name) {
    if (!name.starts_with("hwmon")) return std::nullopt;
    return smallNumber(name.substr(5));
}

// Which of a channel's two files the listing showed, so that only existing ones are opened.
struct ChannelFiles {
    bool input = false;
    bool label = false;
};

}  // namespace

// Each call makes a separate object with its own open directory.
std::shared_ptr<SysfsFileAccess> systemFileAccess() { return std::make_shared<SystemFiles>(); }

std::optional<HwmonAttributeName> parseHwmonAttributeName(std::string_view fileName) {
    HwmonAttributeName parsed;
    if (fileName.starts_with("temp")) {
        parsed.kind = HwmonAttributeName::Kind::temperature;
        fileName.remove_prefix(4);
    } else if (fileName.starts_with("fan")) {
        parsed.kind = HwmonAttributeName::Kind::fan;
        fileName.remove_prefix(3);
    } else {
        return std::nullopt;
    }
    // "temp1_input" is "1_input" by now: the underscore at 1 splits it into index 1 and "input".
    // Only the first underscore counts, so "temp1_crit_alarm" gives "crit_alarm".
    const std::size_t underscore = fileName.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const auto index = smallNumber(fileName.substr(0, underscore));
    if (!index) return std::nullopt;
    parsed.index = *index;
    parsed.attribute = fileName.substr(underscore + 1);
    if (parsed.attribute.empty()) return std::nullopt;
    return parsed;
}

// Trimmed first, since sysfs ends a value with a newline.
std::optional<std::int64_t> parseHwmonValue(std::string_view text) { return parseSigned(trimmed(text)); }

HwmonReader::HwmonReader(fs::path root, std::shared_ptr<SysfsFileAccess> files)
    : root_(std::move(root)), files_(std::move(files)) {}

HwmonListing HwmonReader::readHardwareMonitors() {
    HwmonListing listing;
    const auto names = files_->listDirectory(root_, listing.error);
    if (!names) return listing;
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string& name : *names) {
        if (const auto number = deviceNumber(name)) numbered.emplace_back(*number, name);
    }
    // Sorts by the number, so hwmon2 comes before hwmon10; sorted as text they would be the other
    // way round.
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, name] : numbered) {
        if (auto device = readDevice(root_ / name)) listing.devices.push_back(std::move(*device));
    }
    return listing;
}

std::optional<HwmonDevice> HwmonReader::readDevice(const fs::path& hwmonDirectory) {
    int error = 0;
    fs::path directory = hwmonDirectory;
    auto entries = files_->listDirectory(directory, error);
    if (!entries) return std::nullopt;  // gone since the listing
    // Without a "name" file here, the attributes are looked for in the "device" subfolder.
    if (std::find(entries->begin(), entries->end(), "name") == entries->end()) {
        directory = hwmonDirectory / "device";
        // Besides giving the new entries, this listing makes "device" the open directory for the
        // reads below.
        entries = files_->listDirectory(directory, error);
        if (!entries || std::find(entries->begin(), entries->end(), "name") == entries->end()) return std::nullopt;
    }
    const auto name = files_->readFile(directory / "name", error, kAttributeLimit);
    if (!name || trimmed(*name).empty()) return std::nullopt;

    // Ordered by index, so channels come out as 1, 2, 10 whatever order the directory gives.
    std::map<int, ChannelFiles> temperatures;
    std::map<int, ChannelFiles> fans;
    for (const std::string& entry : *entries) {
        const auto attribute = parseHwmonAttributeName(entry);
        if (!attribute) continue;
        auto& channels = attribute->kind == HwmonAttributeName::Kind::temperature ? temperatures : fans;
        // Other attributes, such as limits and alarms, create no channel.
        if (attribute->attribute == "input") channels[attribute->index].input = true;
        if (attribute->attribute == "label") channels[attribute->index].label = true;
    }

    const auto readChannels = [&](const std::map<int, ChannelFiles>& found, std::string_view prefix) {
        std::vector<HwmonChannel> channels;
        for (const auto& [index, files] : found) {
            if (!files.input && !files.label) continue;
            HwmonChannel channel;
            channel.index = index;
            const std::string stem = std::string(prefix) + std::to_string(index);
            int labelError = 0;
            if (files.label) {
                // An unreadable or blank label just leaves the channel without one; labelError is
                // not passed on.
                if (const auto label = files_->readFile(directory / (stem + "_label"), labelError, kAttributeLimit)) {
                    const std::string_view text = trimmed(*label);
                    if (!text.empty()) channel.label = std::string(text);
                }
            }
            if (files.input) {
                int inputError = 0;
                const auto input = files_->readFile(directory / (stem + "_input"), inputError, kAttributeLimit);
                if (input) {
                    // Text that is not a number leaves the value empty, and no read error is
                    // recorded for it.
                    channel.value = parseHwmonValue(*input);
                } else {
                    channel.error = inputError;
                }
            } else {
                // A label without an input file is still listed, marked as if opening the input
                // had found no file.
                channel.error = ENOENT;
            }
            channels.push_back(std::move(channel));
        }
        return channels;
    };

    HwmonDevice device;
    device.name = std::string(trimmed(*name));
    // Only a processor driver's temperatures are ever used: the others are listed by number only.
    if (HwmonSensorProbe::family(device.name)) {
        device.temperatures = readChannels(temperatures, "temp");
    } else {
        for (const auto& [index, files] : temperatures) {
            // Error 0 with no value tells that the input was not read, as opposed to a failed
            // read.
            if (files.input || files.label) device.temperatures.push_back(HwmonChannel{index, std::nullopt, std::nullopt, 0});
        }
    }
    // Fans are read for each device, whatever its driver.
    device.fans = readChannels(fans, "fan");
    return device;
}

}  // namespace quelvara
