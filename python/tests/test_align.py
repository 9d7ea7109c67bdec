"""lumbo.align against lumbo-cli align: the same files byte for byte, the
same diagnostics, refusals and errors; arrays loaded as files are."""
import numpy as np
import pytest

import lumbo
from conftest import run_cli, write_synthetic_record

# Keyword arguments and the command line's options that say the same.
OPTION_SETS = [
    ({"all": True}, ["--all"]),
    ({"all": True, "rate_band": (0.5, 2), "window": 5, "method": "correlation"},
     ["--all", "--rate-band", "0.5", "2", "--window", "5", "--method", "correlation"]),
    ({"all": True, "elasticity": 2, "hiatuses": True, "interval": 0.05, "matrices": "lean"},
     ["--all", "--elasticity", "2", "--hiatuses", "--interval", "0.05", "--matrices", "lean"]),
    ({"all": True, "invert": "target", "detrend": "data", "taner": ("data", 0, 2, 3)},
     ["--all", "--invert", "target", "--detrend", "data", "--taner", "data", "0", "2", "3"]),
    ({"submodel": 2, "min_rate": 0.01, "max_rate": 0.1}, ["--submodel", "2", "--min-rate", "0.01", "--max-rate", "0.1"]),
    ({"all": True, "min_rate": 0.018, "max_rate": 0.04}, ["--all", "--min-rate", "0.018", "--max-rate", "0.04"]),
]


def diagnostics_lines(stderr):
    return [line for line in stderr.splitlines()
            if line.startswith("Warning:") or (line.startswith("Sub-model ") and ": pile-up" in line)]


@pytest.mark.parametrize("keywords,options", OPTION_SETS)
def test_files_and_diagnostics_equal_the_command_lines(tmp_path, record, keywords, options):
    status, _, err = run_cli("align", *record, *options, "-o", tmp_path / "cli.txt", "--save-params",
                             tmp_path / "cli.params", "--save-project", tmp_path / "cli.lmb", "--report",
                             tmp_path / "cli.csv")
    r = lumbo.align(*record, **keywords, output=tmp_path / "py.txt", save_params=tmp_path / "py.params",
                    save_project=tmp_path / "py.lmb", report=tmp_path / "py.csv")
    for ext in ("txt", "params", "lmb", "csv"):
        assert (tmp_path / f"py.{ext}").read_bytes() == (tmp_path / f"cli.{ext}").read_bytes(), ext
    lines = [d.line for d in r.diagnostics]
    for d in r.diagnostics:
        lines += ["Warning: " + w for w in d.warnings]
    if r.model_warning:
        lines.append("Warning: the whole model: " + r.model_warning)
    assert sorted(lines) == sorted(diagnostics_lines(err))
    cli_refusals = [line for line in err.splitlines() if " not aligned: " in line]
    assert [f"Sub-model {x.part} not aligned: {x.message}" for x in r.refusals] == cli_refusals
    assert status == (1 if r.refusals else 0)


