"""What a researcher's usual mistakes meet: the whole model by default and a
warning when a result covers part of it; tie points in ka beside a target in
Ma, or past the data; DataFrames and Series taken by their names, missing
cells named; flags read from text as they read; arrays the wrong way round;
misshapen settings refused as lumbo.UsageError, never a built-in error."""
import warnings

import numpy as np
import pytest

import lumbo
from conftest import run_cli


def model_warnings(caught):
    return [str(w.message) for w in caught if issubclass(w.category, lumbo.ModelWarning)]


def test_the_whole_model_is_aligned_and_sampled_by_default(tmp_path, record):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        r = lumbo.align(*record, output=tmp_path / "py.txt")
        p = lumbo.posterior(*record, n_paths=30, workers=1)
    assert model_warnings(caught) == []
    run_cli("align", *record, "--all", "-o", tmp_path / "cli.txt")
    assert (tmp_path / "py.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()
    assert r.aligned == [1, 2, 3, 4] and p.sampled == [1, 2, 3, 4]


@pytest.mark.parametrize("run,words", [
    (lambda rec: lumbo.align(*rec, submodel=2), "The result covers sub-model 2 of 4 only"),
    (lambda rec: lumbo.align(*rec, all=False), "The result covers sub-model 1 of 4 only"),
    (lambda rec: lumbo.posterior(*rec, submodel=3, n_paths=20, workers=1), "The posterior covers sub-model 3 of 4"),
])
def test_a_result_of_part_of_the_model_warns(record, run, words):
    with pytest.warns(lumbo.ModelWarning, match=words):
        run(record)


def test_a_result_with_refused_sub_models_warns_naming_them(record):
    # Sub-models 1 and 2 (mean rate 0.026) refused at a Max Sed. Rate of 0.02, 3 and 4 (0.014) aligned.
    with pytest.warns(lumbo.ModelWarning) as caught:
        r = lumbo.align(*record, min_rate=0.005, max_rate=0.02)
    assert [x.part for x in r.refusals] == [1, 2] and r.aligned == [3, 4]
    assert ("The result covers sub-models 3, 4 of 4 only (the other samples keep the tie points' linear ages); "
            "the others were refused (result.refusals)") in model_warnings(caught)


def scaled(tmp_path, record, name, factor, column):
    rows = lumbo.read_series(record[{"data": 0, "target": 1, "tmodel": 2}[name]])
    rows[:, column] *= factor
    path = tmp_path / f"{name}_scaled.txt"
    np.savetxt(path, rows)
    return str(path)


def test_tie_points_in_ka_beside_a_target_in_ma_are_refused_naming_the_mix_up(tmp_path, record):
    target_ma = scaled(tmp_path, record, "target", 1e-3, 0)
    for command in (lambda *f: lumbo.align(*f), lambda *f: lumbo.posterior(*f, n_paths=10),
                    lambda *f: lumbo.check(*f), lambda *f: lumbo.sweep(*f, grid="window=5")):
        with pytest.raises(lumbo.InputError, match="the tie points look to be in ka and the target in Ma"):
            command(record[0], target_ma, record[2])
    # Tie times 0.1 to 0.4 (Ma) beside a target from 100 to 400 (ka).
    tmodel_ma = lumbo.read_series(scaled(tmp_path, record, "tmodel", 1e-3, 1))[1:]
    with pytest.raises(lumbo.InputError, match="the tie points look to be in Ma and the target in ka"):
        lumbo.align(record[0], lumbo.read_series(record[1])[100:], tmodel_ma)


def test_tie_points_past_the_target_or_the_data_warn(tmp_path, record):
    target = lumbo.read_series(record[1])
    with pytest.warns(lumbo.ModelWarning, match=r"The tie points' times \(0 to 400\) lie outside the target's "
                                                r"\(0 to 300\)"):
        try:
            lumbo.align(record[0], target[:301], record[2])
        except lumbo.Error:
            pass
    data = lumbo.read_series(record[0])
    cut = data[data[:, 0] < 5.5]
    with pytest.warns(lumbo.ModelWarning, match=r"Sub-model 4 holds no data sample: the tie points' depths"):
        try:
            lumbo.align(cut, record[1], record[2])
        except lumbo.Error:
            pass


@pytest.fixture
def pandas():
    return pytest.importorskip("pandas")


def test_data_frames_and_series_are_taken_by_name_and_say_so(record, pandas):
    data = lumbo.read_series(record[0])
    by_file = lumbo.align(*record).table
    frame = pandas.DataFrame({"id": np.arange(len(data)), "depth": data[:, 0], "d18O": data[:, 1]})
    with pytest.raises(lumbo.UsageError, match=r"a DataFrame of 3 columns \('id', 'depth', 'd18O'\): name the "
                                               r"position and value columns to take, data_columns="):
        lumbo.align(frame, *record[1:])
    for columns in (("depth", "d18O"), (2, 3), "depth,d18O"):
        r = lumbo.align(frame, *record[1:], data_columns=columns)
        assert np.array_equal(r.table, by_file)
    assert "data: DataFrame columns 'depth' (positions) and 'd18O' (values) taken" in r.notes
    with pytest.raises(lumbo.UsageError, match=r"'age' is not a column of the DataFrame"):
        lumbo.align(frame, *record[1:], data_columns=("age", "d18O"))
    series = pandas.Series(data[:, 1], index=pandas.Index(data[:, 0], name="depth"), name="d18O")
    r = lumbo.align(series, *record[1:])
    assert np.array_equal(r.table, by_file)
    assert "data: Series 'd18O' taken as the values at its index 'depth' (positions)" in r.notes
    with pytest.raises(lumbo.UsageError, match="a Series indexed 0, 1, 2 ... has no positions"):
        lumbo.align(pandas.Series(data[:, 1]), *record[1:])


@pytest.mark.parametrize("missing", ["NA", "nan", "None", "text"])
def test_a_missing_cell_of_a_frame_is_named(record, pandas, missing):
    data = lumbo.read_series(record[0])
    frame = pandas.DataFrame({"depth": data[:, 0], "d18O": data[:, 1]})
    if missing == "NA":
        frame["d18O"] = frame["d18O"].astype("Float64")
    cell = {"NA": pandas.NA, "nan": np.nan, "None": None, "text": "n.d."}[missing]
    if missing in ("None", "text"):
        frame["d18O"] = frame["d18O"].astype(object)
    frame.loc[4, "d18O"] = cell
    words = "holds 'n.d.', not a number" if missing == "text" else "has no value"
    with pytest.raises(lumbo.InputError, match=rf"data: column 'd18O', row 5 \(index 4\) {words}"):
        lumbo.align(frame, *record[1:])


@pytest.mark.parametrize("value,meant", [
    (True, True), (np.bool_(False), False), (1, True), (0.0, False),
    ("yes", True), ("no", False), ("False", False), ("off", False), (" ON ", True), ("true", True),
])
def test_flags_read_from_text_mean_what_they_say(record, value, meant):
    r = lumbo.align(*record, submodel=2, hiatuses=value)
    expected = lumbo.align(*record, submodel=2, hiatuses=meant)
    assert r.settings == expected.settings and np.array_equal(r.table, expected.table)


@pytest.mark.parametrize("keyword,value", [
    ("hiatuses", np.nan), ("hiatuses", "maybe"), ("hiatuses", ""), ("hiatuses", 2), ("hiatuses", [True]),
    ("all", "sometimes"), ("paths", np.nan),
])
def test_flags_that_say_neither_are_refused(record, keyword, value):
    with pytest.raises(lumbo.UsageError, match=f"{keyword} takes True or False"):
        lumbo.align(*record, **{keyword: value})
    if keyword == "hiatuses":
        with pytest.raises(lumbo.UsageError, match="hiatuses takes True or False"):
            lumbo.check(*record, hiatuses=value)
        with pytest.raises(lumbo.UsageError, match="hiatuses takes True or False"):
            lumbo.posterior(*record, hiatuses=value)
    with pytest.raises(lumbo.UsageError, match="posterior takes True or False"):
        lumbo.check(*record, posterior="nope")


@pytest.mark.parametrize("keywords,words", [
    ({"rate_band": 5}, "rate_band takes two numbers"),
    ({"rate_band": (0.5, 1, 2)}, "rate_band takes two numbers"),
    ({"data": ([0, 1, 2], [1, 2])}, "data: positions and values differ in length (3 and 2)"),
    ({"data": [[0, 1], [1]]}, "data: not an array of numbers"),
    ({"data": np.zeros((2, 50))}, "data: an array of shape (2, 50) holds its samples along its second axis"),
])
def test_misshapen_arguments_raise_usage_errors(record, keywords, words):
    inputs = dict(zip(("data", "target", "tmodel"), record))
    inputs.update({k: v for k, v in keywords.items() if k in inputs})
    with pytest.raises(lumbo.UsageError) as caught:
        lumbo.align(**inputs, **{k: v for k, v in keywords.items() if k not in inputs})
    assert words in str(caught.value)


def test_a_refused_posterior_says_why_in_its_message(record):
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.posterior(*record, n_paths=20, window=1, method="correlation")
    assert str(caught.value) == ("No sub-model was sampled. Sub-models 1-4: For correlation, Window length "
                                 "must be > 1")
    with pytest.raises(lumbo.Refused) as caught:
        lumbo.align(*record, window=1, method="correlation")
    assert str(caught.value).startswith("No sub-model was aligned. Sub-models 1-4: For correlation")


def test_posterior_results_carry_the_whole_models_warning(tmp_path, record):
    assert lumbo.posterior(*record, n_paths=20, workers=1).model_warning is None
    inverted = lumbo.read_series(record[0])
    inverted[:, 1] *= -1
    aligned = lumbo.align(inverted, *record[1:])
    p = lumbo.posterior(inverted, *record[1:], n_paths=20, workers=1)
    # The whole model's advice comes first, a line of its own; a line on the
    # posterior against linear ages may follow it.
    assert aligned.model_warning is not None
    assert p.model_warning.splitlines()[0] == aligned.model_warning
