// The refinement with its passes side by side, under random cancels and sinks
// that fail, against the passes run one after another: the same accepted
// count and end state bit for bit, or the same failure; a cancel may only end
// the run with RunCancelled; a sink's failure counts only when the order of
// passes reaches it; the accepted pass's sink holds every point.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "simulation/concurrent_refinement.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace {

using namespace zevlon;

// For code that runs on the refinement's threads: no coverage counters, which
// ThreadSanitizer would report as races between those threads.
#define ZEVLON_ON_POOL_THREADS __attribute__((no_sanitize("coverage")))

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

struct Outcome {
    std::int32_t stepCount = 0;
    double step = 0;
    BallState end;
    std::string failure;          // the failure's type and message, empty on success
    int decidingPass = -1;        // the last pass the order reached
    bool openingFaulted = false;  // the opening pass's fault, which ends no run

    bool operator==(const Outcome& other) const {
        return stepCount == other.stepCount && std::memcmp(&step, &other.step, sizeof step) == 0 &&
               std::memcmp(&end.Z, &other.end.Z, sizeof end.Z) == 0 &&
               std::memcmp(&end.V, &other.end.V, sizeof end.V) == 0 && failure == other.failure;
    }
};

std::string Describe(const std::exception& error) { return std::string(typeid(error).name()) + ": " + error.what(); }

class SinkFailure : public Error {
public:
    ZEVLON_ON_POOL_THREADS SinkFailure() : Error("the sink failed") {}
};

// Counts points; fails after `failAfter` points when asked to.
class TestSink : public TrajectorySink {
public:
    ZEVLON_ON_POOL_THREADS explicit TestSink(std::int64_t failAfter) : failAfter_(failAfter) {}
    // A pass's sink may be destroyed on the thread that ran the pass.
    ZEVLON_ON_POOL_THREADS ~TestSink() override {}
    ZEVLON_ON_POOL_THREADS void OnPoints(std::span<const TrajectoryPoint> points) override {
        count_ += static_cast<std::int64_t>(points.size());
        if (failAfter_ >= 0 && count_ > failAfter_) throw SinkFailure();
        if (!points.empty()) last_ = points.back();
    }
    std::int64_t Count() const { return count_; }
    const TrajectoryPoint& Last() const { return last_; }

private:
    std::int64_t failAfter_;
    std::int64_t count_ = 0;
    TrajectoryPoint last_;
};

// Sinks of the passes in `failing` (a bit a pass) fail at once or after a
// number of points.
class Sinks : public PassSinkFactory {
public:
    Sinks(std::uint32_t failing, bool failAtOnce, std::int64_t failAfter)
        : failing_(failing), failAtOnce_(failAtOnce), failAfter_(failAfter) {}
    ZEVLON_ON_POOL_THREADS std::unique_ptr<TrajectorySink> MakeSink(int pass, std::int32_t) override {
        const bool fails = pass >= 0 && pass < 32 && ((failing_ >> pass) & 1);
        if (fails && failAtOnce_) throw SinkFailure();
        return std::make_unique<TestSink>(fails ? failAfter_ : -1);
    }
    // Whether the pass's sink fails once the pass runs to its end.
    bool Fails(int pass) const {
        const bool marked = pass >= 0 && pass < 32 && ((failing_ >> pass) & 1);
        return marked && (failAtOnce_ || failAfter_ < (std::int64_t{kInitialStepCount} << pass));
    }

private:
    std::uint32_t failing_;
    bool failAtOnce_;
    std::int64_t failAfter_;
};

// Asks to cancel once it has been polled `after` times.
class Canceller : public RunObserver {
public:
    explicit Canceller(int after) : after_(after) {}
    bool CancelRequested() const override { return after_ >= 0 && ++polls_ > after_; }

private:
    int after_;
    mutable int polls_ = 0;
};

class PassCounter : public RunObserver {
public:
    void OnPassFinished(const PassReport& report) override {
        last = report.Pass;
        if (report.Failure) openingFaulted = true;
    }
    int last = -1;
    bool openingFaulted = false;
};

Outcome OneAfterAnother(const ModelParams& params, const RunSettings& settings, std::int32_t maxStepCount) {
    Outcome outcome;
    PassCounter counter;
    try {
        const RefinementResult result = RefineStepCount(params, settings, &counter, maxStepCount);
        outcome = {result.StepCount, result.Step, result.End, "", counter.last};
    } catch (const RefinementError& error) {
        // A tolerance that is not positive fails before any pass; one not
        // reached by the last pass allowed fails on that pass, which reported.
        outcome.failure = Describe(error);
        outcome.decidingPass = counter.last;
    } catch (const Error& error) {
        // A fault: the pass that failed is the one after the last reported.
        outcome.failure = Describe(error);
        outcome.decidingPass = counter.last + 1;
    }
    if (outcome.failure.empty()) outcome.decidingPass = counter.last;
    outcome.openingFaulted = counter.openingFaulted;
    return outcome;
}

