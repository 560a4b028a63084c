"""With reference=True the results carry what zevlon-run --reference and --study print."""
import pytest

import zevlon
from test_results import options


@pytest.mark.parametrize("steps, keywords", [
    (None, {}),
    (None, {"method": "rk4", "tolerance": "1e-7"}),
    # The opening pass faults: its row has no true error.
    (None, {"drag": "2.5"}),
    (100, {"method": "rk4", "v0": "1"}),
])
def test_reference_and_true_errors_are_the_batch_tools(batch_tool, steps, keywords):
    fixed = ["--steps", str(steps)] if steps else []
    reference, true_errors, _ = batch_tool.study(*fixed, *options(keywords))
    result = (zevlon.run_pass(steps, reference=True, **keywords) if steps
              else zevlon.refine(reference=True, **keywords))
    assert (result.reference_z, result.reference_v) == (reference["reference_z"], reference["reference_v"])
    assert result.true_errors == true_errors
    assert len(result.true_errors) == len(result.passes) and result.reference_unavailable is None


def test_without_reference_there_is_none():
    result = zevlon.refine()
    assert (result.reference_z, result.reference_v, result.true_errors, result.reference_unavailable) == \
        (None, None, None, None)


def test_an_unavailable_reference_says_why_and_keeps_the_results(batch_tool):
    violent = {"method": "rk4", "scale_height": "1e-5"}
    _, _, reason = batch_tool.study("--steps", "100000", *options(violent))
    result = zevlon.run_pass(100000, reference=True, **violent)
    assert "reference unavailable: " + result.reference_unavailable + "\n" == reason
    assert (result.reference_z, result.true_errors) == (None, None)
    assert result.end_z == zevlon.run_pass(100000, **violent).end_z
