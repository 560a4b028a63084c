"""Long calls let other threads run, and Ctrl+C or the progress callback stops them."""
import dis
import os
import signal
import subprocess
import sys
import textwrap
import threading

import pytest

import zevlon

# Never accepted: the passes would go on doubling for minutes.
ENDLESS = {"method": "rk4", "tolerance": 1e-300}


class Stopped(Exception):
    pass


def test_two_refinements_run_side_by_side():
    # With a switch interval longer than the test, a thread that held the GIL
    # through its computation would keep it: the other refinement could not
    # start, nor this thread see both started and stop them.
    started = [threading.Event(), threading.Event()]
    stop = threading.Event()
    outcomes = [None, None]

    def refine(i):
        def progress(steps, done):
            started[i].set()
            if stop.is_set():
                raise Stopped(i)
        try:
            zevlon.refine(progress=progress, **ENDLESS)
        except Stopped as stopped:
            outcomes[i] = stopped

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        threads = [threading.Thread(target=refine, args=(i,)) for i in range(2)]
        for thread in threads:
            thread.start()
        for event in started:
            event.wait()
        assert all(thread.is_alive() for thread in threads)
        stop.set()
        for thread in threads:
            thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert [stopped.args for stopped in outcomes] == [(0,), (1,)]


def endless_refinement():
    return zevlon.refine(**ENDLESS)


def test_ctrl_c_stops_a_refinement():
    # No callback: the signal's handler can run only where the refinement
    # looks for signals. The signal goes once the main thread is inside the
    # call, which the offset of its frame's current instruction tells.
    call = next(i.offset for i in dis.get_instructions(endless_refinement) if i.opname.startswith("CALL"))
    main = threading.main_thread().ident

    def interrupt():
        while True:
            frame = sys._current_frames().get(main)
            if frame is not None and frame.f_code is endless_refinement.__code__ and frame.f_lasti == call:
                break
            threading.Event().wait(0.001)
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=interrupt)
    sender.start()
    try:
        with pytest.raises(KeyboardInterrupt) as raised:
            endless_refinement()
    finally:
        sender.join()
    assert raised.value.__context__ is None  # not raised on the way out of a finished call


@pytest.mark.parametrize("call", [
    lambda progress: zevlon.run_pass(2 ** 31 - 1, progress=progress),
    lambda progress: zevlon.points(2 ** 31 - 1, every=2 ** 20, progress=progress),
    # Rows enough (131,071) for the array's pages to be made ready beside
    # the pass, left unfilled.
    lambda progress: zevlon.points(2 ** 31 - 1, every=2 ** 14, progress=progress),
])
def test_an_exception_from_the_progress_callback_stops_a_pass(call):
    seen = []

    def progress(steps, done):
        seen.append((steps, done))
        if done > 0:
            raise Stopped()

    with pytest.raises(Stopped):
        call(progress)
    assert seen[-1][0] == 2 ** 31 - 1 and 0 < seen[-1][1] < 2 ** 31 - 1


def run_script(script):
    """A fresh interpreter, with nothing imported yet, runs the script."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script)], capture_output=True, text=True,
                          timeout=120, check=False)


@pytest.mark.parametrize("calls", [
    "ts = [threading.Thread(target=zevlon.points, args=(10,)) for _ in range(4)]\n"
    "[t.start() for t in ts]; [t.join() for t in ts]",
    "list(concurrent.futures.ThreadPoolExecutor(4).map(zevlon.points, [10] * 4))",
], ids=["threads", "pool"])
def test_the_first_points_calls_from_several_threads_all_return(calls):
    # Before NumPy was imported by anyone: the first call imports it.
    done = run_script("import concurrent.futures, threading, zevlon\n" + calls)
    assert done.returncode == 0, done.stderr


def test_daemon_threads_inside_calls_let_the_interpreter_exit():
    # Each waits for the GIL at its poll, after its call or in the progress
    # callback when the interpreter begins to finalise; a few runs, since
    # where each one is then is chance.
    script = """
        import threading, time, zevlon
        calls = [lambda: zevlon.refine(tolerance=1e-9),
                 lambda: zevlon.refine(tolerance=1e-9, reference=True),
                 lambda: zevlon.refine(tolerance=1e-9, progress=lambda steps, done: None)]
        for call in calls * 2:
            threading.Thread(target=call, daemon=True).start()
        time.sleep(0.2)
    """
    for _ in range(8):
        done = run_script(script)
        assert done.returncode == 0, done.stderr
