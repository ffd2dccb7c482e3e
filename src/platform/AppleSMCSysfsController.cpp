/*
 * Answers SMC key requests from the attribute files of the Linux driver, and finds a processor
 * name for display. openService checks the device and opens the selection file; the connection it
 * returns then maps a key's name to its index, writes that index to select the key, and reads the
 * key's attributes. The driver has one selection for everybody, so the name is read back after
 * selecting and again after reading. The name-to-index map is shared by the connections of one
 * controller and guarded by a mutex. The brand reader is independent of all this and only parses
 * text files.
 */
#include "platform/AppleSMCSysfsController.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/FileReading.h"
#include "platform/TextDecoding.h"

namespace quelvara {

namespace {

// Result byte of a key-info answer for a key the controller does not have.
constexpr std::uint8_t kKeyNotFound = 0x84;
// Result byte of an answer to a command this interface does not offer.
constexpr std::uint8_t kUnsupportedCommand = 0x82;

// Trailing newlines and spaces are dropped, then the whole rest must be one number: "1024\n" gives
// 1024, while "12x", "-1", an empty text or a value above 4294967295 gives none.
std::optional<std::uint32_t> parseCount(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Attribute text without its line end; a type keeps its trailing space ("ui8 ").
std::string withoutLineEnd(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

// Held through a shared pointer by the controller and its connections, so a connection may outlive
// the controller. The map counts only while built is true, and keyCount records the number of keys
// it was made for.
struct AppleSMCSysfsController::KeyIndex {
    std::mutex mutex;
    std::uint32_t keyCount = 0;
    bool built = false;
    std::unordered_map<std::string, std::uint32_t> byName;
};

namespace {

// Owns the selection descriptor from construction until the destructor closes it. The other
// attributes are read by path.
class SysfsConnection final : public SMCConnection {
public:
    SysfsConnection(std::filesystem::path device, int selectFd, std::uint32_t keyCount,
                    std::shared_ptr<AppleSMCSysfsController::KeyIndex> index)
        : device_(std::move(device)), selectFd_(selectFd), keyCount_(keyCount), index_(std::move(index)) {}
    ~SysfsConnection() override { ::close(selectFd_); }

    // Two kinds of failure are kept apart. An unknown key or command is a completed call: it
    // returns 0 and puts the reason in the answer's result byte. A failed file access or a wrong
    // selector returns an error number and leaves output untouched.
    std::int32_t callStructMethod(std::uint32_t selector, const SMCKeyData::Bytes& input,
                                  SMCKeyData::Bytes& output) override {
        if (selector != kSMCStructMethodSelector) return EINVAL;
        const SMCKeyData request = SMCKeyData::decode(input);
        SMCKeyData answer;
        answer.key = request.key;
        const std::string name = fourCharCodeString(request.key);

        if (request.command != SMCKeyData::kReadKeyInfo && request.command != SMCKeyData::kReadBytes) {
            answer.result = kUnsupportedCommand;
            output = answer.encode();
            return 0;
        }
        int error = 0;
        // On success find leaves the key selected in the driver, which the attribute reads below
        // depend on.
        const auto index = find(name, error);
        if (error != 0) return error;
        if (!index) {
            answer.result = kKeyNotFound;
            output = answer.encode();
            return 0;
        }
        if (request.command == SMCKeyData::kReadKeyInfo) {
            const auto type = read("key_at_index_type", error, 16);
            // The length is read only if the type was, so the error of the first failed read is
            // the one returned. Text that was read but is not a number has no error number and
            // becomes EIO.
            const auto length = type ? read("key_at_index_data_length", error, 16) : std::nullopt;
            const auto size = length ? parseCount(*length) : std::nullopt;
            if (!type || !size) return error != 0 ? error : EIO;
            // The values read may belong to another key if the selection moved meanwhile. A
            // different name gives EAGAIN, telling the caller that a new try may work.
            if (!stillSelected(name, error)) return error != 0 ? error : EAGAIN;
            answer.dataSize = *size;
            answer.dataType = fourCharCode(withoutLineEnd(*type));
        } else {
            // The limit is the size of the answer's byte array, so that the copy below fits into
            // it.
            const auto data = read("key_at_index_data", error, answer.bytes.size());
            if (!data) return error;
            if (!stillSelected(name, error)) return error != 0 ? error : EAGAIN;
            std::copy(data->begin(), data->end(), answer.bytes.begin());
            answer.dataSize = static_cast<std::uint32_t>(data->size());
            // The data attribute says nothing of the type, so the caller's own is passed back; the
            // size is the number of bytes actually read.
            answer.dataType = request.dataType;
        }
        output = answer.encode();
        return 0;
    }

private:
    std::optional<std::string> read(const char* attribute, int& error, std::size_t limit) const {
        return readFileBytes(device_ / attribute, error, limit);
    }

    bool select(std::uint32_t index, int& error) const {
        const std::string text = std::to_string(index);
        // Writing at offset 0 each time lets the one open descriptor serve for every selection, as
        // its file position is never moved.
        if (::pwrite(selectFd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            error = errno;
            return false;
        }
        return true;
    }

    std::optional<std::string> selectedName(int& error) const {
        const auto name = read("key_at_index_name", error, 16);
        if (!name) return std::nullopt;
        return withoutLineEnd(*name);
    }

    // Another program may move the driver's one selection; the name tells.
    bool stillSelected(const std::string& name, int& error) const {
        const auto now = selectedName(error);
        return now && *now == name;
    }

    // Selects the key and returns its index; none (with error 0) when the driver has no such key.
    std::optional<std::uint32_t> find(const std::string& name, int& error) {
        // The lock covers the map and the selecting, so connections sharing this index do not move
        // the selection between select and the name check below.
        std::lock_guard lock(index_->mutex);
        // The first pass trusts an existing map. If the selected index turns out to carry another
        // name, the second pass scans the keys again and looks the name up afresh.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A connection opened after the driver's key count changed holds a different keyCount_
            // and so forces a new map.
            if (!index_->built || index_->keyCount != keyCount_ || attempt == 1) {
                if (!rebuild(error)) return std::nullopt;
            }
            const auto it = index_->byName.find(name);
            // A name the map lacks is reported as absent at once, without a new scan.
            if (it == index_->byName.end()) return std::nullopt;
            if (!select(it->second, error)) return std::nullopt;
            if (stillSelected(name, error)) return it->second;
            if (error != 0) return std::nullopt;
        }
        return std::nullopt;
    }

    // Walks through every index, selecting each and reading its name, so it costs a write and a
    // read per key and moves the driver's selection. The caller must hold the mutex and select its
    // own key afterwards.
    bool rebuild(int& error) {
        index_->byName.clear();
        // built stays false until the scan is complete; a scan that fails halfway leaves a partial
        // map that the next find replaces.
        index_->built = false;
        for (std::uint32_t i = 0; i < keyCount_; ++i) {
            if (!select(i, error)) return false;
            const auto name = selectedName(error);
            if (!name) return false;
            // If a name occurs twice, the lower index is kept.
            index_->byName.try_emplace(*name, i);
        }
        index_->keyCount = keyCount_;
        index_->built = true;
        return true;
    }

    std::filesystem::path device_;
    int selectFd_;
    std::uint32_t keyCount_;
    std::shared_ptr<AppleSMCSysfsController::KeyIndex> index_;
};

}  // namespace

AppleSMCSysfsController::AppleSMCSysfsController(std::filesystem::path device)
    : device_(std::move(device)), index_(std::make_shared<KeyIndex>()) {}

AppleSMCSysfsController::~AppleSMCSysfsController() = default;

// Tells a missing device from a denied one: permission errors give refused with their code, while
// an absent or unreadable count gives noService.
SMCOpenResult AppleSMCSysfsController::openService(std::string_view serviceName) {
    if (serviceName != "AppleSMC") return SMCOpenResult::noService();
    int error = 0;
    const auto countText = readFileBytes(device_ / "key_count", error, 32);
    if (!countText) {
        return (error == EACCES || error == EPERM) ? SMCOpenResult::refused(error) : SMCOpenResult::noService();
    }
    const auto count = parseCount(*countText);
    if (!count) return SMCOpenResult::noService();
    // Selecting a key needs write access, which the driver gives only to root.
    const int selectFd = ::open((device_ / "key_at_index").c_str(), O_WRONLY | O_CLOEXEC);
    if (selectFd < 0) {
        // errno is saved at once, before later calls can change it.
        const int openError = errno;
        return openError == ENOENT ? SMCOpenResult::noService() : SMCOpenResult::refused(openError);
    }
    // The connection keeps the key count read here for its whole life.
    return SMCOpenResult::opened(std::make_unique<SysfsConnection>(device_, selectFd, *count, index_));
}

// ---- brand ----

SystemProcessorBrandReader::SystemProcessorBrandReader(std::filesystem::path cpuinfo,
                                                       std::filesystem::path deviceTreeModel)
    : cpuinfo_(std::move(cpuinfo)), deviceTreeModel_(std::move(deviceTreeModel)) {}

// Takes the first "model name" line with a value, so a machine with many processors yields one
// name. The device tree model is the fallback when that file cannot be read or has no such line.
std::optional<std::string> SystemProcessorBrandReader::cpuBrandString() {
    int error = 0;
    if (const auto cpuinfo = readFileBytes(cpuinfo_, error)) {
        std::string_view text = *cpuinfo;
        while (!text.empty()) {
            // Without a final newline eol is npos: the line is then all the remaining text, and
            // text becomes empty, which ends the loop.
            const std::size_t eol = text.find('\n');
            std::string_view line = text.substr(0, eol);
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
            // Only the first colon splits the line, so a value may contain colons itself. In
            // "model name\t: X" the key loses its tab and the value its space before use.
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            std::string_view key = line.substr(0, colon);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
            if (key != "model name") continue;
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
            if (!value.empty()) return decodeUTF8Lossy(value);
        }
    }
    if (const auto model = readFileBytes(deviceTreeModel_, error, 4096)) {
        // Device tree strings end with a NUL byte, which must not get into the name.
        std::string text = textUpToNul(*model);
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

}  // namespace quelvara
