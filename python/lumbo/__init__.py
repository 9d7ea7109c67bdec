"""Lumbo from Python: the alignment engine of ``lumbo-cli``, on files or arrays.

    import lumbo
    r = lumbo.align("data.txt", "target.txt", "tmodel.txt", all=True, rate_band=(0.5, 2))
    r.ages            # numpy array: the age of every data sample
    r.table           # N x 4: depth, time, data value, target value
    r.write_result("ages.txt")   # the bytes `lumbo-cli align --all -o ages.txt` writes

Every series (``data``, ``target``, ``tmodel``) is a file name, read by
Lumbo's own reader, or numbers: an N x 2 array (or list of rows) of
position and value, a ``(positions, values)`` tuple, a pandas DataFrame of
two columns (or the two ``data_columns=("depth", "d18O")`` names), or a
pandas Series indexed by position. Arrays go through the same checks as
files and are named "data array", "target array" or "time-model array" in
messages, their rows counted from 1 like a file's lines.

A command works on the whole model unless ``submodel=`` names one
sub-model; a result that covers part of the model (one sub-model, or some
refused) says so with a :class:`ModelWarning`, as do tie points beyond the
target or the data.

The settings are keyword arguments named like the command line's options
(``min_rate`` for ``--min-rate``); numbers are taken as the text a user
would type (a float as its shortest exact form: ``0.1`` is "0.1"), so the
same settings give the same bits as ``lumbo-cli``. The runs release the
interpreter's lock; Ctrl+C stops a run as "Stop" does and raises
KeyboardInterrupt.

Errors are the exceptions of :mod:`lumbo.errors`, carrying Lumbo's own
message and advice.
"""

import numbers
import os
import warnings

import numpy as np

from . import _lumbo
from .errors import Error, FileError, InputError, MissingFileError, ModelWarning, Refused, UsageError, _file_error

__version__ = _lumbo.__version__

AlignResult = _lumbo.AlignResult
CheckResult = _lumbo.CheckResult
SweepResult = _lumbo.SweepResult
SweepSetting = _lumbo.SweepSetting
Recommendation = _lumbo.Recommendation
Diagnostics = _lumbo.Diagnostics
Fold = _lumbo.Fold
Refusal = _lumbo.Refusal
Params = _lumbo.Params
Project = _lumbo.Project

__all__ = [
    "align", "check", "sweep", "read_series", "read_result", "write_result", "read_params",
    "open_project", "Error", "FileError", "MissingFileError", "InputError", "Refused", "UsageError", "ModelWarning",
    "AlignResult",
    "CheckResult", "SweepResult", "SweepSetting", "Recommendation", "Diagnostics", "Fold",
    "Refusal", "Params", "Project", "DEFAULT_GRID",
]

DEFAULT_GRID = ("band=0.5-2,0.33-3,whole:0.5-2;window=1,5,15;method=euclide,correlation;"
                "elasticity=5,100;hiatuses=off,on")

_SERIES = {"data": 0, "target": 1}


# --- inputs -------------------------------------------------------------------

def _path(value):
    return os.fsdecode(os.fspath(value))


def _is_frame(value):
    return hasattr(value, "iloc") and hasattr(value, "columns")


def _is_pandas_series(value):
    return hasattr(value, "iloc") and hasattr(value, "index") and not hasattr(value, "columns")


def _frame_column(frame, role, name):
    """A DataFrame's column (or a Series) as floats; a cell that is missing
    (NaN, None, pd.NA) or not a number refused naming the column and row."""
    try:
        values = frame.to_numpy(dtype=float, na_value=np.nan)
        if not np.isnan(values).any():
            return values
    except (TypeError, ValueError):
        pass
    cells = frame.to_numpy(dtype=object)
    values = np.empty(len(cells))
    for row, cell in enumerate(cells):
        try:
            number = float(cell)
        except (TypeError, ValueError):
            number = None
        if number is None or number != number:
            label = frame.index[row]
            what = "has no value" if number is not None or _is_missing_cell(cell) else f"holds {cell!r}, not a number"
            raise InputError(f"{role}: {name}, row {row + 1} (index {label!r}) {what}: give every row a number "
                             "(drop the rows without one, e.g. with dropna())")
        values[row] = number
    return values


