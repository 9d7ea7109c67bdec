"""What the results offer beyond their arrays: the posterior's ages with
their uncertainty at any depth (``PosteriorResult.at``), every result as a
pandas DataFrame (``to_dataframe``), the posterior as an xarray Dataset and a
netCDF file (``to_xarray``, ``write_netcdf``).

pandas, xarray and netCDF4 are optional: each method imports what it needs
when called and says which package is missing."""

import hashlib
import json
import os
import warnings

import numpy as np

from . import _lumbo
from .errors import UsageError

# The posterior's per-sample columns: (attribute, column of the intervals file).
INTERVAL_COLUMNS = (("age_median", "age_median"), ("age_p2_5", "age_p2.5"), ("age_p16", "age_p16"),
                    ("age_p84", "age_p84"), ("age_p97_5", "age_p97.5"), ("rate_median", "rate_median"),
                    ("rate_p2_5", "rate_p2.5"), ("rate_p97_5", "rate_p97.5"))

_DESCRIPTIONS = {
    "age_median": "median age of the drawn paths (calibrated)",
    "age_p2_5": "2.5 % quantile of the age (calibrated)",
    "age_p16": "16 % quantile of the age (calibrated)",
    "age_p84": "84 % quantile of the age (calibrated)",
    "age_p97_5": "97.5 % quantile of the age (calibrated)",
    "rate_median": "median sedimentation rate",
    "rate_p2_5": "2.5 % quantile of the sedimentation rate",
    "rate_p97_5": "97.5 % quantile of the sedimentation rate",
    "raw_age_p2_5": "2.5 % quantile of the age as sampled, before the calibration widened it",
    "raw_age_p97_5": "97.5 % quantile of the age as sampled, before the calibration widened it",
    "row": "result-table row (data sample, from 0)",
    "ensemble": "age of each drawn path (calibrated)",
}


def _pandas():
    try:
        import pandas
    except ImportError:
        raise ImportError("to_dataframe needs pandas (apt-get install python3-pandas, or pip install pandas)") \
            from None
    return pandas


def _xarray():
    try:
        import xarray
    except ImportError:
        raise ImportError("to_xarray needs xarray (apt-get install python3-xarray, or pip install xarray)") \
            from None
    return xarray


# --- ages with their uncertainty at any depth ---------------------------------

class DepthAges:
    """The posterior's ages at depths of one's own choosing
    (:meth:`PosteriorResult.at`).

    Attributes
    ----------
    depths : numpy.ndarray
        The depths asked for, in their order.
    age_median, age_p2_5, age_p16, age_p84, age_p97_5 : numpy.ndarray
        The calibrated median and quantiles of the age at each depth,
        linear between the posterior's data samples.
    rate_median, rate_p2_5, rate_p97_5 : numpy.ndarray
        The sedimentation rate's median and 95 % interval at each depth.
    paths : numpy.ndarray or None
        depth x path: each drawn path's calibrated age at each depth (linear
        between the data samples; NaN outside them), when asked for.
    outside : numpy.ndarray
        True where a depth lies outside the sampled depths (its figures are
        NaN).
    notes : list of str
        What ``lumbo-cli ages`` would note (depths outside the model).
    """

    def __init__(self, depths, columns, paths, outside, notes):
        self.depths = depths
        for name, _ in INTERVAL_COLUMNS:
            setattr(self, name, columns[name])
        self.paths = paths
        self.outside = outside
        self.notes = notes

    @property
    def median(self):
        """numpy.ndarray: the median age at each depth (``age_median``)."""
        return self.age_median

    def percentile(self, q):
        """The ``q`` % quantile of the age at each depth.

        Parameters
        ----------
        q : float
            2.5, 16, 50, 84 or 97.5 (the quantiles the posterior keeps); any
            other q is computed from ``paths`` when they were asked for.

        Returns
        -------
        numpy.ndarray
        """
        kept = {2.5: self.age_p2_5, 16: self.age_p16, 50: self.age_median, 84: self.age_p84,
                97.5: self.age_p97_5}
        if float(q) in kept:
            return kept[float(q)]
        if self.paths is None:
            raise UsageError(f"the {q} % quantile needs the paths: at(depths, paths=True)")
        with warnings.catch_warnings():  # depths outside the samples: all NaN, NaN out
            warnings.simplefilter("ignore", RuntimeWarning)
            return np.nanpercentile(self.paths, q, axis=1)

    def __len__(self):
        return len(self.depths)

    def __repr__(self):
        kept = "" if self.paths is None else f", {self.paths.shape[1]} paths"
        return f"<lumbo.DepthAges {len(self.depths)} depths{kept}>"

    def to_dataframe(self):
        """The figures as a pandas DataFrame: one row per depth (columns
        depth, age_median, age_p2_5 ... rate_p97_5).

        Returns
        -------
        pandas.DataFrame
        """
        pandas = _pandas()
        frame = {"depth": self.depths}
        frame.update((name, getattr(self, name)) for name, _ in INTERVAL_COLUMNS)
        return pandas.DataFrame(frame)

    def __reduce__(self):
        columns = {name: getattr(self, name) for name, _ in INTERVAL_COLUMNS}
        return (DepthAges, (self.depths, columns, self.paths, self.outside, self.notes))


