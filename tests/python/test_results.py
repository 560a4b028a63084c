"""The module's numbers are zevlon-run's, bit for bit."""
import ctypes

import numpy as np
import pytest

import zevlon


def options(keywords):
    args = []
    for name, value in keywords.items():
        args += ["--" + name.replace("_", "-"), str(value)]
    return args


# Numbers as text, so both read the same digits by the same rule.
REFINED = [
    {},
    {"method": "rk4", "tolerance": "1e-7"},
    {"drag": "0.5", "density": "2", "z0": "1.5", "v0": "-3", "tolerance": "0.003", "duration": "4",
     "scale_height": "0.7"},
    {"method": "rk4", "duration": "-2", "v0": "1"},
    {"duration": "0"},
    # The opening pass overflows at its coarse step; the refinement goes on.
    {"drag": "2.5"},
]


@pytest.mark.parametrize("keywords", REFINED)
def test_refinement_is_the_batch_tools(batch_tool, keywords):
    fields, passes = batch_tool.result(*options(keywords))
    result = zevlon.refine(**keywords)
    assert result.steps == int(fields["steps"])
    assert result.step_text == fields["step"]
    assert (result.end_z, result.end_v) == (float(fields["end_z"]), float(fields["end_v"]))
    opening = passes[0]
    if isinstance(opening[1], str):
        assert result.opening_fault + "." == opening[1]
        passes = ((opening[0], None, None),) + passes[1:]
    else:
        assert result.opening_fault is None
    assert result.passes == passes
    assert result.step == float(fields["step"])


def test_defaults_are_the_windows(batch_tool):
    result = zevlon.refine()
    assert (result.steps, result.step_text) == (1280, "0.0078125")
    # Floats and the same numbers as text give the same bits.
    assert result.end_z == zevlon.refine(drag="0.1", density="1.3", tolerance="0.1", duration="10",
                                         scale_height="2").end_z
    assert result.passes[0][2] is None


@pytest.mark.parametrize("steps, keywords", [
    (1000, {"method": "rk4"}),
    (7, {"drag": "0", "z0": "-1", "duration": "3"}),
])
def test_fixed_pass_is_the_batch_tools(batch_tool, steps, keywords):
    fields, passes = batch_tool.result("--steps", str(steps), *options(keywords))
    result = zevlon.run_pass(steps, **keywords)
    assert (result.steps, result.step_text) == (steps, fields["step"])
    assert (result.end_z, result.end_v) == (float(fields["end_z"]), float(fields["end_v"]))
    assert result.passes == passes


@pytest.mark.parametrize("steps, every, keywords", [
    (1280, 1, {}),
    (1000, 7, {"method": "rk4", "v0": "2"}),
    # Enough rows for the array's pages to be made ready beside the pass.
    (70001, 1, {"method": "rk4", "duration": "3"}),
    (70001, 3, {}),
])
def test_points_are_the_csv_rows(batch_tool, steps, every, keywords):
    rows = np.array(batch_tool.points("--steps", str(steps), *options(keywords)))
    array = zevlon.points(steps, every=every, **keywords)
    assert array.dtype == np.float64 and array.shape == (steps // every, 3)
    assert np.array_equal(array, rows[every - 1::every])
    # The last point of a whole number of intervals is the pass's end.
    if steps % every == 0:
        end = zevlon.run_pass(steps, **keywords)
        assert (array[-1, 1], array[-1, 2]) == (end.end_z, end.end_v)


def test_the_callers_rounding_mode_changes_no_bit(batch_tool):
    libm = ctypes.CDLL("libm.so.6")
    downward = 0x400  # FE_DOWNWARD on x86
    libm.fesetround(downward)
    try:
        # Numbers as text too: reading them rounds as well.
        refined = zevlon.refine(method="rk4", tolerance="1e-9", drag="0.3")
        array = zevlon.points(100000, method="rk4", drag="0.3")
        given_back = libm.fegetround() == downward
    finally:
        libm.fesetround(0)
    assert given_back
    fields, _ = batch_tool.result("--method", "rk4", "--tolerance", "1e-9", "--drag", "0.3")
    assert (refined.steps, refined.end_z) == (int(fields["steps"]), float(fields["end_z"]))
    assert np.array_equal(array, np.array(batch_tool.points("--steps", "100000", "--method", "rk4", "--drag", "0.3")))


@pytest.mark.parametrize("keywords", [{}, {"method": "rk4", "tolerance": "1e-8"}])
def test_points_of_the_accepted_pass_are_the_refinements_csv(batch_tool, keywords):
    rows = np.array(batch_tool.points(*options(keywords)))
    assert np.array_equal(zevlon.points(zevlon.refine(**keywords).steps, **keywords), rows)