def _is_missing_cell(cell):
    if cell is None:
        return True
    try:
        return bool(cell != cell) or type(cell).__name__ in ("NAType", "NaTType")
    except TypeError:  # pd.NA != pd.NA is pd.NA, whose truth is ambiguous
        return True


def _frame_columns(frame, role, columns):
    """The two columns of a DataFrame to take: those named (or numbered from
    1) by ``columns``, else its only two."""
    names = list(frame.columns)
    if columns is None:
        if len(names) != 2:
            raise UsageError(f"{role}: a DataFrame of {len(names)} columns ({', '.join(map(repr, names))}): name "
                             f"the position and value columns to take, {role}_columns=(\"depth\", \"value\")")
        return names
    parts = columns.split(",") if isinstance(columns, str) else list(columns)
    if len(parts) != 2:
        raise UsageError(f"{role}_columns takes two columns (names, or numbers from 1), not {columns!r}")
    taken = []
    for part in parts:
        if isinstance(part, str) and part.strip() in names:
            taken.append(part.strip())
        elif part in names and not isinstance(part, bool):
            taken.append(part)
        else:
            try:
                number = int(part) if not isinstance(part, bool) else None
            except (TypeError, ValueError):
                number = None
            if number is None or not 1 <= number <= len(names):
                raise UsageError(f"{role}_columns: {part!r} is not a column of the DataFrame "
                                 f"({', '.join(map(repr, names))})")
            taken.append(names[number - 1])
    return taken


def _series(value, role, columns=None, notes=None):
    """("file", path) or ("columns", positions, values) for the engine; what
    was taken from a DataFrame or Series is added to ``notes``."""
    if value is None:
        return None
    if isinstance(value, (str, bytes, os.PathLike)):
        return ("file", _path(value))
    if columns is not None and not _is_frame(value):
        raise UsageError(f"{role}_columns reads a table file or a DataFrame, not an array given as {role}")
    if _is_frame(value):
        x, y = _frame_columns(value, role, columns)
        positions = _frame_column(value[x], role, f"column {x!r}")
        values = _frame_column(value[y], role, f"column {y!r}")
        if notes is not None:
            notes.append(f"{role}: DataFrame columns {x!r} (positions) and {y!r} (values) taken")
        return ("columns", positions, values)
    if _is_pandas_series(value):
        if type(value.index).__name__ == "RangeIndex":
            raise UsageError(f"{role}: a Series indexed 0, 1, 2 ... has no positions: index it by depth (or "
                             "time), or give (positions, values)")
        try:
            positions = np.asarray(value.index, dtype=float)
        except (TypeError, ValueError):
            raise UsageError(f"{role}: a Series whose index is not numbers ({value.index.dtype}) has no "
                             "positions: index it by depth (or time)") from None
        values = _frame_column(value, role, f"Series {value.name!r}" if value.name is not None else "the Series")
        if notes is not None:
            notes.append(f"{role}: Series {value.name!r} taken as the values at its index "
                         f"{value.index.name!r} (positions)")
        return ("columns", positions, values)
    try:
        if isinstance(value, tuple) and len(value) == 2:
            positions = np.asarray(value[0], dtype=float)
            values = np.asarray(value[1], dtype=float)
        else:
            rows = np.asarray(value, dtype=float)
            if rows.ndim != 2 or rows.shape[1] < 2:
                raise UsageError(f"{role}: an N x 2 array of positions and values, a (positions, values) "
                                 f"tuple or a file name is needed, not an array of shape {rows.shape}")
            if rows.shape[0] < rows.shape[1] and rows.shape[1] > 2:
                raise UsageError(f"{role}: an array of shape {rows.shape} holds its samples along its second "
                                 f"axis: give the N x 2 array (array.T) or (positions, values)")
            positions, values = rows[:, 0], rows[:, 1]
    except (TypeError, ValueError) as e:
        if isinstance(e, UsageError):
            raise
        raise UsageError(f"{role}: not an array of numbers ({e})") from None
    if positions.ndim != 1 or values.ndim != 1:
        raise UsageError(f"{role}: positions and values must be one-dimensional")
    if len(positions) != len(values):
        raise UsageError(f"{role}: positions and values differ in length ({len(positions)} and {len(values)})")
    return ("columns", positions, values)