def _interval_arrays(result):
    return {file_name: getattr(result, name) for name, file_name in INTERVAL_COLUMNS}


class _Knots:
    """Linear interpolation between increasing knots, as ``lumbo-cli ages``
    interpolates (the same operations in the same order, so the same bits):
    a knot's own value at a knot, NaN outside the first and last."""

    def __init__(self, knots, x):
        n = len(knots)
        self.inside = (x >= knots[0]) & (x <= knots[-1]) if n else np.zeros(len(x), bool)
        x = x[self.inside]
        self.x = x
        if n < 2:
            self.k = np.zeros(len(x), int)
            self.t = np.zeros(len(x))
            self.at_lower = np.ones(len(x), bool)
            self.at_upper = np.zeros(len(x), bool)
            return
        k = np.clip(np.searchsorted(knots, x, side="right") - 1, 0, n - 2)
        self.k = k
        lower, upper = knots[k], knots[k + 1]
        self.at_lower = x == lower
        self.at_upper = x == upper
        with np.errstate(invalid="ignore", divide="ignore"):
            self.t = (x - lower) / (upper - lower)

    def __call__(self, values):
        """values (knots, ...) at x: NaN outside."""
        values = np.asarray(values)
        out = None if self.inside.all() else np.full((len(self.inside),) + values.shape[1:], np.nan)
        if not len(self.x):
            return out
        k = self.k
        lower = values[k]
        if len(values) < 2:
            if out is None:
                return lower
            out[self.inside] = lower
            return out
        # values[k] + t * (values[k + 1] - values[k]), in place (paths: large).
        inner = values[k + 1]
        np.subtract(inner, lower, out=inner)
        np.multiply(inner, self.t.reshape((-1,) + (1,) * (values.ndim - 1)), out=inner)
        np.add(lower, inner, out=inner)
        inner[self.at_lower] = lower[self.at_lower]
        inner[self.at_upper] = values[k[self.at_upper] + 1]
        if out is None:
            return inner
        out[self.inside] = inner
        return out


