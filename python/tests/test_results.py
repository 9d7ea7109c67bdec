"""What the results give beyond their arrays: the posterior at any depth,
DataFrames, the xarray Dataset and netCDF file, pickling, the progress that
ends at its total, the deprecated keyword names and FileNotFoundError."""
import hashlib
import json
import pickle
import warnings

import numpy as np
import pytest

import lumbo
from conftest import run_cli


@pytest.fixture(scope="module")
def record_files(tmp_path_factory):
    from conftest import write_synthetic_record
    return write_synthetic_record(tmp_path_factory.mktemp("record"))


@pytest.fixture(scope="module")
def post(record_files):
    return lumbo.posterior(*record_files, all=True, n_paths=60, seed=3, keep_paths=40)


def test_at_gives_the_intervals_at_the_samples_and_what_ages_gives_between(tmp_path, record_files, post):
    # At the data samples' own depths: the intervals' figures themselves.
    own = post.at(post.depths)
    for name in ("age_median", "age_p2_5", "age_p16", "age_p84", "age_p97_5", "rate_median", "rate_p2_5",
                 "rate_p97_5"):
        assert np.array_equal(getattr(own, name), getattr(post, name)), name
    # Between them: what lumbo-cli ages gives with the intervals file.
    post.write_intervals(tmp_path / "i.csv")
    post.write_result(tmp_path / "r.txt")
    depths = np.array([post.depths[0], 0.5 * (post.depths[3] + post.depths[4]), 7.123456, post.depths[-1] + 1, -1])
    (tmp_path / "d.txt").write_text("".join(f"{d!r}\n" for d in depths))
    status, _, err = run_cli("ages", tmp_path / "r.txt", "--at", tmp_path / "d.txt", "--intervals",
                             tmp_path / "i.csv", "-o", tmp_path / "a.csv")
    assert status == 0, err
    cli = lumbo.ages_at(tmp_path / "r.txt", tmp_path / "d.txt", intervals=tmp_path / "i.csv")
    a = post.at(depths)
    assert np.array_equal(a.age_p2_5, cli.columns["age_p2.5"], equal_nan=True)
    assert np.array_equal(a.age_median, cli.columns["age_median"], equal_nan=True)
    assert list(a.outside) == [False, False, False, True, True] and np.isnan(a.age_median[3:]).all()
    # ages_at takes the result in hand as its intervals.
    in_hand = lumbo.ages_at(post, depths, intervals=post)
    assert np.array_equal(in_hand.columns["age_p97.5"], cli.columns["age_p97.5"], equal_nan=True)
    assert "intervals: a posterior result" in in_hand.csv
    # Bit for bit the engine's interpolation, at many depths.
    many = np.random.default_rng(2).uniform(post.depths[0] - 1, post.depths[-1] + 1, 500)
    engine, here = lumbo.ages_at(post, many, intervals=post), post.at(many)
    for name, column in (("age_median", "age_median"), ("age_p16", "age_p16"), ("rate_p2_5", "rate_p2.5")):
        assert np.array_equal(getattr(here, name), engine.columns[column], equal_nan=True), name


def test_at_gives_each_path_between_the_samples(post):
    middle = 0.25 * post.depths[10] + 0.75 * post.depths[11]
    a = post.at([post.depths[10], middle, 1e9], paths=True)
    e = post.ensemble()
    assert a.paths.shape == (3, 40)
    assert np.array_equal(a.paths[0], e[10])
    assert np.allclose(a.paths[1], 0.25 * e[10] + 0.75 * e[11])
    assert np.isnan(a.paths[2]).all()
    assert post.at(middle, paths=5).paths.shape == (1, 5)
    assert a.percentile(50) is a.age_median
    assert a.percentile(90)[0] == pytest.approx(np.percentile(e[10], 90))
    with pytest.raises(lumbo.UsageError, match="needs the paths"):
        post.at(middle).percentile(90)
    with pytest.raises(lumbo.UsageError, match="row 2 is not a number"):
        post.at([1.0, np.nan])


def test_every_result_gives_a_dataframe(tmp_path, record_files, post):
    pytest.importorskip("pandas")
    aligned = lumbo.align(*record_files, all=True)
    cases = [
        (aligned, ["depth", "age", "data_value", "target_value"], len(aligned.ages)),
        (post, ["depth", "row", "age_median"], len(post.depths)),
        (post.at([1.0, 2.0]), ["depth", "age_median", "age_p2_5"], 2),
        (lumbo.check(*record_files, workers=1), ["tie_point", "aligned_error", "linear_error"], 3),
        (lumbo.check(*record_files, posterior=True, n_paths=20, workers=1), ["tie_point", "inside"], 3),
        (lumbo.sweep(*record_files, grid="band=0.5-2;window=1,5", workers=1), ["label", "loo_rms", "flagged"], 2),
        (lumbo.ages_at(aligned, [1.0, 2.0, 3.0]), ["depth", "age", "rate"], 3),
    ]
    (tmp_path / "t.csv").write_text("depth,value\n1,2\n2,3\n3,5\n")
    cases.append((lumbo.import_table(tmp_path / "t.csv"), ["position", "value"], 3))
    for result, columns, rows in cases:
        frame = result.to_dataframe()
        assert list(frame.columns[:len(columns)]) == columns or set(columns) <= set(frame.columns), type(result)
        assert len(frame) == rows, type(result)
    assert np.array_equal(aligned.to_dataframe()["age"].to_numpy(), aligned.ages)


