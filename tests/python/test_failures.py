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
    with pytest.raises(TypeError, match="^progress must be None or a callable taking \\(steps, done, total\\)$"):
        zevlon.refine(progress=5)


@pytest.mark.parametrize("call, error, message", [
    # A flag where a number or a count is meant.
    (lambda: zevlon.refine(drag=True), TypeError, "drag must be a number or its text, not bool"),
    (lambda: zevlon.run_pass(True), TypeError, "steps must be an int, not bool"),
    (lambda: zevlon.points(10, every=False), TypeError, "every must be an int, not bool"),
    (lambda: zevlon.run_pass(10.0), TypeError, "steps must be an int, not float"),
    (lambda: zevlon.refine(density=[1]), TypeError, "density must be a number or its text, not list"),
    # Out of range, named.
    (lambda: zevlon.refine(drag=10 ** 400), OverflowError, "drag is too large to convert to float"),
    (lambda: zevlon.run_pass(10 ** 30), OverflowError,
     "steps must be a whole number from 1 to 2147483647, not " + str(10 ** 30)),
    (lambda: zevlon.refine(max_steps=-2 ** 70), OverflowError,
     "max_steps must be one of 20, 40, 80, ..., 1342177280, not " + str(-2 ** 70)),
])
def test_arguments_of_the_wrong_kind_or_range_are_named(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error and str(raised.value) == message


def test_numbers_of_other_kinds_are_taken_as_floats():
    import fractions
    import numpy as np
    assert zevlon.refine(drag=np.float32(0.5)) == zevlon.refine(drag=0.5)
    assert zevlon.refine(drag=fractions.Fraction(1, 2), z0=np.int64(0)) == zevlon.refine(drag=0.5)


def test_a_two_argument_progress_still_gets_steps_and_done_and_a_bar_gets_the_total():
    class Enough(Exception):
        pass

    seen = []

    def bar(steps, done, total):
        seen.append((steps, done, total))
        if steps >= 5120:
            raise Enough()

    with pytest.raises(Enough):
        zevlon.refine(tolerance=1e-300, progress=bar)
    for steps, done, total in seen:
        # Every pass up to the one under way at least, up to the last one.
        passes = (total + 10) // 10  # 10 + 20 + ... + 10 * 2^k = 10 (2^(k+1) - 1)
        assert 2 * steps - 10 <= total <= 2 * 1342177280 - 10 and passes & (passes - 1) == 0
    # The errors halve steadily: the forecast reaches no pass before the last.
    assert seen[-1][2] == 2 * 1342177280 - 10

    def two(steps, done):
        raise Enough()

    with pytest.raises(Enough):
        zevlon.refine(tolerance=1e-300, progress=two)
