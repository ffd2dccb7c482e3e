#pragma once

#include <vector>

#include "diagnosis/ApplicationLoad.h"

namespace quelvara::testing {

// The grouping made of its separate public steps: what `ApplicationLoad::loads`
// must give however it reuses earlier storage.
inline std::vector<ApplicationLoad> composedLoads(const std::vector<ProcessMetric>& processes) {
    const auto byPID = ApplicationLoad::processMap(processes);
    std::vector<ApplicationLoad> result;
    for (auto& group : ApplicationLoad::groupByOwner(processes, byPID)) {
        ApplicationLoad load;
        load.target = ApplicationLoad::chooseTarget(group.members);
        load.applicationPath = ApplicationLoad::outermostApplicationPath(load.target, byPID);
        load.application = ApplicationLoad::applicationName(group.members, load.applicationPath, load.target);
        load.id = "task-" + ApplicationLoad::stableID(group.key);
        load.processes = std::move(group.members);
        result.push_back(std::move(load));
    }
    ApplicationLoad::sortByLoad(result);
    return result;
}

}  // namespace quelvara::testing