_TRUE_WORDS = ("true", "yes", "on", "1")
_FALSE_WORDS = ("false", "no", "off", "0")


def _flag(name, value):
    """A yes-or-no keyword: True/False (numpy's too), 1/0, or the words
    "true"/"false", "yes"/"no", "on"/"off" (any case), as a settings table
    read from text holds them; anything else (NaN, "maybe", a list) is
    refused rather than read as bool(value)."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    if isinstance(value, numbers.Real) and (value == 0 or value == 1):
        return bool(value)
    if isinstance(value, str) and value.strip().lower() in _TRUE_WORDS + _FALSE_WORDS:
        return value.strip().lower() in _TRUE_WORDS
    raise UsageError(f"{name} takes True or False (or \"yes\"/\"no\", \"on\"/\"off\", \"true\"/\"false\", "
                     f"1/0), not {value!r}")


def _number_text(name, value):
    """A number as the text a user would type for it."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise UsageError(f"{name} takes a number, not {value!r}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    return repr(float(value))


def _whole_text(name, value):
    if isinstance(value, numbers.Real) and not isinstance(value, (bool, numbers.Integral)):
        if float(value).is_integer():
            return str(int(value))
    return _number_text(name, value)


def _series_list(name, value):
    """"data", "target" or both, as 0 and 1."""
    if value is None or value is False:
        return []
    names = [value] if isinstance(value, str) else list(value)
    taken = []
    for series in names:
        if series not in _SERIES:
            raise UsageError(f"{name} takes \"data\" or \"target\", not {series!r}")
        if _SERIES[series] in taken:
            raise UsageError(f"{name} {series} given twice")
        taken.append(_SERIES[series])
    return taken


def _taner(value):
    """{series: (LF, HF, ROLL) texts} from ("data", lf, hf, roll), a list of
    such, or {"data": (lf, hf, roll)}."""
    if value is None:
        return {}
    if isinstance(value, dict):
        items = [(series, *band) for series, band in value.items()]
    elif isinstance(value, tuple) and value and isinstance(value[0], str):
        items = [value]
    else:
        items = list(value)
    taken = {}
    for item in items:
        if len(item) != 4:
            raise UsageError(f"taner takes (series, lf, hf, roll), not {item!r}")
        series, lf, hf, roll = item
        index = _series_list("taner", series)[0]
        if index in taken:
            raise UsageError(f"taner {series} given twice")
        taken[index] = tuple(_number_text(n, v) for n, v in (("taner lf", lf), ("taner hf", hf),
                                                             ("taner roll", roll)))
    return taken


def _options(interval=None, min_rate=None, max_rate=None, rate_band=None, window=None, method=None,
             elasticity=None, hiatuses=None, matrices=None, invert=None, detrend=None, taner=None):
    options = {}
    for name, value in (("interval", interval), ("min_rate", min_rate), ("max_rate", max_rate),
                        ("elasticity", elasticity)):
        if value is not None:
            options[name] = _number_text(name, value)
    if window is not None:
        options["window"] = _whole_text("window", window)
    if rate_band is not None:
        if isinstance(rate_band, str) or not hasattr(rate_band, "__len__") or len(rate_band) != 2:
            raise UsageError(f"rate_band takes two numbers (lo, hi), not {rate_band!r}")
        options["rate_band"] = tuple(_number_text("rate_band", v) for v in rate_band)
    if method is not None:
        options["method"] = str(method)
    if hiatuses is not None:
        options["hiatuses"] = _flag("hiatuses", hiatuses)
    if matrices is not None:
        options["matrices"] = str(matrices)
    options["invert"] = _series_list("invert", invert)
    options["detrend"] = _series_list("detrend", detrend)
    options["taner"] = _taner(taner)
    return options


