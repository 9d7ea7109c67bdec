"""lumbo.import_table and lumbo.ages_at: tables as archives hand them out
(``lumbo-cli import``), and ages at the depths of a user's samples
(``lumbo-cli ages``)."""

import os

import numpy as np

from . import _lumbo
from . import _column_pair, _path
from ._results import _interval_arrays
from .errors import UsageError

_DELIMITERS = {"\t": "tab", ",": "comma", ";": "semicolon", " ": "blanks"}


def import_table(file, columns=(1, 2), delimiter=None):
    """Two columns of a table as archives hand it out (PANGAEA's .tab,
    NOAA's text files, CSV with a header), read as ``lumbo-cli import``
    reads it.

    Parameters
    ----------
    file : str or os.PathLike
    columns : tuple or str, optional
        Two columns by number from 1 or by name: ``("depth", "d18O")``,
        ``(1, 2)`` or ``"1,2"``.
    delimiter : str, optional
        None to detect, or "tab", "comma", "semicolon", "blanks" (or the
        character itself).

    Returns
    -------
    ImportedSeries
        ``positions`` and ``values``; ``notes`` (the layout found, the rows
        dropped for a missing value, merged at a repeated position, sorted)
        and their counts.

    Raises
    ------
    InputError
        A table that cannot be read (names the file, line and column).
    """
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
    """Ages and sedimentation rates at ``depths``, as ``lumbo-cli ages``.

    Parameters
    ----------
    result : str, os.PathLike, AlignResult, PosteriorResult, tuple or array_like
        A result file, a result in hand (a posterior's median ages), or
        depth-age arrays (a ``(depths, ages)`` tuple, an N x 2 array).
    depths : str, os.PathLike or array_like
        A file of depths or a table, or an array.
    column : int or str, optional
        The table's depth column (number from 1 or name), as ``--column``.
    intervals : str, os.PathLike or PosteriorResult, optional
        A posterior's intervals file, or the :class:`PosteriorResult` in
        hand: its median and quantiles at the depths.
    spread : str or os.PathLike, optional
        A sweep's spread file.
    params, project : str or os.PathLike, optional
        Their settings named in the CSV's header.
    output : str or os.PathLike, optional
        Writes the CSV. When every input is a file its bytes are those of
        ``lumbo-cli ages RESULT --at DEPTHS [--column C] [--intervals I]
        [--spread S] [--params P] [--project J] -o OUTPUT`` (the header
        names that command); otherwise the header says what was given.

    Returns
    -------
    AgesResult
        ``depths``, ``ages``, ``rates``, ``columns`` {name: array} with the
        intervals' columns, ``notes``, ``csv``, ``write(file)``.

    Raises
    ------
    InputError
        An input the command line refuses (names the file, line and column).
    """
    if params is not None and project is not None:
        raise UsageError("params and project: give one of them")
    result_input = _result_input(result)
    if _is_file(depths):
        depths_input = ("file", _path(depths), "1" if column is None else str(column))
    else:
        if column is not None:
            raise UsageError("column reads a table of depths, not an array")
        depths_input = ("values", np.asarray(depths, dtype=float).ravel())
    in_hand = None
    if isinstance(intervals, _lumbo.PosteriorResult):
        in_hand = ("columns", intervals.depths, _interval_arrays(intervals))
        intervals = None
    elif intervals is not None and not _is_file(intervals):
        raise UsageError(f"intervals takes a posterior's intervals file or a PosteriorResult, not {intervals!r}")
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
    if in_hand is not None:
        words = None  # no command line gives these bytes
    if output is not None:
        read = [(f, role) for f, role in ((result_input[1], "result file"), (depths_input[1], "depths file"))
                if isinstance(f, str)]
        read += [(optional[k], role) for k, role in (("intervals", "intervals table"), ("spread", "spread file"),
                                                     ("params", "parameter file"), ("project", "project"))
                 if isinstance(optional[k], str)]
        _lumbo.refuse_output_over_input(read, [(_path(output), "ages table")])
    table = _lumbo.ages_at(result_input, depths_input, in_hand or optional["intervals"], optional["spread"],
                           optional["params"], optional["project"], words)
    if output is not None:
        table.write(_path(output))
    return table