def at(self, depths, paths=False):
    """The posterior at any depths: median, quantiles and, if asked, every
    path.

    The figures are those of ``lumbo.ages_at(result, depths,
    intervals=result)`` (and of ``lumbo-cli ages --intervals``), bit for
    bit: linear between the data samples the posterior covers, NaN outside
    them.

    Parameters
    ----------
    depths : float or array_like
        Depths in the data's unit, in any order.
    paths : bool or int, optional
        True for every kept path's age at each depth (``DepthAges.paths``,
        depth x path), or a number K for the first K paths.

    Returns
    -------
    DepthAges

    Examples
    --------
    >>> a = result.at([12.5, 30.0, 47.25])
    >>> a.age_median, a.age_p2_5, a.age_p97_5
    """
    asked = np.atleast_1d(np.asarray(depths, dtype=float)).ravel()
    if asked.size == 0:
        raise UsageError("at needs at least one depth")
    if np.isnan(asked).any():
        raise UsageError(f"depths: row {int(np.flatnonzero(np.isnan(asked))[0]) + 1} is not a number")
    sample_depths = np.asarray(self.depths)
    knots = _Knots(sample_depths, asked)
    named = {name: knots(getattr(self, name)) for name, _ in INTERVAL_COLUMNS}
    outside = ~knots.inside
    notes = []
    if outside.any():
        span = f"{sample_depths[0]:g} to {sample_depths[-1]:g}" if len(sample_depths) else "none"
        notes.append(f"{int(outside.sum())} of {len(asked)} depths outside the posterior's depths {span}: NaN")
    kept = None
    if paths is not False and paths is not None:
        if paths is True:
            ensemble = self.ensemble()
        elif isinstance(paths, (int, np.integer)) and not isinstance(paths, bool) and paths >= 1:
            ensemble = self.ensemble(int(paths))
        else:
            raise UsageError(f"paths takes True or a whole number of paths from 1, not {paths!r}")
        kept = knots(ensemble)
    return DepthAges(asked, named, kept, outside, notes)


# --- provenance ---------------------------------------------------------------

