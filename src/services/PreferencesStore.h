#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quelvara {

// Why a preference could not be saved.
enum class PreferenceWriteFailure {
    none,
    fileIsAFolder,      // a folder stands where the settings file belongs
    folderIsNotAFolder, // a file stands where the settings folder (or one above it) belongs
    notWritable,        // the file or its folder may not be written
    unreadable,         // the file cannot be read: writing it would lose what it holds
    writeFailed,        // the write itself failed
};

// What became of a write: saved, or not and why (`path`: the file or folder concerned).
// A write that is not saved changes nothing: the stored value stays the one in effect.
struct PreferenceWriteResult {
    PreferenceWriteFailure failure = PreferenceWriteFailure::none;
    std::string path;

    bool saved() const { return failure == PreferenceWriteFailure::none; }
    static PreferenceWriteResult failed(PreferenceWriteFailure failure, std::string path) {
        return {failure, std::move(path)};
    }
    bool operator==(const PreferenceWriteResult&) const = default;
};

// The user's stored preferences: a process-wide key/value store.
// Booleans are stored as "true" / "false"; any other text is no boolean.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual PreferenceWriteResult setString(std::string_view key, std::string value) = 0;
    virtual PreferenceWriteResult remove(std::string_view key) = 0;
    // A number that changes with every write, so that a reader may keep what it
    // derived from the values; none when writes are not counted (read every time).
    virtual std::optional<std::uint64_t> revision() const { return std::nullopt; }

    std::optional<bool> boolean(std::string_view key) const {
        const auto text = string(key);
        if (text == "true") return true;
        if (text == "false") return false;
        return std::nullopt;
    }
    PreferenceWriteResult setBoolean(std::string_view key, bool value) {
        return setString(key, value ? "true" : "false");
    }
};

// Thread-safe: the text lookup reads it from the sampler thread too.
class InMemoryPreferencesStore final : public PreferencesStore {
public:
    std::optional<std::string> string(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(std::string(key));
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    PreferenceWriteResult setString(std::string_view key, std::string value) override {
        std::lock_guard lock(mutex_);
        values_[std::string(key)] = std::move(value);
        ++writes_;
        return {};
    }
    PreferenceWriteResult remove(std::string_view key) override {
        std::lock_guard lock(mutex_);
        values_.erase(std::string(key));
        ++writes_;
        return {};
    }
    std::optional<std::uint64_t> revision() const override {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // How many writes happened, so tests can tell "nothing was written".
    std::size_t writeCount() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::size_t writes_ = 0;
};

// The standard defaults every lookup reads. The program installs its persistent
// store at start-up; until then (and in tests) an in-memory one stands in.
PreferencesStore& standardPreferencesStore();
void setStandardPreferencesStore(std::shared_ptr<PreferencesStore> defaults);

}  // namespace quelvara
