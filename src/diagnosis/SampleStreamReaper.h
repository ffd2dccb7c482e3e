#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "sampling/LiveSystemMonitor.h"

namespace quelvara {

// Cancels sample streams off the calling thread. Cancelling a stream waits for a
// sample that is being taken, which may take a while; the main thread hands the
// stream over here instead of waiting. `shutdown` (and the destructor) finishes every
// stream handed over and joins the worker, so no producer outlives it.
class SampleStreamReaper {
public:
    SampleStreamReaper() = default;
    ~SampleStreamReaper();
    SampleStreamReaper(const SampleStreamReaper&) = delete;
    SampleStreamReaper& operator=(const SampleStreamReaper&) = delete;

    // Cancels and releases the stream soon, on the worker thread. After shutdown the
    // stream is cancelled on the calling thread.
    void reap(std::unique_ptr<SampleStream> stream);
    // Returns once every stream handed over has finished.
    void shutdown();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<SampleStream>> queue_;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread worker_;
};

}  // namespace quelvara
