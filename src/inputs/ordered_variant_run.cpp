/*
 * Runs the rows of a sheet on several threads and hands the results back in the sheet's order. The
 * calling thread alone reads rows, queues their indexes and calls the handler; workers take
 * indexes from the queue and mark slots ready. One mutex guards the queue, the flags and the first
 * failure, while reading, computing and handling happen outside it.
 */
#include "inputs/ordered_variant_run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zevlon {
namespace {

struct Slot {
    VariantRow Row;
    VariantOutcome Outcome;
    bool Ready = false;
};

// The rows between the next to hand back and the next to read live in a
// ring of slots; a slot's row is the worker's alone from the moment its
// index is queued until it is marked ready.
class RowPool {
public:
    RowPool(VariantSheet& sheet, const OrderedRunOptions& options)
        : sheet_(sheet),
          options_(options.Variant),
          slots_(static_cast<std::size_t>(std::max(1, options.Threads) * std::max(1, options.RowsAheadPerThread))) {
        // With no threads requested, or none that could be started, workers_ stays empty and Run
        // computes the rows itself.
        for (int i = 0; i < options.Threads; ++i) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the calling thread computes what the others cannot
            }
        }
    }

    ~RowPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Handed to every RunVariant call, so that rows under way can stop early and the joins
            // below need not wait for their full computation. This also serves when the handler or
            // the sheet throws out of Run.
            cancel_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void Run(const VariantResultHandler& handle) {
        for (;;) {
            ReadAhead();
            std::unique_lock lock(mutex_);
            // ReadAhead returns with nothing pending only once the sheet has ended.
            if (nextOut_ == nextIn_) return;
            Slot& slot = SlotOf(nextOut_);
            if (workers_.empty() && !slot.Ready) {
                // The front of the queue is this very row: indexes are queued in order, and
                // without workers nothing else removes them.
                queue_.pop_front();
                lock.unlock();
                Compute(slot);
                lock.lock();
                slot.Ready = true;
            }
            rowDone_.wait(lock, [&] { return slot.Ready || failure_; });
            if (failure_) std::rethrow_exception(failure_);
            lock.unlock();
            // Called unlocked so that workers go on meanwhile. The slot cannot be refilled yet,
            // because nextOut_ still counts it as taken.
            handle(slot.Row, slot.Outcome);
            lock.lock();
            slot.Ready = false;
            ++nextOut_;
        }
    }

private:
    // With 8 slots, row index 10 uses slot 2. At most slots_.size() rows are pending at once, so
    // no two of them share a slot.
    Slot& SlotOf(std::size_t index) { return slots_[index % slots_.size()]; }

    // Fills the free slots from the sheet; a row that does not read needs no work.
    void ReadAhead() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (atEnd_ || nextIn_ - nextOut_ == slots_.size()) return;
            }
            // Read without the lock because only the calling thread changes nextIn_, and no worker
            // knows of this slot until its index is queued.
            Slot& slot = SlotOf(nextIn_);
            if (!sheet_.Next(slot.Row)) {
                std::lock_guard lock(mutex_);
                atEnd_ = true;
                return;
            }
            slot.Outcome = {};
            std::lock_guard lock(mutex_);
            if (slot.Row.Inputs) {
                queue_.push_back(nextIn_);
                workAvailable_.notify_one();
            } else {
                slot.Ready = true;
            }
            ++nextIn_;
        }
    }

    void Compute(Slot& slot) { slot.Outcome = RunVariant(*slot.Row.Inputs, options_, &cancel_); }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Slot& slot = SlotOf(queue_.front());
            queue_.pop_front();
            lock.unlock();
            try {
                Compute(slot);
            } catch (...) {
                lock.lock();
                // Keeps the first failure only; Run rethrows it on the calling thread, even if the
                // row it is waiting for is another one.
                if (!failure_) failure_ = std::current_exception();
                rowDone_.notify_all();
                // The lock is held again here, as the wait at the top of the loop requires.
                continue;
            }
            lock.lock();
            slot.Ready = true;
            rowDone_.notify_all();
        }
    }

    VariantSheet& sheet_;
    const VariantRunOptions options_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable rowDone_;
    std::deque<std::size_t> queue_;
    std::size_t nextIn_ = 0;
    std::size_t nextOut_ = 0;
    bool atEnd_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancel_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void RunVariantsInOrder(VariantSheet& sheet, const OrderedRunOptions& options, const VariantResultHandler& handle) {
    RowPool pool(sheet, options);
    pool.Run(handle);
}

}  // namespace zevlon