def _column_pair(name, value):
    """("depth", "value"), (1, 2) or "1,2" as the text "X,Y" of --data-columns."""
    if isinstance(value, str):
        return value
    if isinstance(value, (tuple, list)) and len(value) == 2:
        parts = []
        for part in value:
            if isinstance(part, bool) or not isinstance(part, (str, numbers.Integral)):
                raise UsageError(f"{name} takes two columns (numbers from 1, or names), not {value!r}")
            parts.append(str(part))
        return ",".join(parts)
    raise UsageError(f"{name} takes two columns (numbers from 1, or names), not {value!r}")


def _inputs(data, target, tmodel, project=None, params=None, data_columns=None, target_columns=None,
            tmodel_columns=None):
    columns = {"data": data_columns, "target": target_columns, "tmodel": tmodel_columns}
    if project is not None:
        if data is not None or target is not None or tmodel is not None:
            raise UsageError("project takes the place of data, target and tmodel")
        if any(v is not None for v in columns.values()):
            raise UsageError("data_columns, target_columns and tmodel_columns read data, target and tmodel, "
                             "not a project")
        inputs = {"project": _path(project)}
    else:
        missing = [n for n, v in (("data", data), ("target", target), ("tmodel", tmodel)) if v is None]
        if missing:
            raise UsageError("data, target and tmodel are needed (or project): " + ", ".join(missing)
                             + " missing")
        notes = []
        inputs = {role: _series(value, role, None if _is_file(value) else columns[role], notes)
                  for role, value in (("data", data), ("target", target), ("tmodel", tmodel))}
        for role, value in columns.items():
            if value is not None and inputs[role][0] == "file":
                inputs[role] = ("file", inputs[role][1], _column_pair(f"{role}_columns", value))
        if notes:
            inputs["notes"] = notes
    if params is not None:
        inputs["params"] = _path(params)
    return inputs


def _is_file(value):
    return isinstance(value, (str, bytes, os.PathLike))


def _refuse_over_inputs(inputs, outputs):
    """Refuses (lumbo.UsageError) an output that is one of the files read,
    by lumbo-cli's own check, before any work; outputs: (file or None, role)."""
    named = [(_path(f), role) for f, role in outputs if f is not None]
    if named:
        _lumbo.refuse_output_over_input(_lumbo.model_input_files(inputs), named)


def _whole_or_one(all, submodel):
    """(all, submodel) as the engine takes them: the whole model unless
    submodel names one sub-model (or all=False asks for the current one)."""
    if submodel is not None:
        if isinstance(submodel, bool) or not isinstance(submodel, numbers.Integral):
            raise UsageError(f"submodel takes a whole number, not {submodel!r}")
        if submodel < 1:
            raise UsageError(f"submodel counts from 1, not {submodel}")
        if all is not None and _flag("all", all):
            raise UsageError("all and submodel cannot be combined")
        return False, int(submodel)
    return (True if all is None else _flag("all", all)), None


def _warn_partial(what, covered, total, refused, elsewhere=""):
    """A ModelWarning when a result covers part of the model only."""
    if not covered or len(covered) >= total:
        return
    names = ", ".join(map(str, covered))
    text = (f"The {what} covers sub-model{'s' if len(covered) > 1 else ''} {names} of {total} only{elsewhere}")
    if refused:
        text += "; the others were refused (result.refusals)"
    else:
        text += "; leave submodel out (or all=True) for the whole model"
    warnings.warn(text, ModelWarning, stacklevel=3)


def _samples(count, name="n_paths"):
    if isinstance(count, bool) or not isinstance(count, numbers.Integral) or not 1 <= count <= 1000000:
        raise UsageError(f"{name} takes a whole number from 1 to 1000000, not {count!r}")
    return int(count)


def _deprecated_alias(name, value, old_name, old_value, default):
    """The value of keyword ``name``, or of its deprecated ``old_name``."""
    if old_value is None:
        return default if value is None else value
    if value is not None:
        raise UsageError(f"{old_name} is the old name of {name}: give {name} alone")
    warnings.warn(f"{old_name}= is deprecated: use {name}= (a 'sample' is a data sample, the posterior's age "
                  f"models are 'paths')", DeprecationWarning, stacklevel=3)
    return old_value


def _seed(seed):
    if isinstance(seed, bool) or not isinstance(seed, numbers.Integral) or not 0 <= seed < 2 ** 64:
        raise UsageError(f"seed takes a whole number from 0 to 2^64 - 1, not {seed!r}")
    return int(seed)


