/*
 * Maps each store property to its accessor name; the names are string literals, so the returned
 * views stay valid for the whole run and nothing is allocated.
 */
#include "diagnosis/StoreChanges.h"

namespace quelvara {

std::string_view storePropertyName(StoreProperty property) {
    // Without a default case, compilers can warn when a new property has no name here.
    switch (property) {
        case StoreProperty::isMonitoring: return "isMonitoring";
        case StoreProperty::selectedTimeRange: return "selectedTimeRange";
        case StoreProperty::selectedTaskID: return "selectedTaskID";
        case StoreProperty::selectedProcessID: return "selectedProcessID";
        case StoreProperty::liveTasks: return "liveTasks";
        case StoreProperty::allTasks: return "allTasks";
        case StoreProperty::pendingTermination: return "pendingTermination";
        case StoreProperty::terminationStatus: return "terminationStatus";
        case StoreProperty::recoveryState: return "recoveryState";
        case StoreProperty::recoveryContext: return "recoveryContext";
        case StoreProperty::terminationMessage: return "terminationMessage";
        case StoreProperty::latestSystemSample: return "latestSystemSample";
        case StoreProperty::sampleHistory: return "sampleHistory";
        case StoreProperty::incidents: return "incidents";
        case StoreProperty::monitoringInterval: return "monitoringInterval";
        case StoreProperty::monitor: return "monitor";
    }
    // Reached only by a value cast from outside the enum, which is why it follows the switch and
    // is not one of its cases.
    return "unknown";
}

}  // namespace quelvara
