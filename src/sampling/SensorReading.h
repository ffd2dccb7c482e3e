#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quelvara {

enum class SensorReadingState { available, unsupported, permissionDenied, temporarilyUnavailable, warmingUp };

// The result of every hardware or system reading. `available` carries the value and a
// fixed English source label; the failed states carry a finished, localised message.
template <class Value>
class SensorReading {
public:
    SensorReading() = default;  // warming up

    static SensorReading available(Value value, std::string source) {
        return SensorReading(SensorReadingState::available, std::move(value), std::move(source));
    }
    static SensorReading unsupported(std::string message) {
        return SensorReading(SensorReadingState::unsupported, std::nullopt, std::move(message));
    }
    static SensorReading permissionDenied(std::string message) {
        return SensorReading(SensorReadingState::permissionDenied, std::nullopt, std::move(message));
    }
    static SensorReading temporarilyUnavailable(std::string message) {
        return SensorReading(SensorReadingState::temporarilyUnavailable, std::nullopt, std::move(message));
    }
    static SensorReading warmingUp() { return SensorReading(); }

    SensorReadingState state() const { return state_; }
    bool isAvailable() const { return state_ == SensorReadingState::available; }
    bool isWarmingUp() const { return state_ == SensorReadingState::warmingUp; }
    // Unsupported, permission denied or temporarily unavailable.
    bool hasFailed() const { return !isAvailable() && !isWarmingUp(); }

    // The value of an available reading, else null.
    const Value* value() const { return value_ ? &*value_ : nullptr; }
    std::optional<Value> optionalValue() const { return value_; }
    // The source label of an available reading, else null.
    const std::string* source() const { return isAvailable() ? &text_ : nullptr; }
    // The message of a failed reading; absent for available and warming up.
    std::optional<std::string> failureMessage() const {
        switch (state_) {
            case SensorReadingState::unsupported:
            case SensorReadingState::permissionDenied:
            case SensorReadingState::temporarilyUnavailable:
                return text_;
            default:
                return std::nullopt;
        }
    }

    bool operator==(const SensorReading&) const = default;

private:
    SensorReading(SensorReadingState state, std::optional<Value> value, std::string text)
        : state_(state), value_(std::move(value)), text_(std::move(text)) {}

    SensorReadingState state_ = SensorReadingState::warmingUp;
    std::optional<Value> value_;
    std::string text_;  // source when available, message when failed
};

// "不可用" / "权限受限" / "采集中", or the value in the system locale with the suffix.
std::string displayText(const SensorReading<double>& reading, int fractionDigits, std::string_view suffix);

}  // namespace quelvara
