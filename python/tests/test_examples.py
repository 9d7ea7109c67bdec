"""The examples: align_dsdp607.py with and without matplotlib, and the
Slurm job-array script run task by task as Slurm would."""
import os
import pathlib
import subprocess
import sys

import pytest

import lumbo
from conftest import CLI, RESOURCES, SOURCE_DIR, write_synthetic_record

EXAMPLES = SOURCE_DIR / "examples"


def run_example(tmp_path, *prelude):
    script = "; ".join([*prelude, "import runpy, sys",
                        f"sys.argv = ['align_dsdp607.py', '--plot', 'age_model.png', '--output', 'ages.txt']",
                        f"runpy.run_path({str(EXAMPLES / 'align_dsdp607.py')!r}, run_name='__main__')"])
    return subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True, text=True,
                          env=dict(os.environ, MPLBACKEND="Agg"))


def test_the_dsdp607_example_runs_without_matplotlib(tmp_path):
    done = run_example(tmp_path, "import sys", "sys.modules['matplotlib'] = None")
    assert done.returncode == 0, done.stderr
    assert "DSDP 607: 1250 samples, 22 of 22 sub-models aligned" in done.stdout
    assert "matplotlib is not installed" in done.stdout
    assert not (tmp_path / "age_model.png").exists()
    files = [RESOURCES / f"{kind}_ex0.txt" for kind in ("data", "target", "tmodel")]
    subprocess.run([CLI, "align", *map(str, files), "--all", "-o", str(tmp_path / "cli.txt")], capture_output=True)
    assert (tmp_path / "ages.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()


def test_the_dsdp607_example_plots_with_matplotlib(tmp_path):
    pytest.importorskip("matplotlib")
    done = run_example(tmp_path)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "age_model.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_the_slurm_array_script_aligns_each_record_on_its_own(tmp_path):
    good = [write_synthetic_record(tmp_path / f"core{i}", step) for i, step in enumerate((0.04, 0.05))]
    rows = ["record\tdata\ttarget\ttmodel\toptions",
            "\t".join(["core0", *good[0], ""]),
            "\t".join(["missing", str(tmp_path / "none.txt"), *good[0][1:], ""]),
            "\t".join(["core1", *good[1], "--rate-band 0.5 2 --window 3"])]
    (tmp_path / "records.tsv").write_text("\n".join(rows) + "\n")
    statuses = []
    for task in (1, 2, 3, 4):
        done = subprocess.run(["bash", str(EXAMPLES / "slurm_align_array.sh"), "records.tsv", "results"],
                              cwd=tmp_path, capture_output=True, text=True,
                              env=dict(os.environ, SLURM_ARRAY_TASK_ID=str(task), LUMBO_CLI=CLI))
        statuses.append(done.returncode)
    assert statuses == [0, 1, 0, 2]
    results = tmp_path / "results"
    assert [(results / f"{r}.status").read_text() for r in ("core0", "missing", "core1")] == ["0\n", "1\n", "0\n"]
    assert "none.txt" in (results / "missing.log").read_text() and not (results / "missing.txt").exists()
    lumbo.align(*good[1], all=True, rate_band=(0.5, 2), window=3, output=tmp_path / "py.txt")
    assert (results / "core1.txt").read_bytes() == (tmp_path / "py.txt").read_bytes()


def slurm(tmp_path, *words, task=None, **env):
    environ = dict(os.environ, LUMBO_CLI=CLI, **env)
    if task is not None:
        environ["SLURM_ARRAY_TASK_ID"] = str(task)
    return subprocess.run(["bash", str(EXAMPLES / "slurm_align_array.sh"), *words], cwd=tmp_path,
                          capture_output=True, text=True, env=environ)


def test_the_slurm_script_reads_windows_tables_and_a_last_line_without_newline(tmp_path):
    good = write_synthetic_record(tmp_path / "core", 0.05)
    rows = ["record\tdata\ttarget\ttmodel\toptions", "\t".join(["a", *good, "--window 3"]),
            "\t".join(["b", *good, ""]), "\t".join(["c", *good, "--window 5"])]
    (tmp_path / "records.tsv").write_bytes("\r\n".join(rows).encode())
    assert slurm(tmp_path, "--count", "records.tsv").stdout == "3\n"
    for task in (1, 2, 3):
        done = slurm(tmp_path, "records.tsv", "results", task=task)
        assert done.returncode == 0, done.stderr
    for name, window in (("a", 3), ("b", None), ("c", 5)):
        keywords = {"window": window} if window else {}
        lumbo.align(*good, **keywords, output=tmp_path / f"{name}.txt")
        assert (tmp_path / "results" / f"{name}.txt").read_bytes() == (tmp_path / f"{name}.txt").read_bytes()


def test_the_slurm_script_samples_the_posterior_and_sums_up_the_failures(tmp_path):
    good = write_synthetic_record(tmp_path / "core", 0.05)
    rows = ["record\tdata\ttarget\ttmodel\toptions", "\t".join(["good", *good, "--samples 30"]),
            "\t".join(["bad", *good, "--samples 30 --window 1 --method correlation"]),
            "\t".join(["never", *good, ""])]
    (tmp_path / "records.tsv").write_text("\n".join(rows) + "\n")
    statuses = [slurm(tmp_path, "records.tsv", "results", task=k, LUMBO_COMMAND="posterior",
                      SLURM_CPUS_PER_TASK="1").returncode for k in (1, 2)]
    assert statuses == [0, 1]
    lumbo.posterior(*good, n_paths=30, output=tmp_path / "py.txt", intervals=tmp_path / "py.csv")
    assert (tmp_path / "results" / "good.txt").read_bytes() == (tmp_path / "py.txt").read_bytes()
    assert (tmp_path / "results" / "good.csv").read_bytes() == (tmp_path / "py.csv").read_bytes()
    done = slurm(tmp_path, "--summary", "records.tsv", "results")
    assert done.returncode == 1 and done.stderr == "2 of 3 records failed\n"
    lines = done.stdout.splitlines()
    assert lines[0].startswith("bad\tstatus 1\t") and "No sub-model was sampled" in lines[0]
    assert lines[1] == "never\tstatus none\tno status: the task did not run, or was ended before it finished"
def test_the_notebook_example_goes_from_an_archive_table_to_a_figure_and_netcdf(tmp_path):
    done = subprocess.run([sys.executable, str(EXAMPLES / "posterior_notebook.py"), str(tmp_path / "work")],
                          cwd=tmp_path, capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"))
    assert done.returncode == 0, done.stdout + done.stderr
    work = tmp_path / "work"
    assert "1 row with a missing value dropped" in done.stdout or "missing value" in done.stdout, done.stdout
    assert "<lumbo.PosteriorResult 1249 samples, 300 paths>" in done.stdout
    expected = {"dsdp607_d18O.tab"}
    for module, produced in (("pandas", "sample_ages.csv"), ("matplotlib", "posterior.png"),
                             ("netCDF4", "posterior.nc")):
        try:
            __import__(module)
        except ImportError:
            continue
        expected.add(produced)
    assert expected <= {p.name for p in work.iterdir()}
    if "posterior.png" in expected:
        assert (work / "posterior.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
