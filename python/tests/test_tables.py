"""Tables as archives hand them out: lumbo.import_table against lumbo-cli
import, the data_columns/target_columns/tmodel_columns of the commands
against --data-columns and its kin, and lumbo.ages_at against lumbo-cli ages
(the CSV byte for byte); errors naming the file, the line and the column."""
import pathlib

import numpy as np
import pytest

import lumbo
from conftest import SOURCE_DIR, run_cli

DATA = SOURCE_DIR / "tests" / "data"


@pytest.mark.parametrize("file,columns,option", [
    ("pangaea_style_607.tab", ("depth sed", 3), "depth sed,3"),
    ("noaa_style_607.txt", ("depth", "d18O"), "depth,d18O"),
    ("noaa_style_607.txt", "1,3", "1,3"),
])
def test_import_equals_the_command_lines_series_and_notes(tmp_path, file, columns, option):
    status, _, err = run_cli("import", DATA / file, "--columns", option, "-o", tmp_path / "cli.txt")
    assert status == 0, err
    s = lumbo.import_table(DATA / file, columns)
    assert np.array_equal(np.column_stack([s.positions, s.values]), lumbo.read_series(tmp_path / "cli.txt"))
    prefix = f'Import "{DATA / file}": '
    assert s.notes == [line[len(prefix):] for line in err.splitlines() if line.startswith(prefix)]
    assert s.rows_read == len(s) + s.rows_dropped + s.rows_merged


def test_import_counts_what_it_dropped_merged_and_sorted(tmp_path):
    table = tmp_path / "t.csv"
    table.write_text("depth;value\n3,0;1\n1,0;2\n2,0;\n1,0;4\n4,0;5\n5,0;6\n")
    s = lumbo.import_table(table, ("depth", "value"), delimiter=";")
    assert list(s.positions) == [1, 3, 4, 5] and list(s.values) == [3, 1, 5, 6]
    assert (s.rows_read, s.rows_dropped, s.rows_merged, s.positions_merged, s.sorted) == (6, 1, 1, 1, True)
    assert s.decimal_comma_rows > 0 and s.delimiter == "semicolon" and s.columns == (1, 2)


@pytest.mark.parametrize("text,columns,kind,message", [
    ("depth,value\n1,2\n2,abc\n3,4\n4,5\n", (1, 2), lumbo.InputError,
     r'File ".*t.csv", line 3, column 2 "value": "abc" is neither a number nor a missing value'),
    ("depth,value\n1,2\n2,3\n3,4\n4,5\n", ("depth", "d13C"), lumbo.InputError,
     r'File ".*t.csv", line 1: no column is named "d13C"'),
    ("depth,value\n1,2\n2,\n3,\n4,\n", (1, 2), lumbo.InputError, r'File ".*t.csv" keeps'),
    ("depth,value\n1,2\n", (1, 2, 3), lumbo.UsageError, "columns takes two columns"),
])
def test_import_errors_name_the_file_line_and_column(tmp_path, text, columns, kind, message):
    (tmp_path / "t.csv").write_text(text)
    with pytest.raises(kind, match=message):
        lumbo.import_table(tmp_path / "t.csv", columns)
    with pytest.raises(lumbo.UsageError, match="delimiter"):
        lumbo.import_table(tmp_path / "t.csv", delimiter="pipe")
    with pytest.raises(lumbo.FileError):
        lumbo.import_table(tmp_path / "none.csv")


@pytest.fixture
def tables(tmp_path, ex0):
    """DSDP 607's three files as archive tables: a header, the columns in
    another order, an extra column."""
    named = []
    for path, names in zip(ex0, (("d18O", "depth_m"), ("d18O", "age_ka"), ("age", "depth"))):
        rows = lumbo.read_series(path)
        out = tmp_path / (pathlib.Path(path).stem + ".csv")
        lines = [f"{names[0]},{names[1]},note"] + [f"{v!r},{p!r},x" for p, v in rows]
        out.write_text("\n".join(lines) + "\n")
        named.append(str(out))
    return named


