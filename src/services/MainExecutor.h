#pragma once

#include <functional>

#include "services/Date.h"

namespace quelvara {

// Runs jobs on the main thread. `post` may be called from any thread;
// `postAfter` schedules a continuation after a delay.
class MainExecutor {
public:
    using Job = std::function<void()>;
    virtual ~MainExecutor() = default;
    virtual void post(Job job) = 0;
    virtual void postAfter(Seconds delay, Job job) = 0;
};

}  // namespace quelvara
