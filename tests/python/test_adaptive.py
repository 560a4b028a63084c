"""refine() with an adaptive method: zevlon-run's numbers bit for bit, the
accepted steps as arrays, and the arguments that do not go with it."""
import numpy as np
import pytest

import zevlon


def lines(done):
    assert done.returncode == 0, done.stderr
    return dict(line.split(" ", 1) for line in done.stdout.splitlines() if " " in line and "," not in line)


ADAPTIVE = [
    {"method": "dopri5", "rtol": "1e-10", "atol": "1e-10"},
    {"method": "dopri5", "drag": "1", "density": "5", "duration": "30", "rtol": "1e-6", "atol": "1e-9"},
    {"method": "taylor", "duration": "-2", "v0": "1", "rtol": "0", "atol": "1e-12"},
]


@pytest.mark.parametrize("keywords", ADAPTIVE)
def test_the_batch_tools_numbers_and_steps(batch_tool, keywords):
    args = []
    for name, value in keywords.items():
        args += ["--" + name.replace("_", "-"), value]
    expected = lines(batch_tool.run(*args, "--reference"))
    result = zevlon.refine(reference=True, **keywords)
    assert (result.steps, result.rejected, result.evaluations) == (
        int(expected["steps"]), int(expected["rejected"]), int(expected["evaluations"]))
    assert (result.end_z, result.end_v) == (float(expected["end_z"]), float(expected["end_v"]))
    assert result.reference_z == float(expected["reference_z"])
    assert result.true_error == result.reference_z - result.end_z
    # The arrays: the start, then the batch tool's points row for row.
    points = np.array(batch_tool.points(*args))
    assert len(result.t) == result.steps + 1
    assert (result.t[0], result.z[0]) == (0, float(keywords.get("z0", 0)))
    assert np.array_equal(np.column_stack([result.t, result.z, result.v])[1:], points)


def test_arguments_that_do_not_go_with_it():
    for keywords, message in [
        ({"method": "rk4", "rtol": 1e-6}, "rtol and atol go with method 'dopri5' or 'taylor'"),
        ({"method": "dopri5", "atol": 0}, "Tolerance must be greater than 0"),
        ({"method": "dopri5", "rtol": float("inf")}, "rtol must be a finite number"),
        ({"method": "taylor", "max_steps": 20}, "max_steps does not go with method 'taylor'"),
        ({"method": "dopri5", "drag": "x"}, "'x' is not a valid floating point value"),
        ({"method": "dopri5", "events": True}, "events do not go with method 'dopri5'"),
    ]:
        with pytest.raises(ValueError) as raised:
            zevlon.refine(**keywords)
        assert str(raised.value) == message
    with pytest.raises(zevlon.Error, match="^Invalid floating point operation$"):
        zevlon.refine(method="dopri5", scale_height=0)
    # The refinement is as it was.
    assert zevlon.refine(method="rk4").steps == 20


def test_a_raising_progress_callback_stops_the_run():
    def stop(total, done):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        zevlon.refine(method="dopri5", duration=1e6, rtol=1e-12, atol=1e-12, progress=stop)
