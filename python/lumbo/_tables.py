"""lumbo.import_table and lumbo.ages_at: tables as archives hand them out
(``lumbo-cli import``), and ages at the depths of a user's samples
(``lumbo-cli ages``)."""

import os

import numpy as np

from . import _lumbo
from . import _column_pair, _path
from .errors import UsageError

_DELIMITERS = {"\t": "tab", ",": "comma", ";": "semicolon", " ": "blanks"}


def import_table(file, columns=(1, 2), delimiter=None):
    """Two columns of a table as archives hand it out (PANGAEA's .tab, NOAA's
    text files, CSV with a header), read as ``lumbo-cli import`` reads it:
    returns an :class:`ImportedSeries` with ``positions`` and ``values``
    (numpy arrays) and ``notes`` (the layout found, the rows dropped for a
    missing value, merged at a repeated position, sorted), the counts
    (``rows_read``, ``rows_dropped``, ``rows_merged``, ``positions_merged``,
    ``sorted``) and the ``columns`` taken (numbered from 1).

    ``columns``: two columns by number from 1 or by name (``("depth",
    "d18O")``, ``(1, 2)`` or ``"1,2"``). ``delimiter``: None to detect, or
    "tab", "comma", "semicolon", "blanks" (or the character itself).
    A table that cannot be read raises :class:`InputError` naming the file,
    the line and the column."""
    pair = _column_pair("columns", columns)
    if delimiter is None:
        word = "detect"
    else:
        word = _DELIMITERS.get(delimiter, delimiter)
        if not isinstance(word, str):
            raise UsageError(f"delimiter takes tab, comma, semicolon, blanks or detect, not {delimiter!r}")
    return _lumbo.import_table(_path(file), pair, word)


def _is_file(value):
    return isinstance(value, (str, bytes, os.PathLike))


def _result_input(result):
    if _is_file(result):
        return ("file", _path(result))
    if isinstance(result, _lumbo.AlignResult):
        return ("rows", result.depths, result.ages)
    if isinstance(result, _lumbo.PosteriorResult):
        return ("rows", result.depths, result.age_median)
    if isinstance(result, tuple) and len(result) == 2:
        return ("rows", np.asarray(result[0], dtype=float), np.asarray(result[1], dtype=float))
    rows = np.asarray(result, dtype=float)
    if rows.ndim != 2 or rows.shape[1] < 2:
        raise UsageError("result takes a result file, an AlignResult, a PosteriorResult, a (depths, ages) tuple "
                         f"or an N x 2 (or N x 4) array of depth and age, not an array of shape {rows.shape}")
    if rows.shape[0] < rows.shape[1] and rows.shape[1] > 4:
        raise UsageError(f"result: an array of shape {rows.shape} holds its rows along its second axis: give the "
                         "N x 2 (or N x 4) array (array.T) or (depths, ages)")
    return ("rows", rows[:, 0], rows[:, 1])


def ages_at(result, depths, *, column=None, intervals=None, spread=None, params=None, project=None,
            output=None):
    """Ages and sedimentation rates at ``depths``, as ``lumbo-cli ages``:
    returns an :class:`AgesResult` (``depths``, ``ages``, ``rates``,
    ``columns`` {name: array} with the intervals' columns, ``notes``,
    ``csv``, ``write(file)``).

    ``result``: a result file, an :class:`AlignResult`, a
    :class:`PosteriorResult` (its median ages) or depth-age arrays.
    ``depths``: a file of depths or a table (``column``: its number from 1
    or name, as ``--column``), or an array. ``intervals`` (a posterior's
    intervals file), ``spread`` (a sweep's spread file), ``params`` or
    ``project`` (their settings named in the CSV's header) as the options of
    the same names. ``output`` writes the CSV: when every input is a file,
    its bytes are those of ``lumbo-cli ages RESULT --at DEPTHS [--column C]
    [--intervals I] [--spread S] [--params P] [--project J] -o OUTPUT`` (the
    header names that command); on arrays the header says so. An input the
    command line refuses raises :class:`InputError` naming the file, line
    and column."""
    if params is not None and project is not None:
        raise UsageError("params and project: give one of them")
    result_input = _result_input(result)
    if _is_file(depths):
        depths_input = ("file", _path(depths), "1" if column is None else str(column))
    else:
        if column is not None:
            raise UsageError("column reads a table of depths, not an array")
        depths_input = ("values", np.asarray(depths, dtype=float).ravel())
    optional = {k: (None if v is None else _path(v)) for k, v in
                (("intervals", intervals), ("spread", spread), ("params", params), ("project", project))}
    words = None
    if result_input[0] == "file" and depths_input[0] == "file":
        words = [result_input[1], "--at", depths_input[1]]
        if column is not None:
            words += ["--column", str(column)]
        for name in ("intervals", "spread", "params", "project"):
            if optional[name] is not None:
                words += ["--" + name, optional[name]]
        if output is not None:
            words += ["-o", _path(output)]
    if output is not None:
        read = [(f, role) for f, role in ((result_input[1], "result file"), (depths_input[1], "depths file"))
                if isinstance(f, str)]
        read += [(optional[k], role) for k, role in (("intervals", "intervals table"), ("spread", "spread file"),
                                                     ("params", "parameter file"), ("project", "project"))
                 if optional[k] is not None]
        _lumbo.refuse_output_over_input(read, [(_path(output), "ages table")])
    table = _lumbo.ages_at(result_input, depths_input, optional["intervals"], optional["spread"],
                           optional["params"], optional["project"], words)
    if output is not None:
        table.write(_path(output))
    return table
