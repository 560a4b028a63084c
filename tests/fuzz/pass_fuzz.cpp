// One pass of either method over arbitrary finite parameters: it returns a
// finite state or raises one of the three floating-point faults.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numeric/math_errors.h"
#include "simulation/pass.h"

namespace {

// Decodes the input into six doubles, one byte whose low bit picks the method and one that sets
// the step count, runs a single pass and aborts if its end state or step is not finite. ReadFinite
// takes each double off the front, moving the caller's pointer and size on. An input that is too
// short, or holds an infinity or NaN, is dropped without a run.
bool ReadFinite(const std::uint8_t*& data, std::size_t& size, double& out) {
    if (size < sizeof(double)) return false;
    std::memcpy(&out, data, sizeof out);
    data += sizeof out;
    size -= sizeof out;
    return std::isfinite(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zevlon::ModelParams params;
    zevlon::RunSettings settings;
    double* const fields[] = {&params.Drag,       &params.RelDensity, &params.ScaleHeight,
                              &settings.InitialZ, &settings.InitialV, &settings.Duration};
    for (double* field : fields) {
        if (!ReadFinite(data, size, *field)) return 0;
    }
    if (size < 2) return 0;
    settings.Method = (data[0] & 1) ? zevlon::IntegrationMethod::RungeKutta4 : zevlon::IntegrationMethod::Euler;
    // The remainder keeps the count from 1 to 64, never zero: a byte of 63 gives 64, a byte of 64
    // gives 1.
    const std::int32_t steps = 1 + data[1] % 64;
    try {
        const zevlon::PassResult result = zevlon::RunPass(params, settings, steps);
        if (!std::isfinite(result.End.Z) || !std::isfinite(result.End.V) || !std::isfinite(result.End.Accel) ||
            !std::isfinite(result.Step)) {
            std::fprintf(stderr, "a pass ended in a non-finite state\n");
            std::abort();
        }
    } catch (const zevlon::DivisionByZeroError&) {
    } catch (const zevlon::OverflowError&) {
    } catch (const zevlon::InvalidOperationError&) {
    }
    return 0;
}
