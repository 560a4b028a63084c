"""A sweep on a Dask cluster gives each parameter set's answer as a call in this process does, to the bit."""
import os
import pathlib
import sys

from distributed import Client, LocalCluster

import zevlon

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
sys.path.insert(0, str(EXAMPLES))
import dask_sweep  # noqa: E402


def test_a_sweep_on_two_worker_processes_is_each_single_call_bit_for_bit(monkeypatch):
    # The workers unpickle the example's function by its module's name, and
    # their results come back pickled.
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join([str(EXAMPLES), os.environ.get("PYTHONPATH", "")]))
    sets = dask_sweep.parameter_sets(10) + [{"method": "rk4", "tolerance": "1e-9"}, {"scale_height": 0}]
    with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        results = dask_sweep.sweep(client, sets, chunk=3)
    assert len(results) == len(sets) and results[-1] == "Invalid floating point operation"
    for inputs, answer in zip(sets[:-1], results):
        single = zevlon.refine(**inputs)
        assert answer == (single.steps, single.step, single.end_z, single.end_v, single.nfev)
