"""lumbo.posterior against lumbo-cli posterior: the intervals, ensemble and
result files byte for byte for the same inputs and seed, the arrays equal to
those files, the errors and refusals of the command line, Ctrl+C; and
check(posterior=True) against check --posterior."""
import os
import signal
import threading

import numpy as np
import pytest

import lumbo
from conftest import run_cli

# Keyword arguments and the command line's options that say the same.
OPTION_SETS = [
    ({"all": True, "n_paths": 200, "seed": 3, "keep_paths": 20}, ["--all", "--samples", "200", "--seed", "3", "--paths", "20"]),
    ({"submodel": 2, "n_paths": 150, "seed": 7, "rate_band": (0.5, 2), "window": 5},
     ["--submodel", "2", "--samples", "150", "--seed", "7", "--rate-band", "0.5", "2", "--window", "5"]),
    ({"all": True, "n_paths": 100, "hiatuses": True, "interval": 0.05, "detrend": "data"},
     ["--all", "--samples", "100", "--hiatuses", "--interval", "0.05", "--detrend", "data"]),
]


def cli_posterior(tmp_path, inputs, options):
    status, out, err = run_cli("posterior", *inputs, *options, "-o", tmp_path / "cli.txt", "--intervals",
                               tmp_path / "cli_i.csv", "--ensemble", tmp_path / "cli_e.csv")
    assert status == 0, err
    return err


def written(tmp_path, prefix):
    return {kind: (tmp_path / f"{prefix}{kind}").read_bytes() for kind in (".txt", "_i.csv", "_e.csv")}


@pytest.mark.parametrize("keywords,options", OPTION_SETS)
def test_files_equal_the_command_lines_and_the_arrays_equal_the_files(tmp_path, record, keywords, options):
    err = cli_posterior(tmp_path, record, options)
    r = lumbo.posterior(*record, **keywords, workers=1, output=tmp_path / "py.txt",
                        intervals=tmp_path / "py_i.csv", ensemble=tmp_path / "py_e.csv")
    assert written(tmp_path, "py") == written(tmp_path, "cli")

    table = np.loadtxt(tmp_path / "cli_i.csv", delimiter=",", skiprows=1, ndmin=2)
    columns = [r.depths, r.age_median, r.age_p2_5, r.age_p16, r.age_p84, r.age_p97_5, r.rate_median,
               r.rate_p2_5, r.rate_p97_5]
    assert np.array_equal(np.column_stack(columns), table)
    ensemble = np.loadtxt(tmp_path / "cli_e.csv", delimiter=",", skiprows=1, ndmin=2)
    assert np.array_equal(r.ensemble(), ensemble[:, 1:])
    assert r.ensemble().shape == (len(r.depths), keywords.get("keep_paths", keywords["n_paths"]))
    # The figures the command line prints.
    assert f"Mean 95 % width: " in err
    assert r.hyperparameters["description"] in err
    if r.calibration_folds:
        assert "widened " in err and f"over {r.calibration_folds} leave-one-out" in err
    if r.suggestion:
        assert f"Suggested tie point: depth {r.suggestion['depth']:g}" in err


def test_dsdp607_all_sub_models_equal_the_command_line(tmp_path, ex0):
    cli_posterior(tmp_path, ex0, ["--all", "--samples", "200", "--seed", "5"])
    r = lumbo.posterior(*ex0, all=True, n_paths=200, seed=5, output=tmp_path / "py.txt",
                        intervals=tmp_path / "py_i.csv", ensemble=tmp_path / "py_e.csv")
    assert written(tmp_path, "py") == written(tmp_path, "cli")
    assert r.sampled == list(range(1, 23)) and r.widening_factor > 1
    # The median ages are the result file's times.
    assert np.array_equal(lumbo.read_result(tmp_path / "py.txt")[r.rows, 1], r.age_median)


def test_arrays_give_what_files_give_and_the_same_seed_the_same_numbers(record):
    arrays = [lumbo.read_series(f) for f in record]
    a = lumbo.posterior(*arrays, all=True, n_paths=80, seed=11)
    b = lumbo.posterior(*record, all=True, n_paths=80, seed=11, workers=1)
    c = lumbo.posterior(*record, all=True, n_paths=80, seed=12)
    assert a.intervals_csv == b.intervals_csv != c.intervals_csv
    assert np.array_equal(a.ensemble(), b.ensemble())


def test_errors_and_refusals_as_the_command_line_gives_them(tmp_path, record):
    with pytest.raises(lumbo.UsageError, match="submodel 9: the time model has 4 sub-model"):
        lumbo.posterior(*record, submodel=9, n_paths=10)
    with pytest.raises(lumbo.UsageError, match="keep_paths 20 asks for more paths than n_paths 10"):
        lumbo.posterior(*record, n_paths=10, keep_paths=20)
    with pytest.raises(lumbo.FileError, match="none.txt"):
        lumbo.posterior(tmp_path / "none.txt", *record[1:])
    with pytest.raises(lumbo.Refused, match="No sub-model was sampled") as refused:
        lumbo.posterior(*record, all=True, n_paths=20, window=1, method="correlation", output=tmp_path / "o.txt")
    assert [p for p, _, _ in refused.value.refusals] == [1, 2, 3, 4]
    assert refused.value.refusals[0][1] == "For correlation, Window length must be > 1"
    assert not (tmp_path / "o.txt").exists()
    status, _, err = run_cli("posterior", *record, "--all", "--samples", "20", "--window", "1", "--method",
                             "correlation")
    assert status == 1 and "Sub-model 1 not sampled: For correlation, Window length must be > 1" in err
    # Settings the posterior ignores are noted as the command line notes them.
    notes = lumbo.posterior(*record, all=False, n_paths=20, elasticity=3).notes
    assert notes == [line for line in run_cli("posterior", *record, "--samples", "20", "--elasticity", "3")[2]
                     .splitlines() if line.startswith("Note:")]


def test_cancel_and_ctrl_c_stop_the_posterior(tmp_path, record):
    seen = []

    def cancel(done, total):
        seen.append(done)
        return False

    r = lumbo.posterior(*record, all=True, n_paths=100, progress=cancel, intervals=tmp_path / "i.csv")
    assert r.cancelled and seen and not (tmp_path / "i.csv").exists() and len(r.depths) == 0

    # Several seconds of work at this interval: the signal comes well inside it.
    timer = threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            lumbo.posterior(*record, all=True, n_paths=2000, interval=0.005, workers=1)
    finally:
        timer.join()
    assert lumbo.posterior(*record, n_paths=20).sampled == [1, 2, 3, 4]


def test_check_posterior_equals_the_command_lines_table(record):
    c = lumbo.check(*record, posterior=True, n_paths=100, seed=4, workers=1)
    status, out, _ = run_cli("check", *record, "--posterior", "--samples", "100", "--seed", "4")
    assert status == 0
    lines = out.splitlines()
    assert lines[0].split() == c.columns
    assert [line.split() for line in lines[1:-2]] == c.rows
    assert "\n".join(lines[-2:]) == c.summary
    assert c.used_folds == 3 and [f.tie_point for f in c.folds] == [2, 3, 4]
    with pytest.raises(lumbo.UsageError, match="n_paths and seed go with posterior=True"):
        lumbo.check(*record, n_paths=10)