def test_the_posterior_as_xarray_and_netcdf_says_what_made_it(tmp_path, record_files, post):
    xr = pytest.importorskip("xarray")
    ds = post.to_xarray()
    assert ds.ensemble.dims == ("depth", "path") and ds.ensemble.shape == (len(post.depths), 40)
    assert list(ds.path.values[:3]) == [1, 2, 3]
    assert np.array_equal(ds.age_p97_5.values, post.age_p97_5)
    assert ds.attrs["lumbo_version"] == lumbo.__version__ and ds.attrs["seed"] == 3
    sums = json.loads(ds.attrs["input_checksums"])
    with open(record_files[0], "rb") as f:
        assert sums["data"] == "sha256:" + hashlib.sha256(f.read()).hexdigest()
    assert json.loads(ds.attrs["settings"])["n_paths"] == 60
    assert "path" not in post.to_xarray(paths=False).dims
    # Arrays are summed as their numbers.
    arrays = lumbo.posterior(*[lumbo.read_series(f) for f in record_files], submodel=2, n_paths=10)
    assert json.loads(arrays.to_xarray().attrs["inputs"])["data"] == "array"
    pytest.importorskip("netCDF4")
    post.write_netcdf(tmp_path / "p.nc", paths=5)
    with xr.open_dataset(tmp_path / "p.nc") as back:
        assert np.array_equal(back.ensemble.values, post.ensemble(5))
        assert back.attrs["input_checksums"] == ds.attrs["input_checksums"]


def test_results_pickle_with_their_figures(record_files, post):
    aligned = lumbo.align(*record_files, all=True)
    back = pickle.loads(pickle.dumps(aligned))
    assert np.array_equal(back.table, aligned.table) and back.aligned == aligned.aligned
    assert back.diagnostics[0].line == aligned.diagnostics[0].line
    p = pickle.loads(pickle.dumps(post))
    assert p.intervals_csv == post.intervals_csv and np.array_equal(p.ensemble(), post.ensemble())
    assert np.array_equal(p.at([5.0], paths=True).paths, post.at([5.0], paths=True).paths)
    assert p.to_xarray().attrs["input_checksums"] == post.to_xarray().attrs["input_checksums"] \
        if _has("xarray") else True
    a = post.at([1.0, 2.0], paths=3)
    assert np.array_equal(pickle.loads(pickle.dumps(a)).paths, a.paths)


def _has(module):
    try:
        __import__(module)
    except ImportError:
        return False
    return True


def test_progress_ends_at_its_total(record_files):
    for run in (lambda p: lumbo.posterior(*record_files, all=True, n_paths=20, progress=p),
                lambda p: lumbo.check(*record_files, workers=1, progress=p),
                lambda p: lumbo.check(*record_files, posterior=True, n_paths=20, workers=1, progress=p)):
        seen = []
        run(lambda done, total: seen.append((done, total)))
        assert seen and seen[-1][0] == seen[-1][1], seen[-3:]


def test_the_old_keyword_names_still_work_with_a_warning(record_files):
    with pytest.warns(DeprecationWarning, match="samples= is deprecated: use n_paths="):
        old = lumbo.posterior(*record_files, submodel=2, samples=30, paths=4, seed=2)
    with warnings.catch_warnings():
        warnings.simplefilter("error", DeprecationWarning)
        new = lumbo.posterior(*record_files, submodel=2, n_paths=30, keep_paths=4, seed=2)
    assert old.intervals_csv == new.intervals_csv and old.ensemble().shape == new.ensemble().shape == (
        len(new.depths), 4)
    with pytest.raises(lumbo.UsageError, match="give n_paths alone"):
        lumbo.posterior(*record_files, samples=30, n_paths=30)


def test_a_missing_file_is_a_file_not_found_error(tmp_path, record_files):
    missing = str(tmp_path / "none.txt")
    for call in (lambda: lumbo.align(missing, *record_files[1:]),
                 lambda: lumbo.posterior(*record_files[:2], missing),
                 lambda: lumbo.read_series(missing),
                 lambda: lumbo.read_result(missing),
                 lambda: lumbo.import_table(missing)):
        with pytest.raises(FileNotFoundError) as raised:
            call()
        assert isinstance(raised.value, lumbo.FileError) and raised.value.filename == missing
        assert "none.txt" in str(raised.value) and not str(raised.value).startswith("[Errno")
