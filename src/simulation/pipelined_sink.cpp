#include "simulation/pipelined_sink.h"

#include <algorithm>

namespace zevlon {

PipelinedSink::PipelinedSink(std::unique_ptr<TrajectorySink> inner)
    : owned_(std::move(inner)), inner_(*owned_), buffers_(kBuffers) {
    StartConsumers();
}

PipelinedSink::PipelinedSink(TrajectorySink& inner) : inner_(inner), buffers_(kBuffers) { StartConsumers(); }

PipelinedSink::~PipelinedSink() { Stop(); }

void PipelinedSink::StartConsumers() {
    parts_ = inner_.IndependentParts();
    consumed_.assign(parts_.size(), 0);
    try {
        for (std::size_t part = 0; part < parts_.size(); ++part) {
            consumers_.emplace_back([this, part] { Consume(part); });
        }
    } catch (...) {
        Stop();
        throw;
    }
}

std::size_t PipelinedSink::Pending() const {
    return static_cast<std::size_t>(published_ - *std::min_element(consumed_.begin(), consumed_.end()));
}

void PipelinedSink::OnPoints(std::span<const TrajectoryPoint> points) {
    while (!points.empty()) {
        if (!holding_) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return Pending() < kBuffers || failure_; });
            RethrowFailure();
            holding_ = true;
            buffers_[published_ % kBuffers].size = 0;
        }
        // No consumer touches a buffer that is not yet counted as published.
        Buffer& buffer = buffers_[published_ % kBuffers];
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
        ++published_;
        holding_ = false;
    }
    changed_.notify_all();
}

void PipelinedSink::Finish() {
    if (holding_ && buffers_[published_ % kBuffers].size > 0) Publish();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return Pending() == 0 || failure_; });
        RethrowFailure();
    }
    // Every point has arrived: a sink that works in the background finishes
    // that work now, once, as the pass would have it do without the pipeline.
    if (!innerFinished_) {
        innerFinished_ = true;
        inner_.Finish();
    }
}

std::unique_ptr<TrajectorySink> PipelinedSink::Release() {
    Finish();
    Stop();
    return std::move(owned_);
}

void PipelinedSink::Consume(std::size_t part) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return consumed_[part] < published_ || stopping_; });
        if (stopping_) return;
        const Buffer& buffer = buffers_[consumed_[part] % kBuffers];
        lock.unlock();
        try {
            parts_[part]->OnPoints(std::span<const TrajectoryPoint>(buffer.points.data(), buffer.size));
        } catch (...) {
            lock.lock();
            // Reaches the pass at its next batch or at its end.
            if (!failure_) failure_ = std::current_exception();
            lock.unlock();
            changed_.notify_all();
            return;
        }
        lock.lock();
        ++consumed_[part];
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
    for (std::thread& consumer : consumers_) consumer.join();
    consumers_.clear();
}

}  // namespace zevlon
