#!/usr/bin/env python3
"""The true end of a run, computed apart from the reference solution's code.

The reference rests on a quadruple-precision Taylor series written relative
to the equilibrium; this computes the same end state another way, so that a
fault shared by both of its own checks (the series again at 256 bits) shows:
a Taylor series of the equations as the model states them,
    z' = v,  v' = rho*g*exp(-z/h) - k*v - g,
in mpmath at B bits (256 unless the run says), where the difference
rho*g*w - g that cancels near an equilibrium keeps enough digits by sheer
precision (B must exceed the bits the end values lie below the motion's size
by, with 40 to spare); of order (B-40)/3, each step's last two terms below
2^-(B-40) of the component's start or its change over the step (its first
three terms); the coefficients of exp(-z/h) by the recurrence w' = -v*w/h,
held to their own size alike except while the ball moves away from the
medium with rho*g*w below 2^-B of v. The inputs are read as the programs read
them (extended precision, then double) and gravity is the extended value
nearest 9.81.

    scripts/reference_truths.py "k rho h z0 v0 T [B]" ...
prints, for each run, z and v to 40 digits and the doubles nearest them.
Slow on purpose (a minute or more a run): it is run by hand, and the tests
hold its results as literals.
"""
import multiprocessing
import sys

import mpmath

SPARE_BITS = 40


def as_read(text):
    """The double the programs' reader makes of a text: extended, then double."""
    with mpmath.workprec(64):
        extended = mpmath.mpf(text)
    with mpmath.workprec(53):
        return float(+extended)


def end_state(k, rho, h, z0, v0, duration, bits):
    mp = mpmath.mp
    mp.prec = 64
    gravity = mpmath.mpf("9.81")
    mp.prec = bits
    order = (bits - SPARE_BITS) // 3
    k, rho, h, z, v = (mpmath.mpf(x) for x in (k, rho, h, z0, v0))
    lift = rho * gravity
    total = abs(mpmath.mpf(duration))
    sign = 1 if duration >= 0 else -1
    tolerance = mpmath.ldexp(1, SPARE_BITS - bits)
    elapsed = mpmath.mpf(0)
    while elapsed < total:
        zs, vs, ws = [z], [v], [mpmath.exp(-z / h)]
        for n in range(order):
            product = mpmath.fsum(vs[j] * ws[n - j] for j in range(n + 1))
            zs.append(vs[n] / (n + 1))
            vs.append((lift * ws[n] - k * vs[n] - (gravity if n == 0 else 0)) / (n + 1))
            ws.append(-product / h / (n + 1))
        step = total - elapsed
        # w's terms count only through v's: moving away from the medium with
        # rho*g*w below 2^-B of v, w falls through the step and is let go.
        negligible = abs(lift * ws[0]) < mpmath.ldexp(abs(vs[0]), -bits) and vs[0] * h > 0
        for series in (zs, vs) if negligible else (zs, vs, ws):
            for i in (order - 1, order):
                if series[i] == 0:
                    continue
                # a_i s^i <= eps * max(|x_0|, |x_1| s, |x_2| s^2)
                admitted = mpmath.mpf(0)
                for p in (0, 1, 2):
                    if series[p] != 0:
                        admitted = max(admitted, mpmath.root(tolerance * abs(series[p]) / abs(series[i]), i - p))
                step = min(step, admitted)
        s = sign * step
        z = mpmath.polyval(zs[::-1], s)
        v = mpmath.polyval(vs[::-1], s)
        elapsed += step
    return z, v


def report(line):
    fields = line.split()
    k, rho, h, z0, v0, duration = (as_read(x) for x in fields[:6])
    z, v = end_state(k, rho, h, z0, v0, duration, int(fields[6]) if len(fields) > 6 else 256)
    return "%s: z %s (%r) v %s (%r)" % (
        line,
        mpmath.nstr(z, 40),
        float(z),
        mpmath.nstr(v, 40),
        float(v),
    )


if __name__ == "__main__":
    with multiprocessing.Pool() as pool:
        for result in pool.imap(report, sys.argv[1:]):
            print(result, flush=True)
