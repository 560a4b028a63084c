#!/usr/bin/python3
"""What the Python module costs beside the pass alone and beside zevlon-run.

    PYTHONPATH=build/src/python /usr/bin/python3 bench/python/python_bench.py build/src/cli/zevlon-run [repeats]

Each pair is measured in turn, `repeats` times (default 7), and the median
of each is compared, so that a machine's load at one moment weighs on both:
  - points(10**7) against run_pass(10**7), both methods: the array filled
    while the pass runs;
  - refine(tolerance=1e-5 and 1e-6) in this process against zevlon-run
    --tolerance 1e-5 and 1e-6 as a process of its own (its start included);
  - what one short call costs, run_pass(10) and refine(method="rk4"), the
    arguments read and the result made (the fastest of `repeats` rounds), to
    set beside another build's.
Every result is checked against the other's, so nothing is measured that
did not compute the same bits.
"""
import statistics
import subprocess
import sys
import time
import timeit

import zevlon


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def compare(label, first, second, repeats):
    firsts, seconds = [], []
    for _ in range(repeats):
        elapsed, _ = timed(first)
        firsts.append(elapsed)
        elapsed, _ = timed(second)
        seconds.append(elapsed)
    a, b = statistics.median(firsts), statistics.median(seconds)
    print(f"{label}: {a:.3f} s against {b:.3f} s, ratio {a / b:.3f}")


def per_call(label, call, repeats):
    calls = 20000
    fastest = min(timeit.repeat(call, number=calls, repeat=repeats)) / calls
    print(f"{label}: {fastest * 1e6:.2f} us a call")


def main(tool, repeats):
    steps = 10 ** 7
    zevlon.points(1000)  # NumPy's import, once
    for method in ("euler", "rk4"):
        end = zevlon.run_pass(steps, method=method)
        last = zevlon.points(steps, method=method)[-1]
        assert (last[1], last[2]) == (end.end_z, end.end_v)
        compare(f"points({steps}, method={method!r}) / run_pass", lambda: zevlon.points(steps, method=method),
                lambda: zevlon.run_pass(steps, method=method), repeats)
    per_call("run_pass(10)", lambda: zevlon.run_pass(10), repeats)
    per_call("refine(method='rk4')", lambda: zevlon.refine(method="rk4"), repeats)
    # Euler's: Runge-Kutta's refinements are over in milliseconds.
    for tolerance in ("1e-5", "1e-6"):
        command = [tool, "--tolerance", tolerance]
        printed = subprocess.run(command, capture_output=True, text=True, check=True).stdout.split()
        result = zevlon.refine(tolerance=tolerance)
        assert printed[1] == str(result.steps) and float(printed[5]) == result.end_z
        compare(f"refine(tolerance={tolerance}) / zevlon-run", lambda: zevlon.refine(tolerance=tolerance),
                lambda: subprocess.run(command, capture_output=True, check=True), repeats)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7)
