"""The install recipe: "cmake --install BUILD --component python" puts a
package that imports and aligns without the build folder on the path."""
import os
import pathlib
import subprocess
import sys

import pytest

from conftest import RESOURCES, SOURCE_DIR

BUILD_DIR = os.environ.get("LUMBO_BUILD_DIR")


@pytest.mark.skipif(not BUILD_DIR, reason="LUMBO_BUILD_DIR names the build folder (ctest sets it)")
def test_the_installed_package_imports_and_aligns(tmp_path):
    done = subprocess.run(["cmake", "--install", BUILD_DIR, "--component", "python", "--prefix", str(tmp_path)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    [init] = tmp_path.glob("**/lumbo/__init__.py")
    site = init.parent.parent
    assert site.relative_to(tmp_path).parts[0] == "lib" and site.name.endswith("-packages")
    script = ("import lumbo; print(lumbo.__file__); "
              f"print(len(lumbo.align(*[{str(RESOURCES)!r} + '/' + k + '_ex0.txt' for k in "
              "('data', 'target', 'tmodel')], submodel=3).ages))")
    env = dict(os.environ, PYTHONPATH=str(site))
    ran = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, cwd=tmp_path)
    assert ran.returncode == 0, ran.stderr
    assert ran.stdout.splitlines() == [str(init), "1250"]
    assert (init.parent / "py.typed").exists() and (init.parent / "__init__.pyi").exists()


@pytest.mark.skipif(not BUILD_DIR, reason="LUMBO_BUILD_DIR names the build folder (ctest sets it)")
def test_pip_installs_the_package_into_a_fresh_venv(tmp_path):
    """pip builds the wheel through the project's CMake (here the build
    folder of this build, so nothing is compiled twice), offline, into a
    venv that sees the system's numpy; the package then imports from the
    venv with its metadata, its version and its type information."""
    venv = tmp_path / "venv"
    made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                          capture_output=True, text=True)
    assert made.returncode == 0, made.stderr
    python = str(venv / "bin" / "python")
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PIP_USER")}
    env.update(LUMBO_CMAKE_BUILD_DIR=BUILD_DIR, PIP_DISABLE_PIP_VERSION_CHECK="1")
    done = subprocess.run([python, "-m", "pip", "install", "-q", "--no-index", "--no-build-isolation", str(SOURCE_DIR)],
                          capture_output=True, text=True, env=env, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    script = ("import importlib.metadata, pathlib, lumbo; "
              "print(pathlib.Path(lumbo.__file__).parent); "
              "print(importlib.metadata.version('lumbo'), lumbo.__version__); "
              "print(sorted(p.name for p in pathlib.Path(lumbo.__file__).parent.iterdir())); "
              f"print(len(lumbo.align(*[{str(RESOURCES)!r} + '/' + k + '_ex0.txt' for k in "
              "('data', 'target', 'tmodel')], submodel=3).ages))")
    ran = subprocess.run([python, "-c", script], capture_output=True, text=True, env=env, cwd=tmp_path)
    assert ran.returncode == 0, ran.stderr
    folder, versions, files, count = ran.stdout.splitlines()
    assert pathlib.Path(folder).is_relative_to(venv) and "site-packages" in folder
    version, module_version = versions.split()
    assert version == module_version == lumbo_version()
    assert "__init__.pyi" in files and "py.typed" in files and "plot.py" in files
    assert count == "1250"


def lumbo_version():
    """The version written in project() of CMakeLists.txt."""
    import re
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", text).group(1)


def test_the_install_step_finds_where_the_interpreter_looks(tmp_path):
    import site
    import sysconfig
    version = f"python{sys.version_info[0]}.{sys.version_info[1]}"
    cases = [(sysconfig.get_path("platlib"), None),       # the interpreter's own (a venv's, Debian's /usr/local)
             (site.getusersitepackages(), site.getuserbase()),  # ~/.local: the user's site-packages
             (str(tmp_path / "lib" / version / "site-packages"), str(tmp_path))]  # elsewhere: for PYTHONPATH
    for expected, prefix in cases:
        if prefix is None:  # the folder above lib/python3.X/...-packages
            prefix = str(pathlib.Path(expected).parents[2])
        done = subprocess.run([sys.executable, str(SOURCE_DIR / "python" / "site_folder.py"), prefix],
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        assert os.path.realpath(os.path.join(prefix, done.stdout.strip())) == os.path.realpath(expected), prefix
