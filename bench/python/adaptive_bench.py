"""Time to a true error from Python: zevlon.refine() with an adaptive method
against SciPy's solve_ivp (RK45, DOP853, LSODA), each at the loosest
tolerance on a grid of quarter decades that meets the target and keeps
meeting it down to a tenth of it; the best of each side per call.

    PYTHONPATH=build/src/python /usr/bin/python3 bench/python/adaptive_bench.py
"""
import math
import time

import numpy as np
from scipy.integrate import solve_ivp

import zevlon

G = 9.81
INPUTS = [
    ("defaults (T = 10)", dict(drag=0.1, density=1.3, scale_height=2.0, duration=10.0)),
    ("k = 1, ρ = 5, T = 30", dict(drag=1.0, density=5.0, scale_height=2.0, duration=30.0)),
    ("T = 100", dict(drag=0.1, density=1.3, scale_height=2.0, duration=100.0)),
]
GRID = [10 ** (-q / 4) for q in range(8, 57)]
TARGETS = [1e-6, 1e-8, 1e-10, 1e-12]


def scipy_end(method, inputs, tol):
    k, rho, h = inputs["drag"], inputs["density"], inputs["scale_height"]

    def rates(t, y):
        return [y[1], rho * G * math.exp(-y[0] / h) - k * y[1] - G]

    return solve_ivp(rates, (0, inputs["duration"]), [0.0, 0.0], method=method, rtol=tol, atol=tol).y[0, -1]


def zevlon_end(method, inputs, tol):
    return zevlon.refine(method=method, rtol=tol, atol=tol, **inputs).end_z


def loosest(errors, target):
    for i, tol in enumerate(GRID):
        if all(e <= target for t, e in zip(GRID[i:], errors[i:]) if t >= tol / 10 * (1 - 1e-9)):
            return tol
    return None


def seconds_per_call(call):
    best = math.inf
    for _ in range(3):
        calls, start = 0, time.perf_counter()
        while time.perf_counter() - start < 0.05:
            call()
            calls += 1
        best = min(best, (time.perf_counter() - start) / calls)
    return best


def best(methods, end, inputs, reference, target):
    times = []
    for method in methods:
        errors = [abs(end(method, inputs, tol) - reference) for tol in GRID]
        tol = loosest(errors, target)
        if tol is not None:
            times.append((seconds_per_call(lambda: end(method, inputs, tol)), method, tol))
    return min(times) if times else None


print("| inputs | true error | zevlon best | µs | SciPy best | µs | SciPy / zevlon |")
print("|---|---|---|---|---|---|---|")
for name, inputs in INPUTS:
    reference = zevlon.refine(method="taylor", rtol=0, atol=1e-14, reference=True, **inputs).reference_z
    for target in TARGETS:
        ours = best(["dopri5", "taylor"], zevlon_end, inputs, reference, target)
        theirs = best(["RK45", "DOP853", "LSODA"], scipy_end, inputs, reference, target)
        if not ours or not theirs:
            print(f"| {name} | {target:.0e} | {ours and ours[1]} | | {theirs and theirs[1]} | | not met |")
            continue
        print(f"| {name} | {target:.0e} | {ours[1]} at {ours[2]:.2g} | {ours[0] * 1e6:.1f} | "
              f"{theirs[1]} at {theirs[2]:.2g} | {theirs[0] * 1e6:.0f} | {theirs[0] / ours[0]:.0f} |")