def _workers(workers):
    if isinstance(workers, bool) or not isinstance(workers, numbers.Integral) or not 0 <= workers <= 256:
        raise UsageError(f"workers takes a whole number from 1 to 256 (0: every core), not {workers!r}")
    return int(workers)


# --- commands -----------------------------------------------------------------

def align(data=None, target=None, tmodel=None, *, project=None, params=None, all=None, submodel=None,
          data_columns=None, target_columns=None, tmodel_columns=None, interval=None, min_rate=None, max_rate=None, rate_band=None, window=None, method=None,
          elasticity=None, hiatuses=None, matrices=None, invert=None, detrend=None, taner=None,
          paths=False, output=None, save_params=None, save_project=None, report=None):
    """Aligns as ``lumbo-cli align`` does: the ages of every data sample.

    Parameters
    ----------
    data, target, tmodel : str, os.PathLike, array_like or pandas.DataFrame
        The data series (depth, value), the target (age, value) and the time
        model's tie points (depth, age): each a file name, read by Lumbo's
        own reader, or numbers (an N x 2 array or list of rows, a
        ``(positions, values)`` tuple, a DataFrame of two columns or named
        by ``data_columns``, a Series indexed by position).
    project : str or os.PathLike, optional
        A project file in place of the three series.
    params : str or os.PathLike, optional
        A parameter file whose settings apply.
    all : bool, optional
        Every sub-model in turn, each with its own stored settings: the
        default (``lumbo-cli align --all``); False aligns the current one
        (1, the parameter file's or the project's).
    submodel : int, optional
        The one sub-model to align, counted from 1. A result that covers
        part of the model warns (:class:`ModelWarning`).
    data_columns, target_columns, tmodel_columns : tuple or str, optional
        Two columns of a table file by number from 1 or by name, read
        through the import (``--data-columns`` and its kin).
    interval : float, optional
        The data's resampling interval.
    min_rate, max_rate : float, optional
        The sedimentation rate's limits.
    rate_band : tuple of float, optional
        ``(lo, hi)``: each sub-model's rates from its own mean rate.
    window : int, optional
        The comparison window.
    method : {"euclide", "correlation"}, optional
    elasticity : float, optional
    hiatuses : bool, optional
    matrices : {"full", "lean", "auto"}, optional
    invert, detrend : str or sequence of str, optional
        "data", "target" or both.
    taner : tuple, list or dict, optional
        ``("data", lf, hf, roll)``, a list of such, or
        ``{"target": (lf, hf, roll)}``.
    paths : bool, optional
        Keep each aligned sub-model's warping path (``result.paths``).
    output, save_params, save_project, report : str or os.PathLike, optional
        Write those files once the runs are done, as ``-o``,
        ``--save-params``, ``--save-project`` and ``--report`` do.

    Returns
    -------
    AlignResult

    Raises
    ------
    Refused
        A single run was refused (message and advice); with ``all=True``
        only when no sub-model was aligned (the others' refusals are in
        ``result.refusals``).
    InputError, FileError, UsageError
        An input that cannot be taken, a file that cannot be read, arguments
        that contradict each other.

    Notes
    -----
    Numbers are taken as the text a user would type (a float as its
    shortest exact form), so the same settings give the same bits as
    ``lumbo-cli``.

    On the whole model the refused sub-models are listed in
    ``result.refusals`` and the others still run (Refused only when none
    was aligned). An output naming one of the files read is refused
    (:class:`UsageError`) before any work, as on the command line.

    Examples
    --------
    >>> r = lumbo.align("data.txt", "target.txt", "tmodel.txt", all=True, rate_band=(0.5, 2))
    >>> r.ages                  # the age of every data sample
    """
    inputs = _inputs(data, target, tmodel, project, params, data_columns, target_columns, tmodel_columns)
    options = _options(interval, min_rate, max_rate, rate_band, window, method, elasticity, hiatuses,
                       matrices, invert, detrend, taner)
    all, submodel = _whole_or_one(all, submodel)
    paths = _flag("paths", paths)
    _refuse_over_inputs(inputs, [(output, "result file"), (save_params, "parameter file"),
                                 (save_project, "project"), (report, "diagnostics report")])
    result = _lumbo.align(inputs, options, all, submodel, paths)
    _warn_partial("result", list(result.aligned), result.sub_models, bool(result.refusals),
                  " (the other samples keep the tie points' linear ages)")
    if output is not None:
        result.write_result(_path(output))
    if save_params is not None:
        result.write_params(_path(save_params))
    if save_project is not None:
        result.write_project(_path(save_project))
    if report is not None:
        result.write_report(_path(report))
    return result


