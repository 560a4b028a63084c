#include "simulation/pipelined_sink.h"

#include <algorithm>

namespace zevlon {

PipelinedSink::PipelinedSink(std::unique_ptr<TrajectorySink> inner)
    : owned_(std::move(inner)), inner_(*owned_), buffers_(kBuffers), consumer_([this] { Consume(); }) {}

PipelinedSink::PipelinedSink(TrajectorySink& inner)
    : inner_(inner), buffers_(kBuffers), consumer_([this] { Consume(); }) {}

PipelinedSink::~PipelinedSink() { Stop(); }

void PipelinedSink::OnPoints(std::span<const TrajectoryPoint> points) {
    while (!points.empty()) {
        if (!holding_) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return filled_ < kBuffers || failure_; });
            RethrowFailure();
            holding_ = true;
            buffers_[head_].size = 0;
        }
        // The consumer never touches a buffer that is not yet counted as filled.
        Buffer& buffer = buffers_[head_];
        const std::size_t n = std::min(points.size(), kBufferPoints - buffer.size);
        std::copy_n(points.begin(), n, buffer.points.begin() + static_cast<std::ptrdiff_t>(buffer.size));
        buffer.size += n;
        points = points.subspan(n);
        if (buffer.size == kBufferPoints) Publish();
    }
}

void PipelinedSink::Publish() {
    {
        std::lock_guard lock(mutex_);
        head_ = (head_ + 1) % kBuffers;
        ++filled_;
        holding_ = false;
    }
    changed_.notify_all();
}

void PipelinedSink::Finish() {
    if (holding_ && buffers_[head_].size > 0) Publish();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return filled_ == 0 || failure_; });
    RethrowFailure();
}

std::unique_ptr<TrajectorySink> PipelinedSink::Release() {
    Finish();
    Stop();
    return std::move(owned_);
}

void PipelinedSink::Consume() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return filled_ > 0 || stopping_; });
        if (stopping_) return;
        Buffer& buffer = buffers_[(head_ + kBuffers - filled_) % kBuffers];
        lock.unlock();
        try {
            inner_.OnPoints(std::span<const TrajectoryPoint>(buffer.points.data(), buffer.size));
        } catch (...) {
            lock.lock();
            // Reaches the pass at its next batch or at its end.
            failure_ = std::current_exception();
            lock.unlock();
            changed_.notify_all();
            return;
        }
        lock.lock();
        --filled_;
        changed_.notify_all();
    }
}

void PipelinedSink::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void PipelinedSink::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (consumer_.joinable()) consumer_.join();
}

}  // namespace zevlon
