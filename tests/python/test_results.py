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
    (21, 2, {}),
    (21, 21, {}),
    (5, 6, {}),
    # Enough rows for the array's pages to be made ready beside the pass.
    (70001, 1, {"method": "rk4", "duration": "3"}),
    (70001, 3, {}),
])
def test_points_are_the_csv_rows_and_end_at_the_passs_end(batch_tool, steps, every, keywords):
    rows = np.array(batch_tool.points("--steps", str(steps), *options(keywords)))
    array = zevlon.points(steps, every=every, **keywords)
    kept = rows[every - 1::every]
    if steps % every:
        kept = np.vstack([kept, rows[-1:]])
    assert array.dtype == np.float64 and np.array_equal(array, kept)
    end = zevlon.run_pass(steps, **keywords)
    assert (array[-1, 1], array[-1, 2]) == (end.end_z, end.end_v)
    with_start = zevlon.points(steps, every=every, initial=True, **keywords)
    assert np.array_equal(with_start[1:], array)
    assert tuple(with_start[0]) == (0.0, float(keywords.get("z0", 0)), float(keywords.get("v0", 0)))


@pytest.mark.parametrize("method, evaluations", [("euler", 1), ("rk4", 4)])
def test_the_result_has_solve_ivps_fields(batch_tool, method, evaluations):
    fields, passes = batch_tool.result("--method", method)
    result = zevlon.refine(method=method, trajectory=True)
    assert (result.status, result.success, result.steps) == (0, True, int(fields["steps"]))
    assert result.nfev == evaluations * sum(n for n, _, _ in passes)
    assert result.message
    # The accepted pass's points from the initial state to its end.
    assert result.t.shape == (result.steps + 1,) and result.y.shape == (2, result.steps + 1)
    rows = np.array(batch_tool.points("--method", method))
    assert np.array_equal(result.t[1:], rows[:, 0]) and np.array_equal(result.y[:, 1:], rows[:, 1:].T)
    assert (result.t[0], *result.y[:, 0]) == (0, 0, 0)
    assert (result.y[0, -1], result.y[1, -1]) == (result.end_z, result.end_v)
    table = result.pass_table
    assert [tuple(row) for row in table[["steps", "end_z", "estimate"]].tolist()] == \
        [(n, z, np.nan if e is None else e) for n, z, e in passes] or \
        np.array_equal(table["steps"], [n for n, _, _ in passes])
    assert np.array_equal(table["estimate"][1:], [e for _, _, e in passes[1:]])
    assert zevlon.refine(method=method).t is None


def test_a_result_pickles_compares_and_is_made_by_its_constructor():
    import pickle
    result = zevlon.refine(reference=True, trajectory=True)
    copy = pickle.loads(pickle.dumps(result))
    assert copy == result and copy.true_errors == result.true_errors and np.array_equal(copy.y, result.y)
    assert copy != zevlon.refine() and result == zevlon.refine(reference=True, trajectory=True)
    made = zevlon.Result(steps=10, step=1.0, end_z=2.0, end_v=3.0)
    assert (made.steps, made.step_text, made.passes, made.t) == (10, "1", (), None)
    assert "<table>" in result._repr_html_() and repr(made) == "Result(steps=10, step=1, end_z=2, end_v=3)"
    frame = result.to_pandas()
    assert list(frame["steps"]) == [n for n, _, _ in result.passes]


def test_a_refinement_that_fails_carries_its_passes(batch_tool):
    with pytest.raises(zevlon.Error) as raised:
        zevlon.refine(tolerance="1e-12", max_steps=320)
    printed = batch_tool.run("--passes", "--tolerance", "1e-12", "--max-steps", "320").stdout.split("\n")
    passes = tuple((int(n), float(z), None if e == "-" else float(e))
                   for _, n, z, e in (line.split() for line in printed if line.startswith("pass ")))
    assert len(passes) == 6 and raised.value.passes == passes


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