def test_ex0_equals_the_command_line(tmp_path, ex0):
    run_cli("align", *ex0, "--all", "--rate-band", "0.5", "2", "-o", tmp_path / "cli.txt")
    lumbo.align(*ex0, all=True, rate_band=(0.5, 2)).write_result(tmp_path / "py.txt")
    assert (tmp_path / "py.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()


def test_arrays_load_as_the_files_do(tmp_path, record):
    by_file = lumbo.align(*record, all=True, window=3)
    series = [lumbo.read_series(f) for f in record]
    as_rows = lumbo.align(*series, all=True, window=3)
    as_columns = lumbo.align(*[(s[:, 0].tolist(), s[:, 1].tolist()) for s in series], all=True, window=3)
    assert np.array_equal(by_file.table, as_rows.table)
    assert np.array_equal(by_file.table, as_columns.table)
    as_rows.write_result(tmp_path / "arrays.txt")
    by_file.write_result(tmp_path / "files.txt")
    assert (tmp_path / "arrays.txt").read_bytes() == (tmp_path / "files.txt").read_bytes()
    pandas = pytest.importorskip("pandas")
    frames = [pandas.DataFrame(s, columns=["depth", "value"]) for s in series]
    assert np.array_equal(lumbo.align(*frames, all=True, window=3).table, by_file.table)


def test_results_are_read_only_views_that_keep_their_run_alive(record):
    r = lumbo.align(*record, all=True)
    table, ages = r.table, r.ages
    del r
    assert not table.flags.writeable and not ages.flags.writeable
    assert np.array_equal(ages, table[:, 1])
    assert ages.base is not None and not table.flags.owndata
    assert np.all(np.diff(ages) >= 0)


def test_paths_run_corner_to_corner_on_each_sub_models_grid(record):
    r = lumbo.align(*record, all=True, paths=True)
    assert sorted(r.paths) == [1, 2, 3, 4] == r.aligned
    for k, p in r.paths.items():
        assert len(p["depths"]) == len(p["times"]) == len(p["data_rows"])
        assert p["data_rows"][0] == 0 and p["data_rows"][-1] == len(p["depths"]) - 1
        assert p["target_rows"][0] == 0 and np.all(np.diff(p["target_rows"]) >= 0)
    assert lumbo.align(*record, all=True).paths == {}


def test_a_single_refused_run_raises_with_the_command_lines_message_and_advice(record):
    status, _, err = run_cli("align", *record, "--min-rate", "0.5", "--max-rate", "0.4", "-o", "/dev/null")
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.align(*record, all=False, min_rate=0.5, max_rate=0.4)
    e = caught.value
    assert status == 1 and e.sub_model == 1
    assert e.message + "\n" + e.advice in err
    assert str(e) == e.message + "\n" + e.advice


def test_no_sub_model_aligned_raises_with_every_refusal(record):
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.align(*record, all=True, window=1, method="correlation")
    assert caught.value.message.startswith("No sub-model was aligned. Sub-models 1-4: For correlation, Window "
                                           "length must be > 1 (Correlation needs a Window length of 2 or more")
    assert [r[0] for r in caught.value.refusals] == [1, 2, 3, 4]
    assert all(r[1] == "For correlation, Window length must be > 1" for r in caught.value.refusals)


def write(folder, name, text):
    path = folder / name
    path.write_text(text)
    return str(path)


@pytest.mark.parametrize("bad,kind", [
    ("data", "not_a_number"), ("data", "out_of_order"), ("target", "one_line"), ("tmodel", "depths_down"),
    ("data", "missing"),
])
def test_bad_files_raise_what_the_command_line_prints(tmp_path, record, bad, kind):
    contents = {
        "not_a_number": "0 1\n0.5 x2\n1 3\n",
        "out_of_order": "0 1\n0.2 2\n0.1 3\n",
        "one_line": "0 1\n",
        "depths_down": "0 0\n5 100\n4 200\n",
    }
    files = dict(zip(("data", "target", "tmodel"), record))
    files[bad] = str(tmp_path / "missing.txt") if kind == "missing" else write(tmp_path, "bad.txt", contents[kind])
    status, out, err = run_cli("align", files["data"], files["target"], files["tmodel"], "-o", tmp_path / "r.txt")
    expected = {"missing": lumbo.FileError, "out_of_order": lumbo.InputError}.get(kind, lumbo.InputError)
    with pytest.raises(expected) as caught:
        lumbo.align(files["data"], files["target"], files["tmodel"])
    assert status == 1 and not (tmp_path / "r.txt").exists()
    assert str(caught.value) in out + err


@pytest.mark.parametrize("keywords,error,words", [
    ({"min_rate": "abc"}, lumbo.InputError, "Min Sed. Rate"),
    ({"elasticity": "1e400"}, lumbo.InputError, "Elasticity"),
    ({"window": 2.5}, lumbo.InputError, "Window length"),
    ({"method": "cosine"}, lumbo.UsageError, "euclide"),
    ({"rate_band": (2, 1)}, lumbo.UsageError, "0 < lo < hi"),
    ({"rate_band": (0.5, 2), "min_rate": 0.1}, lumbo.UsageError, "cannot be combined"),
    ({"invert": "both"}, lumbo.UsageError, "data"),
    ({"taner": ("data", 0, 1)}, lumbo.UsageError, "lf, hf, roll"),
    ({"all": True, "submodel": 1}, lumbo.UsageError, "cannot be combined"),
    ({"submodel": 9}, lumbo.UsageError, "4 sub-model(s)"),
])
def test_bad_settings_name_the_field(record, keywords, error, words):
    with pytest.raises(error, match=None) as caught:
        lumbo.align(*record, **keywords)
    assert words in str(caught.value)


@pytest.mark.parametrize("column,bad,words", [
    (0, [0.0, np.nan, 2.0], '"data array": position in row 2 is Nan'),
    (1, [1.0, 2.0, np.inf], '"data array": value in row 3 is +Inf'),
    (0, [0.0, 0.2, 0.1], "Wrong data sampling!\nThe positions (first column) must increase from line to line, "
                         "but lines 2 and 3 hold 0.2 and 0.1"),
])
def test_arrays_are_refused_as_their_files_would_be(record, column, bad, words):
    data = np.array([[0.0, 1.0], [1.0, 2.0], [2.0, 3.0]])
    data[:, column] = bad
    with pytest.raises(lumbo.InputError) as caught:
        lumbo.align(data, record[1], record[2])
    assert words in str(caught.value)


def test_a_refused_preprocessing_step_raises_refused(record):
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.align(*record, taner=("data", 0.3, 0.2, 3))
    assert caught.value.message.startswith("Preprocessing of the data refused: ")
    assert "HF 0.2 must be above LF 0.3" in caught.value.message


def test_projects_and_parameter_files_round_trip_and_align_as_the_command_line(tmp_path, record):
    r = lumbo.align(*record, all=True, window=5, save_project=tmp_path / "model.lmb",
                    save_params=tmp_path / "model.params")
    project = lumbo.open_project(tmp_path / "model.lmb")
    assert np.array_equal(project.table, r.table) and project.settings == r.settings
    project.write(tmp_path / "again.lmb")
    assert (tmp_path / "again.lmb").read_bytes() == (tmp_path / "model.lmb").read_bytes()

    params = lumbo.read_params(tmp_path / "model.params")
    assert params.tie_points == 5 and params.settings[0]["window"] == 5
    params.write(tmp_path / "again.params")
    assert (tmp_path / "again.params").read_bytes() == (tmp_path / "model.params").read_bytes()
    settings = params.settings
    settings[2] = dict(settings[2], window=9, method="correlation")
    params.settings = settings
    params.current_sub_model = 3
    params.write(tmp_path / "edited.params")

    run_cli("align", "--project", tmp_path / "model.lmb", "--params", tmp_path / "edited.params", "-o",
            tmp_path / "cli.txt")
    lumbo.align(project=tmp_path / "model.lmb", params=tmp_path / "edited.params", all=False,
                output=tmp_path / "py.txt")
    assert (tmp_path / "py.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()


def test_result_files_read_back_and_write_again_byte_for_byte(tmp_path, record):
    lumbo.align(*record, all=True, output=tmp_path / "r.txt")
    table = lumbo.read_result(tmp_path / "r.txt")
    assert table.shape[1] == 4
    table[0, 3] = np.nan
    lumbo.write_result(tmp_path / "w.txt", table)
    assert np.array_equal(lumbo.read_result(tmp_path / "w.txt"), table, equal_nan=True)
    lines = (tmp_path / "w.txt").read_text().splitlines()
    assert lines[1].endswith(" " * 21 + "Nan")
    assert lines[2:] == (tmp_path / "r.txt").read_text().splitlines()[2:]


def test_bad_result_files_name_line_and_column(tmp_path):
    path = write(tmp_path, "r.txt", lumbo.RESULT_HEADER + "\n1 2 3 4\n1 2 x 4\n")
    with pytest.raises(lumbo.InputError, match=r'line 3, column 3: "x" is not a number'):
        lumbo.read_result(path)
    with pytest.raises(lumbo.InputError, match="line 1: not a result file"):
        lumbo.read_result(write(tmp_path, "s.txt", "1 2 3 4\n"))
    with pytest.raises(lumbo.FileError, match="Cannot open"):
        lumbo.read_result(tmp_path / "none.txt")


def test_the_synthetic_record_matches_the_command_line_tests(tmp_path):
    data, _, tmodel = write_synthetic_record(tmp_path, 0.02, (0, 200, 400))
    assert lumbo.read_series(tmodel).shape == (3, 2)
    assert lumbo.read_series(data)[1, 0] == 0.02