def test_commands_read_tables_as_the_command_line_does(tmp_path, ex0, tables):
    keywords = {"data_columns": ("depth_m", "d18O"), "target_columns": "age_ka,d18O",
                "tmodel_columns": (2, 1)}
    options = ["--data-columns", "depth_m,d18O", "--target-columns", "age_ka,d18O", "--tmodel-columns", "2,1"]
    status, _, err = run_cli("align", *tables, "--all", *options, "-o", tmp_path / "cli.txt")
    assert status == 0, err
    r = lumbo.align(*tables, all=True, **keywords, output=tmp_path / "py.txt")
    assert (tmp_path / "py.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()
    assert np.array_equal(r.table, lumbo.align(*ex0, all=True).table)
    assert [n for n in r.notes if n.startswith("Import")] == [l for l in err.splitlines() if l.startswith("Import")]

    status, _, err = run_cli("posterior", *tables, "--all", "--samples", "50", *options, "--intervals",
                             tmp_path / "cli.csv")
    assert status == 0, err
    lumbo.posterior(*tables, all=True, n_paths=50, **keywords, intervals=tmp_path / "py.csv")
    assert (tmp_path / "py.csv").read_bytes() == (tmp_path / "cli.csv").read_bytes()
    assert lumbo.check(*tables, **keywords).rows == lumbo.check(*ex0).rows

    with pytest.raises(lumbo.UsageError, match="data_columns reads a table file"):
        lumbo.align(lumbo.read_series(ex0[0]), *ex0[1:], data_columns=(1, 2))
    with pytest.raises(lumbo.UsageError, match="target_columns needs two columns"):
        lumbo.align(*tables, target_columns="age_ka")
    with pytest.raises(lumbo.InputError, match=r'line 1: no column is named "age"'):
        lumbo.align(*tables, data_columns=("age", "d18O"))


def test_ages_at_equals_the_command_lines_csv(tmp_path, ex0):
    lumbo.posterior(*ex0, all=True, n_paths=50, output=tmp_path / "r.txt", intervals=tmp_path / "i.csv")
    depths = DATA / "noaa_style_607.txt"
    status, _, err = run_cli("ages", "r.txt", "--at", depths, "--column", "depth", "--intervals", "i.csv",
                             "-o", "ages.csv", cwd=tmp_path)
    assert status == 0, err
    cli = (tmp_path / "ages.csv").read_bytes()
    (tmp_path / "ages.csv").unlink()
    import os
    here = os.getcwd()
    os.chdir(tmp_path)
    try:
        a = lumbo.ages_at("r.txt", depths, column="depth", intervals="i.csv", output="ages.csv")
    finally:
        os.chdir(here)
    assert (tmp_path / "ages.csv").read_bytes() == cli == a.csv.encode()
    assert a.names[:4] == ["depth", "age", "rate", "age_median"]
    assert len(a.depths) == 41 and a.depths[0] == 6.75 and np.isfinite(a.columns["age_p97.5"]).all()

    # From arrays: the same numbers, the header saying where they came from.
    b = lumbo.ages_at(lumbo.read_result(tmp_path / "r.txt"), a.depths)
    assert np.array_equal(b.ages, a.ages) and np.array_equal(b.rates, a.rates)
    assert "# command: lumbo.ages_at (Python) on arrays" in b.csv
    aligned = lumbo.align(*ex0, all=True)
    c = lumbo.ages_at(aligned, [0.0, 10.0, 500.0])
    assert np.isnan(c.ages[[0, 2]]).all() and c.outside_model == 2 and c.notes
    assert c.ages[1] == np.interp(10.0, aligned.depths, aligned.ages)


def test_ages_at_errors_name_the_file_line_and_column(tmp_path, ex0):
    (tmp_path / "d.csv").write_text("depth\n1\nx1\n")
    result = str(pathlib.Path(ex0[0]).with_name("result_ex0.txt"))
    with pytest.raises(lumbo.InputError, match=r'File ".*d.csv", line 3, column 1 "depth": "x1"'):
        lumbo.ages_at(lumbo.align(*ex0, all=True), tmp_path / "d.csv")
    with pytest.raises(lumbo.InputError, match="rows 2 and 3 hold 2 and 1"):
        lumbo.ages_at(([1, 2, 1], [0, 1, 2]), [1.5])
    with pytest.raises(lumbo.UsageError, match="params and project"):
        lumbo.ages_at(result, [1.0], params="p", project="q")
