"""refine() over many parameter sets on a Dask cluster, a chunk of sets a task.

    python3 examples/dask_sweep.py                       # 10**5 sets on this machine's cores
    python3 examples/dask_sweep.py tcp://scheduler:8786  # the same code on a cluster's workers
"""
import sys
from typing import Any

import numpy as np
from distributed import Client, LocalCluster

import zevlon

Inputs = dict[str, Any]


def refine_chunk(chunk: list[Inputs]) -> list[zevlon.Result | str]:
    """Each set's result, or the message of its failure, in order."""
    results: list[zevlon.Result | str] = []
    for inputs in chunk:
        try:
            results.append(zevlon.refine(**inputs))
        except zevlon.Error as failure:
            results.append(str(failure))
    return results


def sweep(client: Any, sets: list[Inputs], chunk: int = 1000) -> list[zevlon.Result | str]:
    """The results in the order of `sets`; a task is a chunk, so the scheduler's
    cost a task (about a millisecond) is small beside its refinements'."""
    chunks = [sets[i:i + chunk] for i in range(0, len(sets), chunk)]
    return [result for part in client.gather(client.map(refine_chunk, chunks)) for result in part]


def parameter_sets(count: int, seed: int = 1) -> list[Inputs]:
    """Drag, density and initial velocity drawn at random, the same for a seed."""
    draw = np.random.default_rng(seed)
    return [{"drag": float(drag), "density": float(density), "v0": float(v0), "method": "rk4",
             "tolerance": 1e-6}
            for drag, density, v0 in zip(draw.uniform(0.05, 0.5, count), draw.uniform(1.0, 2.0, count),
                                         draw.uniform(-2.0, 2.0, count))]


if __name__ == "__main__":
    client = Client(sys.argv[1]) if len(sys.argv) > 1 else Client(LocalCluster(threads_per_worker=1))
    with client:
        sets = parameter_sets(10 ** 5)
        results = sweep(client, sets)
        steps = [result.steps for result in results if isinstance(result, zevlon.Result)]
        print(f"{len(steps)} refined, {len(results) - len(steps)} failed, steps {min(steps)} to {max(steps)}")
