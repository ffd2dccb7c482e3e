#pragma once

#include <optional>
#include <string>

#include "diagnosis/ApplicationLoad.h"

namespace quelvara {

class ProcessTerminationController;

enum class TaskKind { test, build, indexing, container, developmentServer, browser, codex, unknown };

enum class DiagnosisConfidence { high, medium, low };

struct TaskDiagnosis {
    std::string title;
    DiagnosisConfidence confidence = DiagnosisConfidence::low;
    std::string recommendation;
    std::string supportingFacts;
    bool operator==(const TaskDiagnosis&) const = default;
};

// The buffer the kind search writes the lower-cased names into, kept by the
// store that ticks from one classification to the next.
struct TaskClassificationScratch {
    std::string haystack;
};

// What kind of work a load is, with the texts shown for it. Texts are in the
// interface language at the time of construction.
struct TaskClassification {
    TaskKind kind = TaskKind::unknown;
    std::string detail;
    TaskDiagnosis diagnosis;
    std::string impact;  // effect of ending the target, or why it cannot be ended
    bool canTerminate = false;
    std::string symbolName;

    TaskClassification() = default;
    // With `controller`, a target outside root's own login session is protected as well.
    explicit TaskClassification(const ApplicationLoad& load, const ProcessTerminationController* controller = nullptr,
                                TaskClassificationScratch* scratch = nullptr);

    // The first kind whose token occurs in the lower-cased haystack; unknown if none.
    static TaskKind kindOf(const ApplicationLoad& load);
    static TaskKind kindOf(const ApplicationLoad& load, TaskClassificationScratch& scratch);
    static std::string detailLine(const std::string& command, const std::optional<std::string>& project,
                              std::size_t processCount);
    static std::string supportingFacts(const ApplicationLoad& load);
    // The same text from the rounded CPU sum and the finished duration and disk texts.
    static std::string supportingFacts(std::int64_t roundedCPU, const std::string& duration, const std::string& disk);
    // Why the target cannot be ended (system path first, then protected name, then a process
    // outside root's own login session), or none.
    static std::optional<std::string> protectionMessage(const ProcessMetric& target,
                                                        const ProcessTerminationController* controller = nullptr);

    bool operator==(const TaskClassification&) const = default;
};

}  // namespace quelvara
