/*
 * Supplies process rows and a text fixture for diagnosis tests. A test starts from proc(pid),
 * chains setters that change one held ProcessMetric and return the same builder, and lets the
 * result convert to a ProcessMetric where one is needed. Tests that compare wording derive from
 * DiagnosisTextTest, which points the process-wide localization at the project's tables and starts
 * in Chinese.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "sampling/SampleModel.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/PreferencesStore.h"

namespace quelvara::testing {

// A process row built field by field: proc(12).parent(1).named("zsh").cpu(3)
struct ProcBuilder {
    ProcessMetric metric;

    // Defaults derive from the pid, so rows with different pids have different identities: pid 12
    // gets the name p12, the path /usr/bin/p12 and a start time of 1,700,000,012.
    explicit ProcBuilder(std::int32_t pid) {
        metric.identity.pid = pid;
        metric.identity.startTime = dateFromSecondsSince1970(1'700'000'000.0 + pid);
        metric.identity.executablePath = "/usr/bin/p" + std::to_string(pid);
        metric.userID = 1000;
        metric.name = "p" + std::to_string(pid);
        metric.command.command = metric.name;
    }
    ProcBuilder& parent(std::int32_t ppid) { metric.parentPID = ppid; return *this; }
    // Also overwrites the command text, so a command that should differ from the name must be set
    // after this call.
    ProcBuilder& named(std::string name) {
        metric.name = name;
        metric.command.command = std::move(name);
        return *this;
    }
    ProcBuilder& command(std::string command, std::optional<std::string> project = std::nullopt) {
        metric.command = RedactedCommandSummary(std::move(command), std::move(project));
        return *this;
    }
    // The application its unit names; the unit is the application's own unless given.
    ProcBuilder& app(std::string id, std::string name = {}) {
        if (name.empty()) name = id;
        // Builds the unit from id before id is moved from below. app("x") gives "/app-x.scope"; a
        // unit set earlier is kept, and one set later replaces it.
        if (metric.unit.empty()) metric.unit = "/app-" + id + ".scope";
        metric.application = ProcessApplication{std::move(id), std::move(name)};
        return *this;
    }
    ProcBuilder& unit(std::string unit) { metric.unit = std::move(unit); return *this; }
    // Leads its own session on a terminal.
    ProcBuilder& terminalSession() {
        metric.sessionID = metric.identity.pid;
        metric.hasControllingTerminal = true;
        return *this;
    }
    ProcBuilder& exe(std::string path) { metric.identity.executablePath = std::move(path); return *this; }
    ProcBuilder& cpu(double percent) { metric.cpuPercent = percent; return *this; }
    ProcBuilder& disk(double bytesPerSecond) { metric.diskBytesPerSecond = bytesPerSecond; return *this; }
    ProcBuilder& resident(std::uint64_t bytes) { metric.residentBytes = bytes; return *this; }
    ProcBuilder& running(double seconds) { metric.duration = seconds; return *this; }
    ProcBuilder& started(double secondsSince1970) {
        metric.identity.startTime = dateFromSecondsSince1970(secondsSince1970);
        return *this;
    }
    // Returns a copy, so the row outlives a temporary builder.
    operator ProcessMetric() const { return metric; }  // NOLINT: builder reads as a value
};

inline ProcBuilder proc(std::int32_t pid) { return ProcBuilder(pid); }

// Texts from the build's tables in a chosen language; process-wide state restored after.
class DiagnosisTextTest : public ::testing::Test {
protected:
    // The old folder is read before it is replaced, and the store must exist before chooseLanguage
    // writes to it.
    void SetUp() override {
        savedDirectory_ = localizationDirectory();
        setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
        defaults_ = std::make_shared<InMemoryPreferencesStore>();
        setStandardPreferencesStore(defaults_);
        chooseLanguage("zh-Hans");
    }
    // Only the folder gets its earlier value back; the store and locale service are replaced with
    // fresh defaults.
    void TearDown() override {
        setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
        setLocaleService(std::make_shared<LocaleService>());
        setLocalizationDirectory(savedDirectory_);
    }
    // Writes to the store already installed, so a test can switch language midway.
    void chooseLanguage(const std::string& raw) { defaults_->setString("interfaceLanguage", raw); }

private:
    std::shared_ptr<InMemoryPreferencesStore> defaults_;
    std::filesystem::path savedDirectory_;
};

}  // namespace quelvara::testing