template <typename T>
bool Take(const std::uint8_t*& data, std::size_t& size, T& out) {
    if (size < sizeof(T)) return false;
    std::memcpy(&out, data, sizeof out);
    data += sizeof out;
    size -= sizeof out;
    return true;
}

// The first pass from `from` up to the deciding one whose sink fails, or -1.
int FirstFailingSink(const Sinks& sinks, int from, int decidingPass) {
    for (int pass = from; pass <= decidingPass; ++pass) {
        if (sinks.Fails(pass)) return pass;
    }
    return -1;
}

// The first failing sink in pass order, if the order reaches it before the
// one-after-another outcome is decided, is the outcome instead.
bool Consistent(const Outcome& actual, const Outcome& expected, int firstFailing, bool failAtOnce) {
    if (firstFailing < 0) return actual == expected;
    const bool sinkFailed = actual.failure == Describe(SinkFailure());
    if (firstFailing < expected.decidingPass || failAtOnce || expected.failure.empty()) return sinkFailed;
    // The deciding pass both faults and has a failing sink: either may come first.
    return sinkFailed || actual == expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ModelParams params;
    RunSettings settings;
    double* const fields[] = {&params.Drag,       &params.RelDensity, &params.ScaleHeight, &settings.InitialZ,
                              &settings.InitialV, &settings.Duration, &settings.Tolerance};
    for (double* field : fields) {
        if (!Take(data, size, *field) || !std::isfinite(*field)) return 0;
    }
    std::uint8_t shape = 0, bound = 0, cancel = 0;
    std::uint32_t failing = 0;
    std::uint16_t failAfter = 0;
    if (!Take(data, size, shape) || !Take(data, size, bound) || !Take(data, size, cancel) ||
        !Take(data, size, failing) || !Take(data, size, failAfter)) {
        return 0;
    }
    settings.Method = (shape & 1) ? IntegrationMethod::RungeKutta4 : IntegrationMethod::Euler;
    // Passes of at most 40960 steps keep a run within milliseconds.
    const std::int32_t maxStepCount = kInitialStepCount << (1 + bound % 12);
    ConcurrencyOptions options;
    options.Threads = 1 + (shape >> 1) % kMaxThreads;
    options.MaxStepCount = maxStepCount;
    // However short, every pass may go to the pool.
    options.PooledFromSteps = 0;
    const bool withSinks = (shape >> 3) & 1;
    const bool failAtOnce = (shape >> 4) & 1;
    // With failing sinks every pass records, so that which sinks exist does
    // not depend on timing; without, recording follows the forecast and an
    // accepted pass that did not record is run again.
    if (failing == 0 || !withSinks) {
        options.AlwaysRecordUpTo = (shape >> 5) & 1 ? 1 << 16 : 0;
        options.RecordMargin = (shape >> 6) & 1 ? 4 : 0;
    } else {
        options.AlwaysRecordUpTo = kMaxStepCount;
    }
    Sinks sinks(withSinks ? failing : 0, failAtOnce, failAfter);
    if (withSinks) options.Sinks = &sinks;
    Canceller canceller((cancel & 0x80) ? cancel & 0x7F : -1);

    const Outcome expected = OneAfterAnother(params, settings, maxStepCount);
    Outcome actual;
    bool cancelled = false;
    try {
        ConcurrentRefinementResult result = RefineConcurrently(params, settings, &canceller, options);
        actual = {result.Accepted.StepCount, result.Accepted.Step, result.Accepted.End, "", -1};
        Check((result.AcceptedSink != nullptr) == withSinks, "an accepted sink exactly when sinks are asked for");
        if (result.AcceptedSink) {
            const auto& sink = static_cast<const TestSink&>(*result.AcceptedSink);
            Check(sink.Count() == result.Accepted.StepCount, "the accepted sink holds every point");
            Check(sink.Last().Z == result.Accepted.End.Z && sink.Last().V == result.Accepted.End.V,
                  "the last point is the end state");
        }
    } catch (const RunCancelled&) {
        cancelled = true;
    } catch (const Error& error) {
        actual.failure = Describe(error);
    }
    if (cancelled) {
        Check(canceller.CancelRequested(), "only a cancel ends the run as cancelled");
        return 0;
    }
    if (!withSinks) {
        Check(actual == expected, "the same outcome as one pass after another");
        return 0;
    }
    // The opening pass's sink may fail before or after the pass's own fault,
    // which lets the run go on without it: then the outcome is as if that
    // sink had not failed.
    if (expected.openingFaulted && !failAtOnce && sinks.Fails(0) && actual.failure != Describe(SinkFailure())) {
        Check(Consistent(actual, expected, FirstFailingSink(sinks, 1, expected.decidingPass), failAtOnce),
              "the outcome without the opening pass's sink");
        return 0;
    }
    Check(Consistent(actual, expected, FirstFailingSink(sinks, 0, expected.decidingPass), failAtOnce),
          "the sink's failure in pass order, or the same outcome as one pass after another");
    return 0;
}
