"""No output of the module replaces a file its command read: refused before
any work with lumbo-cli's own words, whether named as a keyword or written
later from the result; a file written back in its own role stays allowed."""
import shutil

import pytest

import lumbo
from conftest import run_cli


@pytest.fixture
def copied(tmp_path, record):
    """The record's three files in a folder of their own, and their bytes."""
    files = []
    for name in record:
        files.append(str(shutil.copy(name, tmp_path)))
    return files, {f: open(f, "rb").read() for f in files}


def small_posterior(files):
    return lumbo.posterior(*files, submodel=2, n_paths=20, workers=1)


# (what writes, the index of the input it names, the role refused)
CASES = [
    ("align output=", lambda f, x: lumbo.align(*f, output=x), 0, "result file"),
    ("align save_params=", lambda f, x: lumbo.align(*f, save_params=x), 2, "parameter file"),
    ("align save_project=", lambda f, x: lumbo.align(*f, save_project=x), 1, "project"),
    ("align report=", lambda f, x: lumbo.align(*f, report=x), 0, "diagnostics report"),
    ("AlignResult.write_result", lambda f, x: lumbo.align(*f, submodel=1).write_result(x), 2, "result file"),
    ("posterior output=", lambda f, x: lumbo.posterior(*f, n_paths=20, output=x), 1, "result file"),
    ("posterior intervals=", lambda f, x: lumbo.posterior(*f, n_paths=20, intervals=x), 0, "intervals table"),
    ("posterior ensemble=", lambda f, x: lumbo.posterior(*f, n_paths=20, ensemble=x), 2, "ensemble table"),
    ("PosteriorResult.write_intervals", lambda f, x: small_posterior(f).write_intervals(x), 0, "intervals table"),
    ("PosteriorResult.write_ensemble", lambda f, x: small_posterior(f).write_ensemble(x), 1, "ensemble table"),
    ("PosteriorResult.write_result", lambda f, x: small_posterior(f).write_result(x), 2, "result file"),
    ("sweep output=", lambda f, x: lumbo.sweep(*f, grid="window=5", output=x), 0, "result file"),
    ("sweep table=", lambda f, x: lumbo.sweep(*f, grid="window=5", table=x), 1, "sweep table"),
    ("SweepResult.write_spread", lambda f, x: lumbo.sweep(*f, grid="window=5").write_spread(x), 2, "spread file"),
]
ROLES = ["data file", "target file", "time model"]


@pytest.mark.parametrize("name,write,which,role", CASES, ids=[c[0] for c in CASES])
def test_an_output_over_an_input_is_refused_and_the_input_kept(copied, name, write, which, role):
    files, before = copied
    with pytest.raises(lumbo.UsageError) as caught:
        write(files, files[which])
    assert str(caught.value) == (f'The {role} "{files[which]}" is the {ROLES[which]} "{files[which]}" this command '
                                 "reads: writing it would destroy that input; name another file")
    assert {f: open(f, "rb").read() for f in files} == before


def test_the_same_file_under_another_name_is_found(tmp_path, copied):
    files, before = copied
    (tmp_path / "link.txt").symlink_to(files[0])
    with pytest.raises(lumbo.UsageError, match="would destroy that input"):
        lumbo.align(*files, output=tmp_path / "link.txt")
    with pytest.raises(lumbo.UsageError, match="would destroy that input"):
        lumbo.posterior(*files, n_paths=20, intervals=tmp_path / ".." / tmp_path.name / "data.txt")
    assert open(files[0], "rb").read() == before[files[0]]


def test_ages_at_refuses_its_output_over_its_inputs_as_the_command_line(tmp_path, record):
    result = tmp_path / "r.txt"
    lumbo.align(*record, output=result)
    depths = tmp_path / "depths.txt"
    depths.write_text("1\n2\n")
    kept = depths.read_bytes(), result.read_bytes()
    status, _, err = run_cli("ages", result, "--at", depths, "-o", depths)
    with pytest.raises(lumbo.UsageError) as caught:
        lumbo.ages_at(result, depths, output=depths)
    assert status == 2 and str(caught.value) in err
    with pytest.raises(lumbo.UsageError, match=f'The ages table "{result}" is the result file'):
        lumbo.ages_at(result, depths).write(result)
    assert (depths.read_bytes(), result.read_bytes()) == kept


def test_a_file_written_back_in_its_own_role_is_allowed(tmp_path, record):
    params = tmp_path / "model.params"
    lumbo.align(*record, save_params=params)
    lumbo.align(*record, params=params, window=7, save_params=params)
    assert lumbo.read_params(params).settings[0]["window"] == 7
