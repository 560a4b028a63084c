"""Failures come out as Python exceptions with the program's messages."""
import pytest

import zevlon
from test_results import options


@pytest.mark.parametrize("keywords", [
    {"scale_height": "0"},                            # 0/0
    {"scale_height": "0", "z0": "1"},                 # division by zero
    {"z0": "-1000", "scale_height": "0.5"},           # the exponential overflows
    {"tolerance": "1e-12", "max_steps": "320"},       # never accepted
])
def test_model_failures_are_errors_with_the_batch_tools_message(batch_tool, keywords):
    message = batch_tool.failure(*options(keywords))
    with pytest.raises(zevlon.Error) as raised:
        zevlon.refine(**{k: (int(v) if k == "max_steps" else v) for k, v in keywords.items()})
    assert isinstance(raised.value, ArithmeticError)
    assert str(raised.value) + "." == message


def test_a_fault_in_a_fixed_pass(batch_tool):
    message = batch_tool.failure("--steps", "10", "--scale-height", "0")
    for call in (zevlon.run_pass, zevlon.points):
        with pytest.raises(zevlon.Error, match="^Invalid floating point operation$"):
            call(10, scale_height=0)
    assert message == "Invalid floating point operation."


@pytest.mark.parametrize("call, message", [
    (lambda: zevlon.refine(tolerance=0), "Tolerance must be greater than 0"),
    (lambda: zevlon.refine(tolerance="-1"), "Tolerance must be greater than 0"),
    (lambda: zevlon.refine(tolerance=float("nan")), "tolerance must be a finite number"),
    (lambda: zevlon.refine(drag="0,1"), "'0,1' is not a valid floating point value"),
    (lambda: zevlon.refine(drag="0.1\0x"), "'0.1\\x00x' is not a valid floating point value"),
    (lambda: zevlon.refine(z0=float("-inf")), "z0 must be a finite number"),
    (lambda: zevlon.refine(method="midpoint"), "method must be 'euler' or 'rk4', not 'midpoint'"),
    (lambda: zevlon.refine(method="m" * 100), "method must be 'euler' or 'rk4', not '" + "m" * 80 + "\u2026'"),
    (lambda: zevlon.refine(max_steps=30), "max_steps must be one of 20, 40, 80, ..., 1342177280, not 30"),
    (lambda: zevlon.run_pass(0), "steps must be a whole number from 1 to 2147483647, not 0"),
    (lambda: zevlon.points(2 ** 31), "steps must be a whole number from 1 to 2147483647, not 2147483648"),
    (lambda: zevlon.points(10, every=0), "every must be a whole number from 1 to 2147483647, not 0"),
])
def test_bad_input_is_a_value_error(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


def test_a_progress_that_cannot_be_called_is_a_type_error():
    with pytest.raises(TypeError, match="^progress must be None or a callable taking \\(steps, done\\)$"):
        zevlon.refine(progress=5)


def test_more_rows_kept_than_points_leaves_an_empty_array():
    assert zevlon.points(5, every=6).shape == (0, 3)
