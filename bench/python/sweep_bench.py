#!/usr/bin/python3
"""A 10**5-set sweep of examples/dask_sweep.py on a LocalCluster of 1 and of 4
worker processes (one thread each), the results checked to be all there.

    PYTHONPATH=build/src/python:examples /usr/bin/python3 bench/python/sweep_bench.py

A warm-up sweep of 2000 sets first on each cluster, so that neither pays for
its workers' imports.
"""
import time

from distributed import Client, LocalCluster

import dask_sweep


def main():
    sets = dask_sweep.parameter_sets(10 ** 5)
    times = {}
    for workers in (1, 4):
        with LocalCluster(n_workers=workers, threads_per_worker=1, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            dask_sweep.sweep(client, sets[:2000])
            start = time.perf_counter()
            results = dask_sweep.sweep(client, sets)
            times[workers] = time.perf_counter() - start
            assert len(results) == len(sets)
        print(f"{workers} worker(s): {times[workers]:.2f} s", flush=True)
    print(f"4 workers against 1: {times[1] / times[4]:.2f} times as fast")


if __name__ == "__main__":
    main()
