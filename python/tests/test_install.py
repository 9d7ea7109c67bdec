"""The install recipe: "cmake --install BUILD --component python" puts a
package that imports and aligns without the build folder on the path."""
import os
import pathlib
import subprocess
import sys

import pytest

from conftest import RESOURCES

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
