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
# What a sweep keeps of a refinement: the accepted pass's step count, step,
# end position and velocity, and the evaluations it took.
Answer = tuple[int, float, float, float, int]


def refine_chunk(chunk: list[Inputs]) -> list[Answer | str]:
    """Each set's answer, or the message of its failure, in order. The answers
    are plain tuples rather than whole results: a whole result (its pass table
    and all) costs more to send back to the client than to compute, which
    would leave the workers waiting on it."""
    answers: list[Answer | str] = []
    for inputs in chunk:
        try:
            result = zevlon.refine(**inputs)
            answers.append((result.steps, result.step, result.end_z, result.end_v, result.nfev))
        except zevlon.Error as failure:
            answers.append(str(failure))
    return answers


def sweep(client: Any, sets: list[Inputs], chunk: int = 1000) -> list[Answer | str]:
    """The answers in the order of `sets`; a task is a chunk, so the scheduler's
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
        steps = [result[0] for result in results if not isinstance(result, str)]
        print(f"{len(steps)} refined, {len(results) - len(steps)} failed, steps {min(steps)} to {max(steps)}")
