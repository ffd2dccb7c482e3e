#include "diagnosis/SampleStreamReaper.h"

#include <utility>

namespace quelvara {

SampleStreamReaper::~SampleStreamReaper() { shutdown(); }

void SampleStreamReaper::reap(std::unique_ptr<SampleStream> stream) {
    if (!stream) {
        return;
    }
    // Stop it now; only the wait for its thread is left to the worker, which may still
    // be waiting for an earlier stream's slow sample.
    stream->requestCancel();
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            queue_.push_back(std::move(stream));
            if (!worker_.joinable()) {
                worker_ = std::thread([this] { run(); });
            }
            wake_.notify_one();
            return;
        }
    }
    stream.reset();  // cancels and joins here
}

void SampleStreamReaper::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        stopping_ = true;
        stopped_ = true;
        worker = std::move(worker_);
        wake_.notify_one();
    }
    if (worker.joinable()) {
        worker.join();
    }
}

void SampleStreamReaper::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping, and everything has been finished
        }
        std::unique_ptr<SampleStream> stream = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        stream.reset();  // cancel() joins the producer
        lock.lock();
    }
}

}  // namespace quelvara
