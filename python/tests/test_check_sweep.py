"""lumbo.check and lumbo.sweep against lumbo-cli check and sweep: the same
figures, lines and files."""
import numpy as np
import pytest

import lumbo
from conftest import run_cli

GRID = "band=0.5-2,default;window=1,5;method=euclide,correlation"


@pytest.mark.parametrize("keywords,options", [
    ({}, []),
    ({"rate_band": (0.5, 2), "window": 5, "method": "correlation", "unit": "ka"},
     ["--rate-band", "0.5", "2", "--window", "5", "--method", "correlation", "--unit", "ka"]),
    ({"invert": "data", "elasticity": 5, "hiatuses": True, "workers": 1},
     ["--invert", "data", "--elasticity", "5", "--hiatuses", "--workers", "1"]),
])
def test_check_gives_the_command_lines_rows_summary_and_warnings(record, keywords, options):
    status, out, err = run_cli("check", *record, *options)
    c = lumbo.check(*record, **keywords)
    lines = out.splitlines()
    assert status == 0 and lines[0].split() == c.columns
    assert [line.split() for line in lines[1:-1]] == c.rows
    assert lines[-1] == c.summary
    advice = ["Warning: the whole model: " + c.model_warning] if c.model_warning else []
    assert advice + ["Warning: " + w for w in c.warnings] == [x for x in err.splitlines() if x.startswith("Warning:")]
    assert c.used_folds == len(c.folds) == 3
    assert np.allclose(c.aligned_ages - c.ages, [f.aligned_error for f in c.folds])


def test_check_refused_on_every_fold_raises_with_each_folds_refusal(record):
    status, _, err = run_cli("check", *record, "--window", "1", "--method", "correlation")
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.check(*record, window=1, method="correlation")
    # The command line's message, then each fold's reason.
    assert status == 1 and "No fold could be aligned with these settings.\n" in err
    assert caught.value.message == ("No fold could be aligned with these settings. Tie points 2-4: For "
                                    "correlation, Window length must be > 1")
    assert [r[0] for r in caught.value.refusals] == [2, 3, 4]


def test_check_needs_three_tie_points(tmp_path, record):
    tmodel = tmp_path / "two.txt"
    tmodel.write_text("".join(open(record[2]).readlines()[::4]))
    with pytest.raises(lumbo.Error, match="three tie points"):
        lumbo.check(record[0], record[1], tmodel)


def test_sweep_writes_the_command_lines_files_and_lines(tmp_path, record):
    status, out, _ = run_cli("sweep", *record, "--grid", GRID, "-o", tmp_path / "cli.txt", "--table",
                             tmp_path / "cli.csv", "--spread", tmp_path / "cli.spread")
    s = lumbo.sweep(*record, grid=GRID, output=tmp_path / "py.txt", table=tmp_path / "py.csv",
                    spread=tmp_path / "py.spread")
    for ext in ("txt", "csv", "spread"):
        assert (tmp_path / f"py.{ext}").read_bytes() == (tmp_path / f"cli.{ext}").read_bytes(), ext
    lines = out.splitlines()
    assert status == 0 and s.summary in lines
    rows = lines[1:1 + len(s.settings)]
    for row, setting, in_median in zip(rows, s.settings, s.in_median):
        assert setting.label in row and ("(in the median)" in row) == in_median
        assert ("yes: " + setting.flag_text in row) if setting.flagged else row.endswith(("no", "(in the median)"))
    assert s.left_out == 2 and len(s.settings) == 6
    best = s.recommendation.members[0]
    assert f"#{best + 1}, {s.settings[best].label}" in lines[-1]
    spread = s.spread()
    assert np.all(spread["min_ages"] <= spread["max_ages"])
    assert s.ages.shape == s.depths.shape == s.settings[0].ages.shape


def test_sweep_takes_only_the_interval_and_matrices_of_the_settings(record):
    with pytest.raises(TypeError):
        lumbo.sweep(*record, window=5)
    with pytest.raises(lumbo.UsageError, match="band"):
        lumbo.sweep(*record, grid="band=2-1")


def test_a_progress_callback_sees_the_jobs_and_can_cancel(record):
    seen = []
    c = lumbo.check(*record, workers=1, progress=lambda done, total: seen.append((done, total)))
    assert seen[-1] == (3, 3) and not c.cancelled
    s = lumbo.sweep(*record, grid=GRID, workers=1, progress=lambda done, total: done < 5)
    assert s.cancelled and len(s.settings) < 6

    def broken(done, total):
        raise RuntimeError("from the callback")

    with pytest.raises(RuntimeError, match="from the callback"):
        lumbo.sweep(*record, grid=GRID, workers=1, progress=broken)


@pytest.mark.parametrize("command", [
    lambda rec, progress: lumbo.check(*rec, workers=1, progress=progress),
    lambda rec, progress: lumbo.check(*rec, posterior=True, n_paths=20, workers=1, progress=progress),
    lambda rec, progress: lumbo.sweep(*rec, grid=GRID, workers=1, progress=progress),
    lambda rec, progress: lumbo.posterior(*rec, n_paths=20, workers=1, progress=progress),
], ids=["check", "check_posterior", "sweep", "posterior"])
@pytest.mark.parametrize("answer", ["stop", [False], 0.5])
def test_a_callback_answering_neither_true_nor_false_raises_instead_of_ending_python(record, command, answer):
    with pytest.raises(TypeError, match=r"progress\(done, total\) returns True, False or None, not a "):
        command(record, lambda done, total: answer)
    # The module goes on working, and a numpy boolean is an answer.
    assert lumbo.check(*record, workers=1, progress=lambda done, total: np.bool_(True)).used_folds == 3