def check(data, target, tmodel, *, data_columns=None, target_columns=None, tmodel_columns=None,
          posterior=False, n_paths=None, seed=1, interval=None, min_rate=None, max_rate=None, rate_band=None,
          window=None, method=None, elasticity=None, hiatuses=None, matrices=None, invert=None,
          detrend=None, taner=None, unit="kyr", workers=0, progress=None, samples=None):
    """The leave-one-out check of ``lumbo-cli check``: each tie point left
    out in turn and predicted by the alignment and by linear ages.

    Parameters
    ----------
    data, target, tmodel : str, os.PathLike, array_like or pandas.DataFrame
        As for :func:`align`.
    posterior : bool, optional
        Check the age posterior instead (``lumbo-cli check --posterior``):
        each interior tie point left out and its interval sampled.
    n_paths : int, optional
        With ``posterior=True``: paths drawn per fold (1000).
    seed : int, optional
        With ``posterior=True``: the random seed.
    interval, min_rate, max_rate, rate_band, window, method, elasticity, hiatuses, matrices, invert, detrend, taner
        The settings of :func:`align` (unset: the time model's).
    unit : str, optional
        The age unit named in the lines ("kyr").
    workers : int, optional
        Threads (0: every core).
    progress : callable, optional
        ``progress(done, total)`` as folds finish (ending at total);
        returning False cancels the folds not yet started.
    samples : int, optional
        Deprecated name of ``n_paths``.

    Returns
    -------
    CheckResult or PosteriorCheckResult
        ``folds``, the RMS figures and ``summary`` (the closing line(s)).

    Raises
    ------
    Refused
        No fold could be aligned.
    """
    inputs = _inputs(data, target, tmodel, data_columns=data_columns, target_columns=target_columns,
                     tmodel_columns=tmodel_columns)
    options = _options(interval, min_rate, max_rate, rate_band, window, method, elasticity, hiatuses,
                       matrices, invert, detrend, taner)
    if posterior is not None and _flag("posterior", posterior):
        n_paths = _samples(_deprecated_alias("n_paths", n_paths, "samples", samples, 1000))
        return _lumbo.check_posterior(inputs, options, n_paths, _seed(seed), _workers(workers),
                                      str(unit), progress)
    if n_paths is not None or samples is not None or seed != 1:
        raise UsageError("n_paths and seed go with posterior=True")
    return _lumbo.check(inputs, options, _workers(workers), str(unit), progress)


def sweep(data, target, tmodel, *, data_columns=None, target_columns=None, tmodel_columns=None, grid=None, interval=None, matrices=None, invert=None, detrend=None,
          taner=None, unit="kyr", workers=0, progress=None, output=None, table=None, spread=None):
    """The settings sweep of ``lumbo-cli sweep``: every setting of ``grid``
    aligns the whole model and is checked by leave-one-out.

    Parameters
    ----------
    data, target, tmodel : str, os.PathLike, array_like or pandas.DataFrame
        As for :func:`align`.
    grid : str, optional
        The grid text of ``--grid`` (:data:`DEFAULT_GRID` when None).
    interval, matrices, invert, detrend, taner
        As for :func:`align`.
    unit : str, optional
        The age unit named in the lines.
    workers : int, optional
        Threads (0: every core).
    progress : callable, optional
        ``progress(done, total)`` as jobs finish; returning False cancels.
    output, table, spread : str or os.PathLike, optional
        Write the files of ``-o``, ``--table`` and ``--spread``.

    Returns
    -------
    SweepResult
        ``settings``, ``recommendation``, ``ages`` (the recommended ages),
        ``spread()``, ``table_csv``.
    """
    inputs = _inputs(data, target, tmodel, data_columns=data_columns, target_columns=target_columns,
                     tmodel_columns=tmodel_columns)
    options = _options(interval=interval, matrices=matrices, invert=invert, detrend=detrend, taner=taner)
    _refuse_over_inputs(inputs, [(output, "result file"), (table, "sweep table"), (spread, "spread file")])
    result = _lumbo.sweep(inputs, options, None if grid is None else str(grid), _workers(workers),
                          str(unit), progress)
    if table is not None:
        result.write_table(_path(table))
    if spread is not None:
        result.write_spread(_path(spread))
    if output is not None:
        result.write_result(_path(output))
    return result


