#pragma once

#include <memory>

#include "sampling/SystemMetricSampler.h"

namespace quelvara {

// A sampler over this machine's Linux probes, each fresh, the battery read at most every 10 s.
std::shared_ptr<SystemMetricSampler> makeDefaultSystemSampler();

}  // namespace quelvara
