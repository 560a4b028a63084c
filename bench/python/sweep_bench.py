#!/usr/bin/python3
"""A 10**5-set sweep of examples/dask_sweep.py on a LocalCluster of 1 and of 4
worker processes (one thread each), the results checked to be all there.

    PYTHONPATH=build/src/python:examples /usr/bin/python3 bench/python/sweep_bench.py

A warm-up sweep of 2000 sets first on each cluster, so that neither pays for
its workers' imports. Each worker is pinned to a core of its own among those
the benchmark may use (the first is the scheduler's and the client's): a
refinement uses every core its process may run on, so an unpinned single
worker would already be several.
"""
import os
import time

from distributed import Client, LocalCluster

import dask_sweep


def pin_process(core):
    """Every thread of this process onto `core` (sched_setaffinity(0) moves
    only the calling one, and a worker runs its tasks on threads of its own)."""
    for thread in os.listdir("/proc/self/task"):
        os.sched_setaffinity(int(thread), {core})


def main():
    sets = dask_sweep.parameter_sets(10 ** 5)
    times = {}
    for workers in (1, 4):
        with LocalCluster(n_workers=workers, threads_per_worker=1, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            cores = sorted(os.sched_getaffinity(0))
            assert len(cores) > workers, "needs a core for the scheduler and one for each worker"
            for core, address in zip(cores[1:], sorted(client.scheduler_info()["workers"])):
                client.run(pin_process, core, workers=[address])
            dask_sweep.sweep(client, sets[:2000])
            start = time.perf_counter()
            results = dask_sweep.sweep(client, sets)
            times[workers] = time.perf_counter() - start
            assert len(results) == len(sets)
        print(f"{workers} worker(s): {times[workers]:.2f} s", flush=True)
    print(f"4 workers against 1: {times[1] / times[4]:.2f} times as fast")


if __name__ == "__main__":
    main()
