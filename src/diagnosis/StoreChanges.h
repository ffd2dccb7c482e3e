/*
 * Represents a set of store properties as one 32-bit mask in which a property's enum value is its
 * bit position. Inserting is a bitwise or, so duplicates have no effect, and comparing two sets is
 * a single integer operation. The set is a plain value that can be built and queried at compile
 * time.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quelvara {

// The observed properties of the dashboard store, named as their accessors.
enum class StoreProperty : std::uint8_t {
    isMonitoring,
    selectedTimeRange,
    selectedTaskID,
    selectedProcessID,
    liveTasks,
    allTasks,
    pendingTermination,
    terminationStatus,
    recoveryState,
    recoveryContext,
    terminationMessage,
    latestSystemSample,
    sampleHistory,
    incidents,
    monitoringInterval,
    monitor,
};

// Relies on monitor being the last enumerator and on values without gaps: monitor is 15, so the
// count is 16. A property added after it would be left out of all().
inline constexpr int storePropertyCount = static_cast<int>(StoreProperty::monitor) + 1;

// The accessor name of a property ("latestSystemSample").
std::string_view storePropertyName(StoreProperty property);

// A set of store properties: what changed in one announced tick.
class StoreChanges {
public:
    constexpr StoreChanges() = default;
    constexpr StoreChanges(std::initializer_list<StoreProperty> properties) {
        for (const StoreProperty property : properties) insert(property);
    }

    static constexpr StoreChanges all() {
        StoreChanges changes;
        // With 16 properties this gives 0xFFFF. The shift is defined only for counts below 32.
        changes.bits_ = (std::uint32_t{1} << storePropertyCount) - 1;
        return changes;
    }

    constexpr bool contains(StoreProperty property) const { return (bits_ & bit(property)) != 0; }
    // False whenever either set is empty.
    constexpr bool intersects(StoreChanges other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr StoreChanges& insert(StoreProperty property) {
        bits_ |= bit(property);
        return *this;
    }
    constexpr StoreChanges& insert(StoreChanges other) {
        bits_ |= other.bits_;
        return *this;
    }
    constexpr int size() const { return __builtin_popcount(bits_); }
    constexpr std::uint32_t bits() const { return bits_; }

    constexpr bool operator==(const StoreChanges&) const = default;

private:
    // liveTasks has value 4, so its bit is 16.
    static constexpr std::uint32_t bit(StoreProperty property) {
        return std::uint32_t{1} << static_cast<unsigned>(property);
    }

    std::uint32_t bits_ = 0;
};

}  // namespace quelvara
