/*
 * Supplies probe tests with scripted results, a fixture that fixes the interface language, and
 * printers for readings. A fake reader keeps a Script, the test pushes results into it up front,
 * and each read by the probe takes the next one. The printers let GoogleTest show states, values
 * and messages when a comparison fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "sampling/SampleModel.h"
#include "services/PreferencesStore.h"

namespace quelvara::testing {

// Hands out prepared results one per call; the last one repeats.
template <class Result>
class Script {
public:
    void push(Result result) { results_.push_back(std::move(result)); }
    Result take() {
        EXPECT_FALSE(results_.empty());
        if (results_.empty()) return Result{};
        // With results A and B the calls give A, B, B and so on. next_ stops at the size, so a
        // result pushed after the last one was taken is still handed out next.
        const std::size_t at = next_ < results_.size() ? next_++ : results_.size() - 1;
        return results_[at];
    }

private:
    std::vector<Result> results_;
    std::size_t next_ = 0;
};

// Messages are compared as the Chinese texts: the interface language is fixed for each test.
class ChineseInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto defaults = std::make_shared<InMemoryPreferencesStore>();
        defaults->setString("interfaceLanguage", "zh-Hans");
        setStandardPreferencesStore(defaults);
    }
    // Puts an empty store in place so that the language chosen in SetUp does not carry over into
    // later tests.
    void TearDown() override { setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>()); }
};

}  // namespace quelvara::testing

namespace quelvara {

// Readable failure output for the reading types.
inline std::ostream& operator<<(std::ostream& out, const SystemMemoryUsage& m) {
    return out << m.usedBytes << "/" << m.totalBytes;
}
inline std::ostream& operator<<(std::ostream& out, const NetworkThroughput& t) {
    return out << t.receivedBytesPerSecond << " in, " << t.sentBytesPerSecond << " out";
}
// Enums have no stream output of their own; the template below streams *value and needs one for
// each type it prints.
inline std::ostream& operator<<(std::ostream& out, BatteryChargingState s) { return out << static_cast<int>(s); }
inline std::ostream& operator<<(std::ostream& out, BatteryPowerSource s) { return out << static_cast<int>(s); }

template <class Value>
void PrintTo(const SensorReading<Value>& reading, std::ostream* out) {
    // Indexed by the state's integer value, so the order must follow the enum, and a new state
    // needs a text here.
    static const char* const states[] = {"available", "unsupported", "permissionDenied", "temporarilyUnavailable",
                                         "warmingUp"};
    *out << states[static_cast<int>(reading.state())];
    // 17 significant digits tell apart two doubles that differ only in their last bit, which would
    // otherwise print alike in a failed comparison.
    if (const Value* value = reading.value()) *out << "(" << std::setprecision(17) << *value << ", " << *reading.source() << ")";
    if (const auto message = reading.failureMessage()) *out << "(" << *message << ")";
}

inline void PrintTo(const BatteryPowerReadings& r, std::ostream* out) {
    static const char* const presence[] = {"unknown", "present", "notPresent"};
    *out << "{" << presence[static_cast<int>(r.presence.kind)] << " " << r.presence.message << "; ";
    PrintTo(r.chargePercent, out);
    *out << "; ";
    PrintTo(r.chargingState, out);
    *out << "; ";
    PrintTo(r.powerSource, out);
    *out << "; ";
    PrintTo(r.timeRemainingMinutes, out);
    *out << "; " << (r.sampledAt ? std::to_string(secondsSince1970(*r.sampledAt)) : std::string("no time")) << "}";
}

}  // namespace quelvara
