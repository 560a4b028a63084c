#!/usr/bin/python3
"""How long Ctrl+C takes to bring back the prompt during a long refinement.

    PYTHONPATH=build/src/python /usr/bin/python3 bench/python/interrupt_latency.py [repeats]

Starts an interactive /usr/bin/python3 on a pseudo-terminal, as a user at a
terminal has it, types zevlon.refine(tolerance=1e-9) (minutes of work), waits
a second and types Ctrl+C, then times until the prompt is back with the
KeyboardInterrupt. Prints each time and the largest.
"""
import os
import pty
import select
import sys
import time


def read_until(fd, token, limit=60.0):
    out = b""
    end = time.monotonic() + limit
    while token not in out:
        if time.monotonic() > end:
            raise SystemExit(f"no {token!r} within {limit} s; got {out[-400:]!r}")
        ready, _, _ = select.select([fd], [], [], 0.01)
        if ready:
            out += os.read(fd, 4096)
    return out


def one_interrupt():
    pid, fd = pty.fork()
    if pid == 0:
        os.execv("/usr/bin/python3", ["python3", "-q", "-i"])
    try:
        read_until(fd, b">>> ")
        os.write(fd, b"import zevlon\n")
        read_until(fd, b">>> ")
        os.write(fd, b"zevlon.refine(tolerance=1e-9)\n")
        time.sleep(1.0)  # well inside the refinement
        start = time.monotonic()
        os.write(fd, b"\x03")
        out = read_until(fd, b">>> ")
        elapsed = time.monotonic() - start
        if b"KeyboardInterrupt" not in out:
            raise SystemExit(f"the prompt came back without KeyboardInterrupt: {out!r}")
        os.write(fd, b"exit()\n")
        return elapsed
    finally:
        os.waitpid(pid, 0)


def main(repeats):
    times = [one_interrupt() for _ in range(repeats)]
    print("Ctrl+C to prompt:", ", ".join(f"{t * 1000:.0f} ms" for t in times), f"(largest {max(times) * 1000:.0f} ms)")


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 5)
