"""The module's wheel: the extension built by the project's CMake (its
target zevlon_python alone), its stubs beside it, the version the project's
CMakeLists.txt declares.

ZEVLON_CMAKE_BUILD_DIR names a configured build tree to build the module in
(the developer's build/, say); without it a tree of its own is configured
under setuptools' build folder, without the window, the tests or the
benchmarks.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    declared = re.search(r"^project\(zevlon VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.MULTILINE)
    return declared.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        tree = pathlib.Path(os.environ.get("ZEVLON_CMAKE_BUILD_DIR") or pathlib.Path(self.build_temp) / "cmake")
        if not (tree / "CMakeCache.txt").exists():
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree), "-DZEVLON_BUILD_GUI=OFF",
                            "-DBUILD_TESTING=OFF", "-DZEVLON_BUILD_BENCH=OFF", "-DZEVLON_BUILD_PYTHON=ON",
                            f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(tree), "--target", "zevlon_python", "-j", str(os.cpu_count() or 1)],
                       check=True)
        built = tree / "src" / "python" / ("zevlon" + sysconfig.get_config_var("EXT_SUFFIX"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The debugging information is most of the file; the package strips it too.
        if shutil.which("strip"):
            subprocess.run(["strip", "--strip-unneeded", str(target)], check=True)


# setuptools' own files go under the project's ignored build folders, never
# beside the sources.
build_base = os.environ.get("ZEVLON_PYTHON_BUILD_BASE", str(ROOT / "build-python"))
os.makedirs(build_base, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[Extension("zevlon", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=["zevlon-stubs"],
    package_dir={"zevlon-stubs": "src/python/zevlon-stubs"},
    package_data={"zevlon-stubs": ["__init__.pyi", "py.typed"]},
    options={"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}},
)
