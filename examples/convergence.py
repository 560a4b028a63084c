#!/usr/bin/python3
"""How the error of Euler's method and of Runge-Kutta 4 falls with the step.

Runs passes of 20, 40, ..., 20 * 2**13 steps with each method, takes the
end position of a pass of 2**22 Runge-Kutta steps as the exact one, and
plots the error of every pass against its step on log-log axes, with the
slopes of order 1 and 4 beside them. Saves the figure as a PNG:

    /usr/bin/python3 examples/convergence.py [convergence.png]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import zevlon  # noqa: E402

DURATION = 10.0


def main(path):
    exact = zevlon.run_pass(2 ** 22, method="rk4", duration=DURATION).end_z
    counts = [20 * 2 ** k for k in range(14)]
    figure, axes = plt.subplots(figsize=(6.4, 4.8))
    for method, order in (("euler", 1), ("rk4", 4)):
        steps, errors = [], []
        for n in counts:
            error = abs(zevlon.run_pass(n, method=method, duration=DURATION).end_z - exact)
            if error > 0:  # RK4 meets the rounding floor before the last pass
                steps.append(DURATION / n)
                errors.append(error)
        line, = axes.loglog(steps, errors, "o-", label=method)
        # The slope of the method's order, through a pass midway along.
        mid = len(steps) // 2
        axes.loglog(steps, [errors[mid] * (h / steps[mid]) ** order for h in steps], ":", color=line.get_color(),
                    label=f"order {order}")
    axes.set_xlabel("step")
    axes.set_ylabel("|z(10) - exact|")
    axes.set_title("Convergence at t = 10")
    axes.legend()
    axes.grid(True, which="both", alpha=0.3)
    figure.savefig(path, dpi=100)
    print(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "convergence.png")