from ._posterior import posterior  # noqa: E402
from ._tables import ages_at, import_table  # noqa: E402
from . import _results  # noqa: E402
from ._results import DepthAges  # noqa: E402

_results.install()
from . import _stored  # noqa: E402
from . import _docs  # noqa: E402

_stored.install()
_docs.install()

PosteriorResult = _lumbo.PosteriorResult
PosteriorCheckResult = _lumbo.PosteriorCheckResult
PosteriorFold = _lumbo.PosteriorFold
ImportedSeries = _lumbo.ImportedSeries
AgesResult = _lumbo.AgesResult
__all__ += ["posterior", "import_table", "ages_at", "PosteriorResult", "PosteriorCheckResult", "PosteriorFold",
            "ImportedSeries", "AgesResult", "DepthAges"]


# --- files --------------------------------------------------------------------

RESULT_HEADER = "Depth   Time   Data_Value   Target_value "


def read_series(file):
    """A two-column series file (data, target or time model) as Lumbo's
    reader reads it.

    Parameters
    ----------
    file : str or os.PathLike

    Returns
    -------
    numpy.ndarray
        N x 2: position and value.
    """
    return _lumbo.read_series(_path(file))


def read_result(file):
    """A result file as an array.

    Parameters
    ----------
    file : str or os.PathLike

    Returns
    -------
    numpy.ndarray
        N x 4: depth, time, data value, target value (``Nan``,
        ``+Inf``/``-Inf`` read as such).

    Raises
    ------
    MissingFileError, FileError
        The file does not exist, or cannot be read.
    InputError
        Not a result file (names the line and column).
    """
    name = _path(file)
    try:
        with open(name, "r", encoding="ascii", newline="") as f:
            text = f.read()
    except OSError as e:
        raise _file_error(f"Cannot open \"{name}\": {e.strerror or e}", filename=name,
                          error_number=e.errno) from None
    except UnicodeDecodeError as e:
        raise InputError(f"File \"{name}\": not a result file (byte {e.start + 1} is not ASCII)") from None
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != RESULT_HEADER:
        raise InputError(f"File \"{name}\", line 1: not a result file (the header "
                         f"\"{RESULT_HEADER}\" is missing)")
    rows = np.empty((len(lines) - 1, 4))
    for n, line in enumerate(lines[1:], start=2):
        fields = line.split()
        if len(fields) != 4:
            raise InputError(f"File \"{name}\", line {n}: 4 fields expected, {len(fields)} found")
        for column, field in enumerate(fields):
            try:
                rows[n - 2, column] = float(field)
            except ValueError:
                raise InputError(f"File \"{name}\", line {n}, column {column + 1}: \"{field[:60]}\" "
                                 f"is not a number") from None
    return rows


def write_result(file, table):
    """Writes a table as a result file, exactly as the runs write theirs
    (whole or not at all).

    Parameters
    ----------
    file : str or os.PathLike
    table : array_like
        N x 4: depth, time, data value, target value.
    """
    _lumbo.write_result(_path(file), np.asarray(table, dtype=float))


def read_params(file):
    """A parameter file.

    Parameters
    ----------
    file : str or os.PathLike

    Returns
    -------
    Params
        Its settings records editable, ``write(file)`` to save it.
    """
    return _lumbo.read_params(_path(file))


def open_project(file):
    """A project file, opened and checked as the desktop's "Open" does.

    Parameters
    ----------
    file : str or os.PathLike

    Returns
    -------
    Project
        ``write(file)`` saves it back byte for byte.
    """
    return _lumbo.open_project(_path(file))
