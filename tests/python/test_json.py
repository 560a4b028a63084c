"""zevlon-run --json read by Python's json, and --points-only by NumPy: the text form's numbers, bit for bit."""
import io
import json

import numpy as np


def test_result_and_passes_are_the_lines(batch_tool):
    fields, passes = batch_tool.result("--method", "rk4", "--tolerance", "1e-9")
    done = batch_tool.run("--json", "--passes", "--method", "rk4", "--tolerance", "1e-9")
    assert done.returncode == 0, done.stderr
    document = json.loads(done.stdout)
    assert document["steps"] == int(fields["steps"])
    assert (document["end_z"], document["end_v"]) == (float(fields["end_z"]), float(fields["end_v"]))
    assert document["step"] == float(fields["step"])
    assert [(p["steps"], p["end_z"], p["err"]) for p in document["passes"]] == list(passes)


def test_failure_is_a_document_with_the_message(batch_tool):
    done = batch_tool.run("--json", "--tolerance", "0")
    assert done.returncode == 1
    assert json.loads(done.stdout) == {"error": "Tolerance must be greater than 0."}
    assert done.stderr == "Tolerance must be greater than 0.\n"


def test_study_rows_carry_the_true_errors(batch_tool):
    reference, true_errors, _ = batch_tool.study("--method", "rk4", "--tolerance", "1e-9")
    done = batch_tool.run("--json", "--study", "--reference", "--passes", "--method", "rk4", "--tolerance", "1e-9")
    assert done.returncode == 0, done.stderr
    document = json.loads(done.stdout)
    assert (document["reference_z"], document["reference_v"]) == (reference["reference_z"], reference["reference_v"])
    rows = document["study"]
    assert tuple(row["true_err"] for row in rows) == true_errors
    assert [row["accepted"] for row in rows] == [False] * (len(rows) - 1) + [True]
    assert rows[-1]["steps"] == document["steps"] and rows[-1]["end_z"] == document["end_z"]
    assert rows[0]["err"] is None and rows[1]["err"] == document["passes"][1]["err"]


def test_points_only_is_csv_alone(batch_tool):
    expected = np.array(batch_tool.points("--method", "rk4"))
    done = batch_tool.run("--points", "-", "--points-only", "--json", "--method", "rk4")
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stderr)["steps"] == 20
    points = np.loadtxt(io.StringIO(done.stdout), delimiter=",", skiprows=1)
    assert np.array_equal(points, expected)
    table = np.genfromtxt(io.StringIO(done.stdout), delimiter=",", names=True)
    assert table.dtype.names == ("t", "z", "v") and np.array_equal(table["z"], expected[:, 1])