def _checksum_of(value):
    """sha256 of a file's bytes or of an input's numbers (float64)."""
    digest = hashlib.sha256()
    if isinstance(value, (str, bytes, os.PathLike)):
        try:
            with open(value, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    digest.update(block)
        except OSError:
            return None
        return "sha256:" + digest.hexdigest()
    try:
        if isinstance(value, tuple) and len(value) == 2:
            parts = [np.ascontiguousarray(np.asarray(v, dtype=np.float64)) for v in value]
        elif hasattr(value, "to_numpy"):
            parts = [np.ascontiguousarray(value.to_numpy(dtype=np.float64))]
        else:
            parts = [np.ascontiguousarray(np.asarray(value, dtype=np.float64))]
    except (TypeError, ValueError):
        return None
    for part in parts:
        digest.update(part.tobytes())
    return "sha256:" + digest.hexdigest() + " (numbers as float64)"


def record_provenance(result, inputs, settings):
    """Keeps on a posterior result what its files should say it came from:
    the inputs (file names, or "array"), their checksums and the settings of
    the call."""
    described = {}
    for role, value in inputs.items():
        if value is None:
            continue
        is_file = isinstance(value, (str, bytes, os.PathLike))
        described[role] = {"source": os.fsdecode(os.fspath(value)) if is_file else "array",
                           "checksum": _checksum_of(value)}
    try:
        result._provenance = {"inputs": described, "settings": settings}
    except AttributeError:
        pass
    return result


def _provenance(result):
    return getattr(result, "_provenance", None) or {"inputs": {}, "settings": {}}


def _json(value):
    return json.dumps(value, sort_keys=True, default=str)


# --- pandas -------------------------------------------------------------------

def _align_frame(self):
    """The result table as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        One row per data sample: depth, age (the aligned time), data_value
        and target_value (the result file's four columns).
    """
    table = self.table
    return _pandas().DataFrame({"depth": table[:, 0], "age": table[:, 1], "data_value": table[:, 2],
                                "target_value": table[:, 3]})


def _posterior_frame(self):
    """The posterior per data sample as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        One row per sampled data sample: depth, row, the age's median and
        quantiles, the rate's, and the raw (uncalibrated) 95 % bounds.
    """
    frame = {"depth": self.depths, "row": self.rows}
    frame.update((name, getattr(self, name)) for name, _ in INTERVAL_COLUMNS)
    frame["raw_age_p2_5"] = self.raw_age_p2_5
    frame["raw_age_p97_5"] = self.raw_age_p97_5
    return _pandas().DataFrame(frame)


def _check_frame(self):
    """The leave-one-out folds as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        One row per fold: tie_point, depth, age, aligned, aligned_age,
        aligned_error, linear_age, linear_error, refusal.
    """
    names = ("tie_point", "depth", "age", "aligned", "aligned_age", "aligned_error", "linear_age", "linear_error",
             "refusal")
    return _pandas().DataFrame([{n: getattr(f, n) for n in names} for f in self.folds], columns=list(names))


def _posterior_check_frame(self):
    """The posterior's leave-one-out folds as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        One row per fold: tie_point, depth, age, sampled, median_age,
        age_p2_5, age_p97_5, linear_age, inside, inside_raw, factor, refusal.
    """
    names = ("tie_point", "depth", "age", "sampled", "median_age", "age_p2_5", "age_p97_5", "linear_age", "inside",
             "inside_raw", "factor", "refusal")
    return _pandas().DataFrame([{n: getattr(f, n) for n in names} for f in self.folds], columns=list(names))


def _sweep_frame(self):
    """The settings of the sweep as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        One row per setting: label, loo_rms, linear_rms, folds, flagged,
        flag_text, then each setting's values (band, window, method ...).
    """
    rows = []
    for s in self.settings:
        row = {"label": s.label, "loo_rms": s.loo_rms, "linear_rms": s.linear_rms, "folds": s.folds,
               "flagged": s.flagged, "flag_text": s.flag_text}
        for key, value in s.settings.items():
            row.setdefault(key, value if np.isscalar(value) or value is None else str(value))
        rows.append(row)
    return _pandas().DataFrame(rows)


def _ages_frame(self):
    """The ages at the depths asked for as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        The CSV's columns: depth, age, rate, then the intervals' columns.
    """
    columns = self.columns
    return _pandas().DataFrame({name: columns[name] for name in self.names})


def _imported_frame(self):
    """The imported series as a pandas DataFrame.

    Returns
    -------
    pandas.DataFrame
        Two columns, position and value, one row per sample kept.
    """
    return _pandas().DataFrame({"position": self.positions, "value": self.values})


# --- xarray and netCDF ----------------------------------------------------------

def _to_xarray(self, paths=True):
    """The posterior as an xarray Dataset.

    Coordinates ``depth`` (one per sampled data sample) and ``path`` (1 to
    K); variables ``age_median``, ``age_p2_5`` ... ``rate_p97_5``,
    ``raw_age_p2_5``, ``raw_age_p97_5``, ``row`` (depth) and ``ensemble``
    (depth x path: each kept path's calibrated age). The attributes say what
    made it: ``lumbo_version``, ``inputs`` and ``input_checksums`` (sha256 of
    each file, or of an array's numbers), ``settings`` (the call's), ``seed``,
    ``paths_drawn``, ``hyperparameters``, ``widening_factor``, ``unit``.

    Parameters
    ----------
    paths : bool or int, optional
        True (default) for every kept path, an int K for the first K, False
        for none (no ``path`` coordinate nor ``ensemble``).

    Returns
    -------
    xarray.Dataset
    """
    xarray = _xarray()
    variables = {name: ("depth", getattr(self, name), {"long_name": _DESCRIPTIONS[name]})
                 for name, _ in INTERVAL_COLUMNS}
    for name in ("raw_age_p2_5", "raw_age_p97_5", "row"):
        variables[name] = ("depth", getattr(self, "rows" if name == "row" else name),
                           {"long_name": _DESCRIPTIONS[name]})
    coords = {"depth": ("depth", self.depths, {"long_name": "depth of the data sample"})}
    if paths is not False and paths is not None:
        ensemble = self.ensemble() if paths is True else self.ensemble(int(paths))
        coords["path"] = ("path", np.arange(1, ensemble.shape[1] + 1), {"long_name": "drawn path (age model)"})
        variables["ensemble"] = (("depth", "path"), ensemble, {"long_name": _DESCRIPTIONS["ensemble"]})
    provenance = _provenance(self)
    settings = provenance["settings"]
    hyper = dict(self.hyperparameters)
    attrs = {
        "title": "Lumbo age posterior",
        "lumbo_version": _lumbo.__version__,
        "unit": self.unit,
        "inputs": _json({role: d["source"] for role, d in provenance["inputs"].items()}),
        "input_checksums": _json({role: d["checksum"] for role, d in provenance["inputs"].items()}),
        "settings": _json(settings),
        "seed": int(settings.get("seed", -1)) if settings.get("seed") is not None else "unknown",
        "paths_drawn": int(self.paths),
        "hyperparameters": _json(hyper),
        "widening_factor": float(self.widening_factor),
        "mean_width_95": float(self.mean_width_95),
        "sub_models_sampled": _json(list(self.sampled)),
    }
    return xarray.Dataset(variables, coords=coords, attrs=attrs)


def _write_netcdf(self, file, paths=True):
    """Writes the posterior (:meth:`to_xarray`) as a netCDF file.

    Parameters
    ----------
    file : str or os.PathLike
        The file to write (replaced if it exists).
    paths : bool or int, optional
        As :meth:`to_xarray`: every kept path (default), the first K, or none.

    Notes
    -----
    Needs xarray and a netCDF back end (netCDF4, or scipy for netCDF 3).
    """
    dataset = _to_xarray(self, paths)
    try:
        import netCDF4  # noqa: F401
        engine = "netcdf4"
    except ImportError:
        try:
            import scipy  # noqa: F401
            engine = "scipy"
        except ImportError:
            raise ImportError("write_netcdf needs netCDF4 (apt-get install python3-netcdf4, or pip install "
                              "netCDF4)") from None
    dataset.to_netcdf(os.fspath(file), engine=engine)


# --- reprs --------------------------------------------------------------------

def _figure(value):
    return "nan" if value != value else f"{value:.4g}"


_REPRS = {
    "AlignResult": lambda r: (f"<lumbo.AlignResult {len(r.ages)} samples, {len(r.aligned)} of {r.sub_models} "
                              f"sub-models aligned" + (f", {len(r.refusals)} refused" if r.refusals else "")
                              + (", a whole-model warning" if r.model_warning else "") + ">"),
    "CheckResult": lambda r: (f"<lumbo.CheckResult {r.used_folds} folds, aligned RMS {_figure(r.aligned_rms)}, "
                              f"linear RMS {_figure(r.linear_rms)} {r.unit}" + (", cancelled" if r.cancelled else "")
                              + ">"),
    "PosteriorCheckResult": lambda r: (f"<lumbo.PosteriorCheckResult {r.used_folds} folds, median RMS "
                                       f"{_figure(r.median_rms)}, linear RMS {_figure(r.linear_rms)} {r.unit}, "
                                       f"{r.inside} inside the 95 % intervals>"),
    "SweepResult": lambda r: (f"<lumbo.SweepResult {len(r.settings)} settings, recommends "
                              + ("linear ages" if r.recommendation.linear
                                 else f"the median of {len(r.recommendation.members)} settings") + ">"),
    "Recommendation": lambda r: ("<lumbo.Recommendation " + ("linear ages" if r.linear
                                                              else f"the median of {len(r.members)} settings")
                                 + f", {r.folds_won} of {r.folds} folds won>"),
    "Params": lambda p: f"<lumbo.Params {p.tie_points} tie points, current sub-model {p.current_sub_model}>",
    "Project": lambda p: (f"<lumbo.Project {len(p.data)} data samples, {len(p.tie_points)} tie points, "
                          f"current sub-model {p.current_sub_model}>"),
}


def install():
    """Puts the methods on the compiled result classes."""
    for name, text in _REPRS.items():
        cls = getattr(_lumbo, name)
        if "__repr__" not in cls.__dict__:
            cls.__repr__ = text
    _lumbo.PosteriorResult.at = at
    for cls, method in ((_lumbo.AlignResult, _align_frame), (_lumbo.PosteriorResult, _posterior_frame),
                        (_lumbo.CheckResult, _check_frame), (_lumbo.PosteriorCheckResult, _posterior_check_frame),
                        (_lumbo.SweepResult, _sweep_frame), (_lumbo.AgesResult, _ages_frame),
                        (_lumbo.ImportedSeries, _imported_frame)):
        method.__name__ = method.__qualname__ = "to_dataframe"
        cls.to_dataframe = method
    _to_xarray.__name__ = _to_xarray.__qualname__ = "to_xarray"
    _write_netcdf.__name__ = _write_netcdf.__qualname__ = "write_netcdf"
    _lumbo.PosteriorResult.to_xarray = _to_xarray
    _lumbo.PosteriorResult.write_netcdf = _write_netcdf
