"""The build step of the Python package (pyproject.toml): the compiled
engine, lumbo._lumbo, is built by the project's own CMake for the
interpreter that runs the build, then copied into the wheel beside the
files of python/lumbo.

Nothing is downloaded: pybind11 is found by CMake (Debian's pybind11-dev),
numpy is needed only at run time. LUMBO_CMAKE_BUILD_DIR names a CMake build
folder already configured for the same interpreter (such as the project's
build/): its _lumbo target is built there and taken, instead of configuring
a build of the engine alone under setuptools' build folder. LUMBO_BUILD_JOBS
sets the compile jobs (every core by default)."""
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
    """The version written in project() of CMakeLists.txt (the only place it is written)."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)", text)
    if not found:
        raise RuntimeError("CMakeLists.txt: project() names no VERSION")
    return found.group(1)


class CMakeBuild(build_ext):
    """Builds _lumbo with CMake instead of compiling sources itself."""

    def build_extension(self, ext):
        destination = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        jobs = os.environ.get("LUMBO_BUILD_JOBS") or str(os.cpu_count() or 2)
        given = os.environ.get("LUMBO_CMAKE_BUILD_DIR")
        if given:
            build_dir = pathlib.Path(given).resolve()
        else:
            build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
            configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                         "-DLUMBO_BUILD_DESKTOP=OFF", "-DLUMBO_BUILD_TESTS=OFF", "-DLUMBO_BUILD_BENCH=OFF",
                         "-DLUMBO_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"]
            if shutil.which("ninja"):
                configure += ["-G", "Ninja"]
            subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_lumbo", "-j", jobs], check=True)
        suffix = sysconfig.get_config_var("EXT_SUFFIX")
        built = build_dir / "python" / "lumbo" / ("_lumbo" + suffix)
        if not built.is_file():
            found = sorted(p.name for p in (build_dir / "python" / "lumbo").glob("_lumbo*"))
            raise RuntimeError(f"{built} was not built: the CMake build in {build_dir} is for another "
                               f"interpreter ({', '.join(found) or 'no _lumbo'}), not {sys.executable}")
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


# setuptools' own folders go under the CMake build folder (build/ is the
# project's), and the metadata it writes with them, not into python/.
build_base = (pathlib.Path(os.environ["LUMBO_CMAKE_BUILD_DIR"]) / "setuptools"
              if os.environ.get("LUMBO_CMAKE_BUILD_DIR") else ROOT / "build" / "setuptools")
build_base.mkdir(parents=True, exist_ok=True)

setup(
    version=project_version(),
    ext_modules=[Extension("lumbo._lumbo", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(build_base)}, "egg_info": {"egg_base": str(build_base)}},
)
