"""What the tests of the Python module share: the lumbo-cli of the same
build (LUMBO_CLI), the example sets, and the synthetic 400-kyr record of the
command-line tests, written by the same formulas."""
import math
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("LUMBO_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
RESOURCES = SOURCE_DIR / "resources"
CLI = os.environ.get("LUMBO_CLI", str(SOURCE_DIR / "build" / "bin" / "lumbo-cli"))


def record_target(t):
    return (math.sin(2 * math.pi * t / 41) + 0.7 * math.sin(2 * math.pi * t / 23)
            + 0.5 * math.sin(2 * math.pi * t / 19))


def record_depth(t):
    return 0.02 * t + 0.01 * 400 / (2 * math.pi) * (1 - math.cos(2 * math.pi * t / 400))


def record_age(depth):
    lo, hi = 0.0, 400.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if record_depth(mid) < depth:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def write_synthetic_record(folder, data_step=0.04, tie_ages=(0, 100, 200, 300, 400)):
    """data.txt, target.txt and tmodel.txt in folder, as the C++ tests'
    WriteSyntheticRecord writes them; returns their paths."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    target = "".join("%d %.10f\n" % (t, record_target(t)) for t in range(401))
    data = []
    z = 0.0
    while z <= record_depth(400) + 1e-9:
        data.append("%.4f %.10f\n" % (z, record_target(record_age(z))))
        z += data_step
    tmodel = "".join("%.6f %d\n" % (record_depth(t), t) for t in tie_ages)
    paths = []
    for name, text in (("data.txt", "".join(data)), ("target.txt", target), ("tmodel.txt", tmodel)):
        (folder / name).write_text(text)
        paths.append(str(folder / name))
    return tuple(paths)


def run_cli(*args, cwd=None):
    """lumbo-cli with the words given: (exit status, stdout, stderr)."""
    done = subprocess.run([CLI, *map(str, args)], cwd=cwd, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


@pytest.fixture
def record(tmp_path):
    return write_synthetic_record(tmp_path / "record")


@pytest.fixture
def ex0():
    return tuple(str(RESOURCES / f"{kind}_ex0.txt") for kind in ("data", "target", "tmodel"))
