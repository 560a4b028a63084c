"""pip builds and installs the module with the project's CMake; an editor's mypy reads its types."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.mark.skipif("ZEVLON_CMAKE_BUILD_DIR" not in os.environ, reason="needs the build tree to build in")
def test_pip_installs_the_module_and_its_types_into_a_fresh_venv(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = venv / "bin" / "python"
    # The build tree CTest runs in, so nothing is built twice; setuptools'
    # files under the test's own folder.
    environment = dict(os.environ, ZEVLON_PYTHON_BUILD_BASE=str(tmp_path / "setuptools"))
    environment.pop("PYTHONPATH", None)
    subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
                    "--no-cache-dir", str(ROOT)], check=True, env=environment)
    imported = subprocess.run(
        [str(python), "-c", "import importlib.metadata as m, zevlon; r = zevlon.refine(trajectory=True); "
                            "print(zevlon.__file__, zevlon.__version__, m.version('zevlon'), m.requires('zevlon'), "
                            "r.success, r.nfev, r.y.shape)"],
        cwd=tmp_path, env=environment, capture_output=True, text=True, check=True).stdout.split(" ", 3)
    version = re.search(r"^project\(zevlon VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M)[1]
    assert imported[0].startswith(str(venv)) and imported[1] == imported[2] == version
    assert imported[3] == "['numpy', \"distributed ; extra == 'dask'\", \"pandas ; extra == 'pandas'\"] True 2550 (2, 1281)\n"
    # The stubs found as an editor finds them, in the environment's site-packages.
    checked = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--python-executable", str(python),
                              "--strict", str(ROOT / "examples")], cwd=ROOT, env=environment,
                             capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout
