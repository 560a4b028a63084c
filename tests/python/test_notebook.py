"""The example notebook runs top to bottom as Jupyter runs it, and says what it should."""
import pathlib

import nbclient
import nbformat

import zevlon

NOTEBOOK = pathlib.Path(__file__).resolve().parents[2] / "examples" / "convergence.ipynb"


def printed(cell):
    return "".join(output.text for output in cell.outputs if output.output_type == "stream").strip()


def value(cell, kind="text/plain"):
    return next(output.data[kind] for output in cell.outputs if output.output_type == "execute_result")


def test_the_example_notebook_runs_and_shows_the_orders_the_plane_and_the_sweep(tmp_path):
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3",
                            resources={"metadata": {"path": str(tmp_path)}}).execute()
    code = [cell for cell in notebook.cells if cell.cell_type == "code"]
    assert value(code[0]) == repr(zevlon.__version__)
    assert printed(code[1]) == "{'euler': 1, 'rk4': 4}"
    assert printed(code[2]) == "True True True"
    for plot in code[1:3]:
        assert any("image/png" in output.get("data", {}) for output in plot.outputs)
    assert value(code[3], "text/html").startswith("<table>")
    drags = [0.05, 0.1, 0.2, 0.4]
    assert printed(code[4]) == str({drag: zevlon.refine(drag=drag).steps for drag in drags})
